#pragma once
// Finding a list or combo box item by name: the first item whose text equals the name,
// letters compared without regard to case; -1 when there is none.

#include <QString>
#include <QStringList>

class QComboBox;

int FindItemByName(const QComboBox *box, const QString &name);
int FindItemByName(const QStringList &names, const QString &name);

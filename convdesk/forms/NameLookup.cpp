#include "NameLookup.h"

#include <QComboBox>
#include <QListWidget>

int FindItemByName(const QComboBox *box, const QString &name) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FindItemByName(const QListWidget *list, const QString &name) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

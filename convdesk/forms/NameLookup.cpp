/*
 * A linear search of a combo box's items or of a string list for the first text equal to the name,
 * ignoring case; it returns that index, or -1 when nothing matches, including for an empty list.
 */
#include "NameLookup.h"

#include <QComboBox>

int FindItemByName(const QComboBox *box, const QString &name) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FindItemByName(const QStringList &names, const QString &name) {
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

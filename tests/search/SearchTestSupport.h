#pragma once
// What the search tests share: a data module over a temporary database, and reading and
// driving the search dialogs' controls by their names.

#include "DataModuleFixture.h"
#include "Statements.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace metrivo::test {

// A search ends no test with an error on record.
template <class Dir> class SearchFixture : public DataModuleFixture<Dir> {
protected:
    void TearDown() override {
        DataModuleFixture<Dir>::TearDown();
        EXPECT_TRUE(this->errors.empty()) << this->errors.front();
    }
};

template <class T> T *Child(QWidget *w, const char *name) {
    T *child = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
inline QLineEdit *TextBox(QWidget *w) {
    return Child<QLineEdit>(w, "FlatEditNr");
}
inline QListWidget *Results(QWidget *w) {
    return Child<QListWidget>(w, "RzListBoxJg");
}
inline QLabel *Count(QWidget *w) {
    return Child<QLabel>(w, "LabelJrs");
}
inline QRadioButton *AnyPart(QWidget *w) {
    return Child<QRadioButton>(w, "FlatRadioButtonRhBf");
}
inline QRadioButton *StartOfName(QWidget *w) {
    return Child<QRadioButton>(w, "FlatRadioButtonKtBf");
}
inline QPushButton *OkButton(QWidget *w) {
    return Child<QPushButton>(w, "FlatButton1");
}
inline QPushButton *CancelButton(QWidget *w) {
    return Child<QPushButton>(w, "FlatButton2");
}

inline QStringList Lines(QWidget *w) {
    QStringList lines;
    for (int i = 0; i < Results(w)->count(); ++i)
        lines << Results(w)->item(i)->text();
    return lines;
}

// Replaces the text as a user would: select all, then type (a blank text by Backspace).
inline void Retype(QWidget *w, const QString &text) {
    QLineEdit *box = TextBox(w);
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        TypeText(box, text);
}

} // namespace metrivo::test

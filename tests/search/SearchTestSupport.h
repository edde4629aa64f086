#pragma once
// What the search tests share: a data module over a temporary database, and reading and
// driving the search dialogs' controls by their names.

#include "Statements.h"
#include "TApplication.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace metrivo::test {

template <class Dir> class DataModuleFixture : public ::testing::Test {
protected:
    Dir dir;
    std::unique_ptr<db::TDMMain> dm;
    std::vector<std::string> errors; // what reached the application's handler

    void SetUp() override {
        dm = std::make_unique<db::TDMMain>(dir.DataDir());
        db::DMMain = dm.get();
        TApplication::Instance()->SetExceptionHook(
            [this](QObject *, const std::exception &e) { errors.push_back(e.what()); });
    }
    void TearDown() override {
        TApplication::Instance()->SetExceptionHook({});
        db::DMMain = nullptr;
        EXPECT_TRUE(errors.empty()) << errors.front();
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

#pragma once
// What the search tests share: a data module over a temporary database, and reading and
// driving the search dialogs' controls by their names.

#include "DataModuleFixture.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UnitHitModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace metrivo::test {

// A search ends no test with an error on record.
template <class Dir> class SearchFixture : public DataModuleFixture<Dir> {
protected:
    void TearDown() override {
        DataModuleFixture<Dir>::TearDown();
        EXPECT_TRUE(this->errors.empty()) << this->errors.front();
    }
};

// A search window shown and exposed, as the user opens it.
template <class Dialog> std::unique_ptr<Dialog> OpenShown() {
    auto dialog = std::make_unique<Dialog>();
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
}

template <class T> T *Child(QWidget *w, const char *name) {
    T *child = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
inline QLineEdit *TextBox(QWidget *w) {
    return Child<QLineEdit>(w, "FlatEditNr");
}
inline QListView *Results(QWidget *w) {
    return Child<QListView>(w, "RzListBoxJg");
}
inline int RowCount(QWidget *w) {
    return Results(w)->model()->rowCount();
}
inline QModelIndex Row(QWidget *w, int row) {
    return Results(w)->model()->index(row, 0);
}
inline void ChooseRow(QWidget *w, int row) {
    Results(w)->setCurrentIndex(Row(w, row));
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

// The lines as shown: a unit's line names its category where the hits span several.
inline QStringList ShownLines(QWidget *w) {
    QStringList lines;
    for (int i = 0; i < RowCount(w); ++i)
        lines << Row(w, i).data().toString();
    return lines;
}

// The names on the lines: what choosing a line hands back.
inline QStringList Lines(QWidget *w) {
    const bool units = qobject_cast<UnitHitModel *>(Results(w)->model()) != nullptr;
    QStringList lines;
    for (int i = 0; i < RowCount(w); ++i)
        lines << Row(w, i)
                     .data(units ? int(UnitHitModel::UnitNameRole) : int(Qt::DisplayRole))
                     .toString();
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

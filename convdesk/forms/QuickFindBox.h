#pragma once
// The main window's quick-find box: finds units of every category by name, alias, symbol or
// pinyin as the user types, best match first, in a list below the box. Enter takes the
// selected (at first the best) hit, Shift+Enter takes it as the target unit. The name index
// is read when the user comes to the box or types, not with the window (on a worker for a
// large database: the hits of the text typed meanwhile are listed when it is there).

#include "NameIndex.h"

#include <QLineEdit>

#include <functional>
#include <memory>

class QListView;
class UnitHitModel;

class QuickFindBox : public QLineEdit {
    Q_OBJECT
public:
    using IndexSource = std::function<std::shared_ptr<const metrivo::names::NameIndex>()>;

    explicit QuickFindBox(QWidget *parent = nullptr);
    ~QuickFindBox() override;

    // Where the index comes from; read at the first search after each Invalidate.
    void SetIndexSource(IndexSource source);
    // The units or categories changed: the next search reads the index again.
    void Invalidate();

    // The list of hits (a child of the window, shown below the box while there are hits).
    QListView *HitList() const { return list_; }
    const UnitHitModel *Hits() const { return model_; }

signals:
    // A hit was taken: the unit and its category, as the source or the target unit.
    void UnitChosen(const QString &categoryName, const QString &unitName, bool asTarget);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Find();
    void Take(int row, bool asTarget);
    void ShowList();
    void HideList();

    IndexSource source_;
    std::shared_ptr<const metrivo::names::NameIndex> index_;
    UnitHitModel *model_;
    QListView *list_ = nullptr;
    bool waiting_ = false; // for the names a worker reads
};

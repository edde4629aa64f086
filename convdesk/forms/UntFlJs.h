#pragma once
// The category search: finds categories by all or part of their name as the user types,
// and also by the pinyin of their names and by Traditional characters. Hands the chosen
// category's name back through a public field.

#include "NameIndex.h"
#include "UnitHitModel.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmFlJs;
}

class TFrmFlJs : public QDialog {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TFrmFlJs(QWidget *parent = nullptr);
    ~TFrmFlJs() override;

    // Set when the dialog closes, however it closes: the chosen line's category (the first
    // line when none is chosen); empty when the list is empty.
    QString SelectedCategoryName;

    // Refills the result list and the count from the text, used exactly as passed.
    void DoSearch(const QString &text);

    // Every way of closing ends here: FormClose runs first.
    void done(int result) override;
    // Esc and the title-bar close button give Cancel.
    void reject() override;

public slots:
    // The search text changed: list what it finds now.
    void FlatEditNrChange();
    // A double-click on a hit confirms it, as 确认 does.
    void RzListBoxJgDblClick();

private:
    void FormCreate();
    // The names are there: list what the text finds.
    void NamesRead();
    void FormClose();
    metrivo::names::MatchMode Mode() const;

    std::unique_ptr<Ui::TFrmFlJs> ui;
    // Every category name, shared with the unit search and the quick-find box.
    std::shared_ptr<const metrivo::names::NameIndex> Index;
    // The result list's lines: the ranked hits over Index.
    CategoryHitModel *Hits = nullptr;
    bool closed_ = false;
};

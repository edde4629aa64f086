#pragma once
// The unit search: finds units by all or part of their name as the user types, and also by
// the pinyin of their names, by their other names (aliases) and by Traditional characters.
// Hands the chosen unit's name and category back through public fields.

#include "NameIndex.h"
#include "UnitHitModel.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmDwJs;
}

class TFrmDwJs : public QDialog {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TFrmDwJs(QWidget *parent = nullptr);
    ~TFrmDwJs() override;

    // Set when the dialog closes, however it closes: the chosen line's unit and category
    // (the first line when none is chosen); empty when the list is empty.
    QString SelectedUnitName;
    QString SelectedCategoryName;

    // Refills the result list and the count from the text, used exactly as passed; nothing
    // while the names are still read (the text box's text is searched when they are).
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
    // The count line and the lines' categories after hits were listed.
    void HitsListed();

    std::unique_ptr<Ui::TFrmDwJs> ui;
    // Every name a unit answers to, shared with the main window's quick-find box.
    std::shared_ptr<const metrivo::names::NameIndex> Index;
    // The result list's lines: the ranked hits over Index.
    UnitHitModel *Hits = nullptr;
    bool closed_ = false;
};

/*
 * Searches units by name as the user types, once the shared name index has been read on a worker.
 * Until NamesRead stores Index, DoSearch does nothing. NamesRead then lists every unit and applies
 * whatever was typed in the meantime. HitsListed refreshes the count line and the category display
 * after each search and each time more rows arrive. Every close goes through done, which runs
 * FormClose once to record the chosen unit. After that, closed_ stops any further search.
 */
#include "UntDwJs.h"

#include "ui_FrmDwJs.h"

#include "LoadNameIndex.h"
#include "SearchLines.h"

using metrivo::db::DMMain;

TFrmDwJs::TFrmDwJs(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmDwJs>()) {
    ui->setupUi(this);
    Hits = new UnitHitModel(this);
    Hits->SetSearchTips(true);
    ui->RzListBoxJg->setModel(Hits);
    // More hits come as the list scrolls: the count line and the categories follow.
    connect(Hits, &QAbstractItemModel::rowsInserted, this,
            metrivo::GuardedSlot(this, &TFrmDwJs::HitsListed));
    metrivo::search::SetUpSearchDialog(this, *ui);
    FormCreate();
}

TFrmDwJs::~TFrmDwJs() = default;

// A checked FlatRadioButtonKtBf matches from the start of a name; otherwise a match anywhere in
// the name counts.
metrivo::names::MatchMode TFrmDwJs::Mode() const {
    return ui->FlatRadioButtonKtBf->isChecked() ? metrivo::names::MatchMode::StartOfName
                                                : metrivo::names::MatchMode::AnyPart;
}

void TFrmDwJs::DoSearch(const QString &text) {
    // Index is null until NamesRead runs. After FormClose, a late search would change the list the
    // selection was just read from.
    if (closed_ || !Index)
        return; // searched when the names are read
    const std::string typed = text.toStdString();
    if (typed.empty()) {
        Hits->ShowAll();
    } else {
        const metrivo::names::NameIndex *index = Index.get();
        // The callback adds the unit's own name and then each of its aliases, as string_views into
        // the index. It captures index by pointer, so it stays valid only while Index keeps the
        // NameIndex alive.
        Hits->Search(typed, metrivo::search::KeepInMode(
                                typed, Mode(),
                                [index](std::size_t unit, std::vector<std::string_view> &names) {
                                    names.push_back(index->Units()[unit].Name);
                                    for (const std::string &alias : index->AliasesOf(unit))
                                        names.push_back(alias);
                                }));
    }
    // Runs after every search because rowsInserted reports only rows added later, not the rows of
    // a fresh list.
    HitsListed();
}

void TFrmDwJs::HitsListed() {
    // Two lines 厘米 are told apart by their categories.
    Hits->SetShowCategory(Hits->SpansCategories());
    // A negative KnownCount means the total is not known yet, so the label shows how many lines
    // are listed so far.
    const int count = Hits->KnownCount();
    ui->LabelJrs->setText(count >= 0 ? metrivo::search::CountText(count)
                                     : metrivo::search::ListedText(Hits->rowCount()));
}

void TFrmDwJs::FormCreate() {
    // A large database's names are read on a worker: the window opens at once and lists
    // them, with whatever was typed meanwhile, when they are there.
    metrivo::search::ListWhenNamesRead(this, ui->LabelJrs, metrivo::search::ReadingUnitsText(),
                                       [this] { NamesRead(); });
}

void TFrmDwJs::NamesRead() {
    if (closed_)
        return;
    Index = metrivo::names::SharedNameIndex(*DMMain);
    Hits->SetIndex(Index.get());
    // The empty search lists every unit first. FlatEditNrChange then narrows the list to text
    // typed while the names were being read; if that text is blank, the full list stays.
    DoSearch(QString());
    FlatEditNrChange();
}

void TFrmDwJs::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    QListView *list = ui->RzListBoxJg;
    if (Hits->rowCount() == 0) {
        SelectedCategoryName.clear();
        SelectedUnitName.clear();
        return;
    }
    // When no line is current, the first hit is selected, so closing without a choice still
    // returns the top hit.
    if (!list->currentIndex().isValid())
        list->setCurrentIndex(Hits->index(0));
    const metrivo::names::UnitEntry *unit = Hits->UnitAt(list->currentIndex().row());
    SelectedCategoryName = QString::fromStdString(unit->CategoryName);
    SelectedUnitName = QString::fromStdString(unit->Name);
}

void TFrmDwJs::done(int result) {
    // FormClose runs before QDialog::done, so the Selected fields are set before exec() returns.
    // closed_ makes any second call do nothing.
    metrivo::Guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void TFrmDwJs::reject() {
    done(mrCancel);
}

void TFrmDwJs::FlatEditNrChange() {
    const QString text = ui->FlatEditNr->text();
    // Only text with a non-space character starts a search. The text is passed untrimmed, and a
    // blank box leaves the current list as it is.
    if (!text.trimmed().isEmpty())
        DoSearch(text);
}

void TFrmDwJs::RzListBoxJgDblClick() {
    ui->FlatButton1->click();
}

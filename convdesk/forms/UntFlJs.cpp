/*
 * Searches categories by name as the user types, over the same shared name index, which is read on
 * a worker. Until NamesRead stores Index, DoSearch does nothing. After that, an empty text lists
 * every category and other text lists the ranked hits kept by the match mode. Every close goes
 * through done, which runs FormClose once to record the chosen category name. closed_ then stops
 * further searches.
 */
#include "UntFlJs.h"

#include "ui_FrmFlJs.h"

#include "LoadNameIndex.h"
#include "SearchLines.h"

using metrivo::db::DMMain;

TFrmFlJs::TFrmFlJs(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmFlJs>()) {
    ui->setupUi(this);
    Hits = new CategoryHitModel(this);
    ui->RzListBoxJg->setModel(Hits);
    metrivo::search::SetUpSearchDialog(this, *ui);
    FormCreate();
}

TFrmFlJs::~TFrmFlJs() = default;

metrivo::names::MatchMode TFrmFlJs::Mode() const {
    return ui->FlatRadioButtonKtBf->isChecked() ? metrivo::names::MatchMode::StartOfName
                                                : metrivo::names::MatchMode::AnyPart;
}

void TFrmFlJs::DoSearch(const QString &text) {
    if (closed_ || !Index)
        return; // searched when the names are read
    const std::string typed = text.toStdString();
    if (typed.empty()) {
        Hits->ShowAll();
    } else {
        const metrivo::names::NameIndex &index = *Index;
        // RankCategories orders the candidates. KeepForMode is given only each category's own name
        // to test, because categories have no aliases here.
        Hits->SetHits(metrivo::search::KeepForMode(
            index.RankCategories(typed), typed, Mode(),
            [&index](std::size_t category, std::vector<std::string_view> &names) {
                names.push_back(index.Categories()[category].Name);
            }));
    }
    // The count is simply the number of listed rows, since this model fills all of its hits at
    // once.
    ui->LabelJrs->setText(metrivo::search::CountText(Hits->rowCount()));
}

void TFrmFlJs::FormCreate() {
    // A large database's names are read on a worker: the window opens at once and lists
    // them, with whatever was typed meanwhile, when they are there.
    metrivo::search::ListWhenNamesRead(this, ui->LabelJrs, metrivo::search::ReadingCategoriesText(),
                                       [this] { NamesRead(); });
}

void TFrmFlJs::NamesRead() {
    if (closed_)
        return;
    Index = metrivo::names::SharedNameIndex(*DMMain);
    Hits->SetIndex(Index.get());
    // The list is filled in full first, then narrowed by any text typed while the names were being
    // read.
    DoSearch(QString());
    FlatEditNrChange();
}

void TFrmFlJs::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    QListView *list = ui->RzListBoxJg;
    if (Hits->rowCount() == 0) {
        SelectedCategoryName.clear();
        return;
    }
    // With no current line, the first hit is chosen, so closing still returns a name whenever the
    // list is not empty.
    if (!list->currentIndex().isValid())
        list->setCurrentIndex(Hits->index(0));
    SelectedCategoryName =
        QString::fromStdString(Hits->CategoryAt(list->currentIndex().row())->Name);
}

void TFrmFlJs::done(int result) {
    // FormClose must run before QDialog::done so that SelectedCategoryName is set by the time
    // exec() returns.
    metrivo::Guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void TFrmFlJs::reject() {
    done(mrCancel);
}

void TFrmFlJs::FlatEditNrChange() {
    const QString text = ui->FlatEditNr->text();
    // Blank text leaves the list as it is; other text is searched exactly as typed.
    if (!text.trimmed().isEmpty())
        DoSearch(text);
}

void TFrmFlJs::RzListBoxJgDblClick() {
    ui->FlatButton1->click();
}

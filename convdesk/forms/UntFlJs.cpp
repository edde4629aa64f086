#include "UntFlJs.h"

#include "ui_FrmFlJs.h"

#include "LoadNameIndex.h"
#include "SearchLines.h"
#include "SearchStatements.h"

#include <unordered_set>

using metrivo::db::DMMain;

TFrmFlJs::TFrmFlJs(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmFlJs>()) {
    ui->setupUi(this);
    metrivo::search::SetUpSearchDialog(this, *ui);
    FormCreate();
}

TFrmFlJs::~TFrmFlJs() = default;

metrivo::names::MatchMode TFrmFlJs::Mode() const {
    return ui->FlatRadioButtonKtBf->isChecked() ? metrivo::names::MatchMode::StartOfName
                                                : metrivo::names::MatchMode::AnyPart;
}

void TFrmFlJs::DoSearch(const QString &text) {
    if (closed_)
        return;
    const std::string typed = text.toStdString();
    ui->RzListBoxJg->clear();
    std::unordered_set<int> listed;
    for (const auto &row :
         metrivo::db::SelectCategoriesLike(*DMMain, metrivo::names::LikePattern(typed, Mode()))) {
        metrivo::search::AddResultLine(ui->RzListBoxJg, QString::fromStdString(row.Name));
        listed.insert(row.Id);
    }
    // Then what the names themselves do not show: pinyin and Traditional spellings.
    for (const auto &hit :
         Index->SearchCategories(typed, Mode(), metrivo::names::LikeNames::AlreadyListed)) {
        const auto &category = Index->Categories()[hit.Index];
        if (!listed.insert(category.Id).second)
            continue;
        const auto [note, tip] = metrivo::search::Explain(hit, category.Name, text);
        metrivo::search::AddResultLine(ui->RzListBoxJg, QString::fromStdString(category.Name), note,
                                       tip);
    }
    ui->LabelJrs->setText(metrivo::search::CountText(ui->RzListBoxJg->count()));
}

void TFrmFlJs::FormCreate() {
    Index = metrivo::names::LoadNameIndex(*DMMain);
    DoSearch(QString());
}

void TFrmFlJs::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    QListWidget *list = ui->RzListBoxJg;
    if (list->count() == 0) {
        SelectedCategoryName.clear();
        return;
    }
    if (list->currentRow() < 0)
        list->setCurrentRow(0);
    SelectedCategoryName = list->currentItem()->text();
}

void TFrmFlJs::done(int result) {
    metrivo::Guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void TFrmFlJs::reject() {
    done(mrCancel);
}

void TFrmFlJs::FlatEditNrChange() {
    const QString text = ui->FlatEditNr->text();
    if (!text.trimmed().isEmpty())
        DoSearch(text);
}

void TFrmFlJs::RzListBoxJgDblClick() {
    ui->FlatButton1->click();
}

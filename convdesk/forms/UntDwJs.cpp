#include "UntDwJs.h"

#include "ui_FrmDwJs.h"

#include "LoadNameIndex.h"
#include "SearchLines.h"
#include "SearchStatements.h"

#include <unordered_set>

using metrivo::db::DMMain;
using metrivo::names::MatchKind;

TFrmDwJs::TFrmDwJs(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmDwJs>()) {
    ui->setupUi(this);
    metrivo::search::SetUpSearchDialog(this, *ui);
    FormCreate();
}

TFrmDwJs::~TFrmDwJs() = default;

metrivo::names::MatchMode TFrmDwJs::Mode() const {
    return ui->FlatRadioButtonKtBf->isChecked() ? metrivo::names::MatchMode::StartOfName
                                                : metrivo::names::MatchMode::AnyPart;
}

void TFrmDwJs::DoSearch(const QString &text) {
    if (!ResultCategoryNames)
        return; // closed
    const std::string typed = text.toStdString();
    ResultCategoryNames->clear();
    ui->RzListBoxJg->clear();
    std::unordered_set<int> listed;
    for (const auto &row :
         metrivo::db::SelectUnitsLike(*DMMain, metrivo::names::LikePattern(typed, Mode()))) {
        metrivo::search::AddResultLine(ui->RzListBoxJg, QString::fromStdString(row.UnitName));
        ResultCategoryNames->append(QString::fromStdString(row.CategoryName));
        listed.insert(row.UnitId);
    }
    // Then what the names themselves do not show: pinyin, aliases, Traditional spellings.
    for (const auto &hit :
         Index->SearchUnits(typed, Mode(), metrivo::names::LikeNames::AlreadyListed)) {
        const auto &unit = Index->Units()[hit.Index];
        if (!listed.insert(unit.Id).second)
            continue;
        const auto [note, tip] = metrivo::search::Explain(hit, unit.Name, text);
        metrivo::search::AddResultLine(ui->RzListBoxJg, QString::fromStdString(unit.Name), note,
                                       tip);
        ResultCategoryNames->append(QString::fromStdString(unit.CategoryName));
    }
    ui->LabelJrs->setText(metrivo::search::CountText(ui->RzListBoxJg->count()));
}

void TFrmDwJs::FormCreate() {
    ResultCategoryNames = std::make_unique<QStringList>();
    Index = metrivo::names::LoadNameIndex(*DMMain);
    DoSearch(QString());
}

void TFrmDwJs::FormClose() {
    if (!ResultCategoryNames)
        return; // closed before
    QListWidget *list = ui->RzListBoxJg;
    if (list->count() == 0) {
        SelectedCategoryName.clear();
        SelectedUnitName.clear();
    } else {
        if (list->currentRow() < 0)
            list->setCurrentRow(0);
        SelectedCategoryName = ResultCategoryNames->value(list->currentRow());
        SelectedUnitName = list->currentItem()->text();
    }
    ResultCategoryNames.reset();
}

void TFrmDwJs::done(int result) {
    metrivo::Guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void TFrmDwJs::reject() {
    done(mrCancel);
}

void TFrmDwJs::FlatEditNrChange() {
    const QString text = ui->FlatEditNr->text();
    if (!text.trimmed().isEmpty())
        DoSearch(text);
}

void TFrmDwJs::RzListBoxJgDblClick() {
    ui->FlatButton1->click();
}

/*
 * Builds the import preview in code: a summary line, a table with one row per clash, and a
 * read-only list of what is added or left out. Each clash row holds a combo box whose item data is
 * a ClashChoice. clashKeys_ records the rows' category/unit keys in the order they were added.
 * Choices pairs row i with clashKeys_[i] to report the user's picks. The dialog itself writes
 * nothing.
 */
#include "UntImport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using metrivo::transfer::ClashChoice;
using Status = metrivo::transfer::PlannedUnit::Status;

namespace {

// Converts a std::string (taken as UTF-8) to a QString for display.
QString U(const std::string &text) {
    return QString::fromStdString(text);
}

// With added 3, identical 2, clashes 1 and leftOut 0, the text reads "文件 x：新增 3 个单位，已存在且相同（跳过）2
// 个，同名而定义不同 1 个。确认之前不会写入任何内容。"
QString SummaryText(const QString &fileName, const metrivo::transfer::ImportPlan &plan) {
    QString text =
        QStringLiteral("文件 %1：新增 %2 个单位，已存在且相同（跳过）%3 个，同名而定义不同 %4 个")
            .arg(fileName)
            .arg(plan.added)
            .arg(plan.identical)
            .arg(plan.clashes);
    // The left-out clause appears only when some units cannot be imported.
    if (plan.leftOut > 0)
        text += QStringLiteral("，无法导入 %1 个").arg(plan.leftOut);
    return text + QStringLiteral("。确认之前不会写入任何内容。");
}

// Lists only the Added and LeftOut units: identical units are just counted, and clashes appear in
// the table. An added unit in a new category reads like "新增  长度 / 米（新类别）", and a left-out unit is
// followed by its reason.
QString DetailsText(const metrivo::transfer::ImportPlan &plan) {
    QString text;
    for (const auto &unit : plan.units) {
        const QString where = U(unit.category) + QStringLiteral(" / ") + U(unit.name);
        if (unit.status == Status::Added)
            text += QStringLiteral("新增  ") + where +
                    (unit.newCategory ? QStringLiteral("（新类别）") : QString()) + u'\n';
        else if (unit.status == Status::LeftOut)
            text += QStringLiteral("无法导入  ") + where + QStringLiteral("：") + U(unit.reason) +
                    u'\n';
    }
    return text;
}

} // namespace

TFrmImport::TFrmImport(const QString &fileName, const metrivo::transfer::ImportPlan &plan,
                       QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(QStringLiteral("导入单位"));
    auto *layout = new QVBoxLayout(this);
    LabelSummary = new QLabel(SummaryText(fileName, plan), this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    LabelSummary->setWordWrap(true);
    layout->addWidget(LabelSummary);

    // Five columns: four read-only text cells and the choice combo in column 4, which Choices
    // reads back.
    TableClashes = new QTableWidget(0, 5, this);
    TableClashes->setObjectName(QStringLiteral("TableClashes"));
    TableClashes->setHorizontalHeaderLabels({QStringLiteral("类别"), QStringLiteral("单位"),
                                             QStringLiteral("现有定义"),
                                             QStringLiteral("导入的定义"), QStringLiteral("处理")});
    TableClashes->horizontalHeader()->setStretchLastSection(true);
    TableClashes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are appended in plan order and clashKeys_ grows in step, so row numbers and key indices
    // always match.
    for (const auto &unit : plan.units) {
        if (unit.status != Status::Clash)
            continue;
        const int row = TableClashes->rowCount();
        TableClashes->insertRow(row);
        const QString cells[] = {U(unit.category), U(unit.name), U(unit.mine), U(unit.theirs)};
        for (int column = 0; column < 4; ++column)
            TableClashes->setItem(row, column, new QTableWidgetItem(cells[column]));
        // The first item, Keep, is current by default, so an untouched row keeps the existing
        // definition.
        auto *choice = new QComboBox(TableClashes);
        choice->addItem(QStringLiteral("保留原有的"), static_cast<int>(ClashChoice::Keep));
        choice->addItem(QStringLiteral("采用导入的定义"), static_cast<int>(ClashChoice::Replace));
        // The rename option shows the name the imported unit would take, plan.renameTo.
        choice->addItem(QStringLiteral("以新名称导入：") + U(unit.renameTo),
                        static_cast<int>(ClashChoice::Rename));
        TableClashes->setCellWidget(row, 4, choice);
        clashKeys_.emplace_back(unit.category, unit.name);
    }
    // Without clashes the table is hidden, leaving only the summary and the details.
    TableClashes->setVisible(!clashKeys_.empty());
    layout->addWidget(TableClashes);

    MemoDetails = new QPlainTextEdit(DetailsText(plan), this);
    MemoDetails->setObjectName(QStringLiteral("MemoDetails"));
    MemoDetails->setReadOnly(true);
    layout->addWidget(MemoDetails);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("导入"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnImport"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 480);
}

// Relies on every row from 0 to clashKeys_.size()-1 holding the QComboBox set in the constructor;
// the table is read-only and gains no rows afterwards. If two rows share a key, the later row's
// choice overwrites the earlier one in the map.
std::map<metrivo::transfer::UnitKey, ClashChoice> TFrmImport::Choices() const {
    std::map<metrivo::transfer::UnitKey, ClashChoice> choices;
    for (int row = 0; row < static_cast<int>(clashKeys_.size()); ++row) {
        const auto *box = static_cast<QComboBox *>(TableClashes->cellWidget(row, 4));
        choices[clashKeys_[static_cast<std::size_t>(row)]] =
            static_cast<ClashChoice>(box->currentData().toInt());
    }
    return choices;
}

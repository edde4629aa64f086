#include "ConversionPanel.h"

#include "ui_FrmMain.h"

#include "FormHelpers.h"
#include "Glyphs.h"
#include "HandbookStyle.h"
#include "ProgramFiles.h"
#include "SlotGuard.h"
#include "TypedText.h"
#include "UnitSymbols.h"
#include "WindowGeometry.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

using metrivo::db::DMMain;

namespace {

constexpr int kListedUnits = 16; // rows each list shows as the window first opens

// A unit list's row: the name, and the symbol right-aligned in the note colour.
class SymbolDelegate : public QStyledItemDelegate {
public:
    SymbolDelegate(std::function<QString(int)> symbol, QObject *parent)
        : QStyledItemDelegate(parent), symbol_(std::move(symbol)) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString symbol = symbol_(index.row());
        if (symbol.isEmpty())
            return;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        QColor colour = selected ? option.palette.color(QPalette::HighlightedText)
                                 : HandbookColourOf(HandbookColour::Note);
        if (selected)
            colour.setAlphaF(0.75f);
        painter->setPen(colour);
        painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                          symbol);
        painter->restore();
    }

private:
    std::function<QString(int)> symbol_;
};

QString FromUtf8(const std::string &text) {
    return QString::fromStdString(text);
}

} // namespace

ConversionPanel::ConversionPanel(QMainWindow *window, Ui::TFrmMain &ui, EngineSource engine)
    : QObject(window), window_(window), ui_(ui), engine_(std::move(engine)),
      settings_(DisplaySettings::Load(SettingsFilePath())),
      table_(new UnitTableModel(engine_, this)) {
    window_->setWindowIcon(GlyphIcon("program"));
    ui_.TableDw->setModel(table_);
    ui_.TableDw->horizontalHeader()->setSectionResizeMode(UnitTableModel::NameColumn,
                                                          QHeaderView::Interactive);
    ui_.CopyResultButton->setDefaultAction(ui_.CopyResult);
    ui_.CopyResult->setIcon(GlyphIcon("copy"));
    QFont answerFont = ui_.LabelAnswer->font();
    // The handbook font is sized in pixels and has no point size.
    if (answerFont.pointSizeF() > 0)
        answerFont.setPointSizeF(answerFont.pointSizeF() * 1.25);
    else
        answerFont.setPixelSize(answerFont.pixelSize() * 5 / 4);
    ui_.LabelAnswer->setFont(answerFont);
    ui_.LabelDefinition->setForegroundRole(QPalette::PlaceholderText);
    for (UnitListView *list : {ui_.RzListBoxDw1, ui_.RzListBoxDw2})
        list->setItemDelegate(new SymbolDelegate([this](int row) { return SymbolOf(row); }, list));
    BuildMenus();
    connect(ui_.TableDw, &UnitTableView::RowChosen, this, [this](int row) {
        metrivo::Guarded(this, [&] { ui_.RzListBoxDw2->setCurrentRow(row); });
    });
    // Input, result, the two lists, the table, then the category box and the quick find.
    QWidget *order[] = {
        ui_.FlatEdit1,    ui_.FlatEdit2,
        ui_.RzListBoxDw1, ui_.RzListBoxDw2,
        ui_.TableDw,      window_->findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb")),
        ui_.QuickFind};
    for (std::size_t i = 1; i < std::size(order); ++i)
        if (order[i - 1] && order[i])
            QWidget::setTabOrder(order[i - 1], order[i]);
    ApplySettings();
    window_->installEventFilter(this);
}

bool ConversionPanel::eventFilter(QObject *watched, QEvent *event) {
    // The frame's size is known once the window is shown: the whole of it goes inside.
    if (watched == window_ && event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        metrivo::Guarded(this, [this] { KeepInsideScreen(window_); });
    }
    return QObject::eventFilter(watched, event);
}

void ConversionPanel::BuildMenus() {
    const auto guarded = [this](void (ConversionPanel::*slot)()) {
        return metrivo::GuardedSlot(this, slot);
    };
    connect(ui_.CopyResult, &QAction::triggered, this,
            guarded(&ConversionPanel::CopyResultExecute));
    connect(ui_.CopyLine, &QAction::triggered, this, guarded(&ConversionPanel::CopyLineExecute));
    connect(ui_.ShowTable, &QAction::triggered, this, guarded(&ConversionPanel::ShowTableExecute));
    auto *digits = new QActionGroup(this);
    for (const auto &[action, count] :
         {std::pair{ui_.Digits15, 15}, std::pair{ui_.Digits10, 10}, std::pair{ui_.Digits6, 6}}) {
        digits->addAction(action);
        connect(action, &QAction::triggered, this, [this, n = count] {
            settings_.Digits = n;
            SettingsChanged();
        });
    }
    auto *grouping = new QActionGroup(this);
    for (const auto &[action, kind] : {std::pair{ui_.GroupNone, metrivo::DigitGrouping::None},
                                       std::pair{ui_.GroupThin, metrivo::DigitGrouping::ThinSpace},
                                       std::pair{ui_.GroupComma, metrivo::DigitGrouping::Comma}}) {
        grouping->addAction(action);
        connect(action, &QAction::triggered, this, [this, g = kind] {
            settings_.Grouping = g;
            SettingsChanged();
        });
    }
    connect(ui_.CopyGrouped, &QAction::toggled, this, [this](bool on) {
        settings_.CopyGrouped = on;
        SettingsChanged();
    });
    connect(ui_.ReadingAidShown, &QAction::toggled, this, [this](bool on) {
        settings_.ReadingAid = on;
        SettingsChanged();
    });
}

// The menus and the table as the settings say, without saving them again.
void ConversionPanel::ApplySettings() {
    const QSignalBlocker b1(ui_.CopyGrouped), b2(ui_.ReadingAidShown), b3(ui_.ShowTable);
    (settings_.Digits == 6    ? ui_.Digits6
     : settings_.Digits == 10 ? ui_.Digits10
                              : ui_.Digits15)
        ->setChecked(true);
    (settings_.Grouping == metrivo::DigitGrouping::ThinSpace ? ui_.GroupThin
     : settings_.Grouping == metrivo::DigitGrouping::Comma   ? ui_.GroupComma
                                                             : ui_.GroupNone)
        ->setChecked(true);
    ui_.CopyGrouped->setChecked(settings_.CopyGrouped);
    ui_.ReadingAidShown->setChecked(settings_.ReadingAid);
    ui_.ShowTable->setChecked(settings_.ShowTable);
    ui_.TableDw->setVisible(settings_.ShowTable);
}

void ConversionPanel::SettingsChanged() {
    settings_.Save(SettingsFilePath());
    Refresh();
}

void ConversionPanel::PlaceWindow() {
    if (RestoreWindowGeometry(SettingsFilePath(), window_, {ui_.RzSplitter1, ui_.SplitterTable}))
        return;
    // Room for the rows of both lists beside everything above them.
    // A row is its text and the item's focus margins; the lists hold no rows yet to measure.
    const int row = ui_.RzListBoxDw1->fontMetrics().height() +
                    2 * (ui_.RzListBoxDw1->style()->pixelMetric(QStyle::PM_FocusFrameVMargin) + 1);
    const int listHeight = kListedUnits * row + 2 * ui_.RzListBoxDw1->frameWidth() + 2;
    ui_.RzListBoxDw1->setMinimumHeight(listHeight);
    const QSize hint = window_->sizeHint();
    ui_.RzListBoxDw1->setMinimumHeight(0);
    window_->resize(std::max(hint.width(), 30 * window_->fontMetrics().averageCharWidth()),
                    hint.height());
    CentreOnScreen(window_);
}

void ConversionPanel::UnitsLoaded() noexcept {
    symbols_.clear();
    table_->ResetUnits([this](int row) { return SymbolOf(row); });
}

QString ConversionPanel::SymbolOf(int row) const {
    const metrivo::ConversionEngine *engine = engine_();
    if (!engine || row < 0 || static_cast<std::size_t>(row) >= engine->Units.size())
        return {};
    const int id = engine->Units.IdAt(static_cast<std::size_t>(row));
    if (const auto found = symbols_.find(id); found != symbols_.end())
        return found->second;
    QString symbol;
    try {
        symbol = FromUtf8(metrivo::db::SelectUnitSymbol(*DMMain, id));
    } catch (const std::exception &) {
        // Painting raises no box: a symbol that cannot be read is not shown.
    }
    symbols_.emplace(id, symbol);
    return symbol;
}

void ConversionPanel::Refresh(const metrivo::Conversion *shown) noexcept {
    input_.clear(), result_.clear(), fromName_.clear(), toName_.clear();
    const metrivo::ConversionEngine *engine = engine_();
    const int from = ui_.RzListBoxDw1->currentRow(), to = ui_.RzListBoxDw2->currentRow();
    std::string mixedLine; // the line of a mixed-list target, whose answer the window wrote
    metrivo::Guarded(this, [&] {
        const std::string input = metrivo::FoldFullWidth(ui_.FlatEdit1->text().toStdString());
        table_->SetInput(QString::fromStdString(input), from, settings_.Shown());
        if (!engine || from < 0 || to < 0 || static_cast<std::size_t>(from) >= engine->Units.size())
            return;
        if (static_cast<std::size_t>(to) >= engine->Units.size()) {
            // Only a value that reads has a mixed answer in the box, not a reason.
            if (engine->Convert(input, from, from).Result != metrivo::Conversion::Kind::Number)
                return;
            const std::string answer = ui_.FlatEdit2->text().toStdString();
            mixedLine =
                metrivo::AnswerLineText(input, engine->Units[static_cast<std::size_t>(from)].Name,
                                        answer, {}, {15, metrivo::DigitGrouping::None, false});
            return;
        }
        fromName_ = engine->Units[static_cast<std::size_t>(from)].Name;
        toName_ = engine->Units[static_cast<std::size_t>(to)].Name;
        ui_.LabelDefinition->setText(FromUtf8(metrivo::DefinitionLineText(*engine, from, to)));
        input_ = input;
        // The window has shown the engine's error already: the line only goes blank.
        try {
            const int digits = settings_.Shown().Digits;
            result_ = shown && digits == 15
                          ? shown->Text
                          : metrivo::ConvertedText(*engine, input, from, to, digits);
        } catch (const std::exception &) {
            result_.clear();
        }
    });
    // A result box emptied (an error, the clear command) stays empty.
    // The window's own reason for an input it cannot read stands as it is.
    if (!ui_.FlatEdit2->text().isEmpty() && !result_.empty() &&
        result_ != metrivo::kInvalidInputText)
        ui_.FlatEdit2->setText(StyledNumber(result_, settings_.Shown()));
    // A result wider than its box shows its leading digits: its tail alone reads as another
    // number (405041 英尺 as "05041 英尺").
    ui_.FlatEdit2->setCursorPosition(0);
    ui_.LabelAnswer->setText(FromUtf8(
        mixedLine.empty()
            ? metrivo::AnswerLineText(input_, fromName_, result_, toName_, settings_.Shown())
            : mixedLine));
    if (fromName_.empty())
        ui_.LabelDefinition->clear();
    if (ui_.TableDw->isVisible() && to >= 0)
        ui_.TableDw->selectionModel()->setCurrentIndex(
            table_->index(to, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ConversionPanel::Closing() noexcept {
    metrivo::Guarded(this, [&] {
        SaveWindowGeometry(SettingsFilePath(), window_, {ui_.RzSplitter1, ui_.SplitterTable});
    });
}

void ConversionPanel::CopyResultExecute() {
    if (result_.empty() || result_ == metrivo::kInvalidInputText)
        return;
    QApplication::clipboard()->setText(StyledNumber(result_, settings_.Copied()));
}

void ConversionPanel::CopyLineExecute() {
    const std::string line =
        metrivo::AnswerLineText(input_, fromName_, result_, toName_, settings_.Copied());
    if (!line.empty())
        QApplication::clipboard()->setText(FromUtf8(line));
}

void ConversionPanel::ShowTableExecute() {
    settings_.ShowTable = ui_.ShowTable->isChecked();
    // The table takes room of its own below the lists, as far as the screen allows.
    const int lists = ui_.RzSplitter1->height();
    ui_.TableDw->setVisible(settings_.ShowTable);
    if (settings_.ShowTable && window_->isVisible() &&
        !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        window_->resize(window_->width(), window_->height() + lists);
        ui_.SplitterTable->setSizes({lists, lists});
        KeepInsideScreen(window_);
    }
    SettingsChanged();
}

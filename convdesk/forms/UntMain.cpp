#include "UntMain.h"

#include "ui_FrmMain.h"

#include "ConversionPanel.h"
#include "DataFileNotice.h"
#include "DataWait.h"
#include "DesktopIntegration.h"
#include "FormHelpers.h"
#include "Glyphs.h"
#include "HandbookColours.h"
#include "InputExpression.h"
#include "LoadNameIndex.h"
#include "NameLookup.h"
#include "NumberText.h"
#include "OwnListCommands.h"
#include "ProgramFiles.h"
#include "QuickFindBox.h"
#include "SearchStatements.h"
#include "SlotGuard.h"
#include "Statements.h"
#include "TApplication.h"
#include "TransferMenu.h"
#include "TypedText.h"
#include "UntAbout.h"
#include "UntDwJs.h"
#include "UntFlJs.h"
#include "UntSetDw.h"
#include "UntSetFl.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QScopeGuard>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTimer>

#include <unordered_map>

using metrivo::db::DMMain;

namespace {

const QString kVersionSuffix = QStringLiteral("V1.2");

std::string Utf8(const QString &text) {
    return text.toStdString();
}
QString FromUtf8(const std::string &text) {
    return QString::fromStdString(text);
}

// The names and aliases a typed amount may give the engine's units (5尺3寸), read at the
// first keystroke that needs them after the units were loaded.
void LoadTypedNames(metrivo::ConversionEngine &engine, int categoryId) {
    if (engine.Names)
        return;
    auto names = std::make_shared<metrivo::UnitNames>();
    std::unordered_map<int, int> position;
    for (std::size_t i = 0; i < engine.Units.size(); ++i)
        position.emplace(engine.Units.IdAt(i), static_cast<int>(i));
    // Every name of the category in one read rather than the lists' rows page by page, added
    // in the lists' order as the rows would be.
    std::vector<std::string> byPosition(engine.Units.size());
    for (auto &unit : metrivo::db::SelectUnitList(*DMMain, categoryId))
        if (const auto at = position.find(unit.Id); at != position.end())
            byPosition[static_cast<std::size_t>(at->second)] = std::move(unit.Name);
    for (std::size_t i = 0; i < byPosition.size(); ++i)
        names->Add(byPosition[i], static_cast<int>(i));
    try {
        for (const auto &row : metrivo::db::SelectAllAliases(*DMMain))
            if (const auto unit = position.find(row.UnitId); unit != position.end())
                names->Add(row.Alias, unit->second);
    } catch (const std::exception &) {
        // Typing raises no box: without its aliases a unit is still known by its name.
    }
    engine.Names = std::move(names);
}

// A category without units has nothing to convert to: an empty result, not an error, for
// whatever reads; what does not is told.
QString AnswerWithoutUnits(const std::string &input) {
    if (metrivo::ParseValidNumber(metrivo::TrimControl(input)))
        return {};
    const metrivo::InputReading reading = metrivo::ReadInput(input, {});
    const bool told = reading.Result == metrivo::InputReading::Kind::Invalid ||
                      reading.Result == metrivo::InputReading::Kind::NoNumber;
    return told ? FromUtf8(reading.Reason) : QString();
}

// The focused edit box of this window, for the clipboard commands.
QLineEdit *FocusedEdit(QWidget *window) {
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return edit && window->isAncestorOf(edit) ? edit : nullptr;
}

} // namespace

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TFrmMain>()) {
    // Its font and look are the application's, set at start-up (HandbookStyle): a style
    // sheet of its own would cost every start some 3 ms.
    ui->setupUi(this);
    const std::pair<QAction *, const char *> glyphs[] = {
        {ui->Nxhs, "swap"},      {ui->Dwjs, "find_unit"}, {ui->Lbjs, "find_category"},
        {ui->EditCut1, "cut"},   {ui->EditCopy1, "copy"}, {ui->EditPaste1, "paste"},
        {ui->Dw, "units"},       {ui->Lb, "categories"},  {ui->Jsq, "calculator"},
        {ui->WD, "temperature"}, {ui->Jedx, "money"},     {ui->HelpContents1, "help"}};
    for (const auto &[action, glyph] : glyphs)
        action->setIcon(GlyphIcon(glyph));
    ui->Image1->setPixmap(GlyphPixmap("arrow"));

    // A tool bar takes no widgets in a stored form: the category box is placed here.
    FlatComboBoxLb = new QComboBox(this);
    FlatComboBoxLb->setObjectName(QStringLiteral("FlatComboBoxLb"));
    FlatComboBoxLb->setToolTip(QStringLiteral("选择单位的类别"));
    FlatComboBoxLb->setFixedWidth(116);
    // Of a fixed width: measuring every category's name for a size hint is wasted.
    FlatComboBoxLb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui->ToolBar1->insertWidget(ui->ToolBar1->actions().value(0), FlatComboBoxLb);

    QMenu *tools = ui->MenuTools;
    N1 = tools->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    tools->addAction(ui->Configtools);
    N2 = tools->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));

    ui->RzSplitter1->setSizes({187, 196});
    // Both lists show the same names: one model, each name converted once.
    UnitNames = new UnitNameModel([this] { return Engine.get(); }, this);
    ui->RzListBoxDw1->setModel(UnitNames);
    TargetNames = new MixedTargetModel(UnitNames, this);
    ui->RzListBoxDw2->setModel(TargetNames);
    ui->FlatEdit1->installEventFilter(this);
    ui->FlatEdit2->installEventFilter(this);
    ui->FlatEdit1->setFocus();

    connect(ui->FlatEdit1, &QLineEdit::textChanged, this,
            metrivo::GuardedSlot(this, &TFrmMain::FlatEdit1Change));
    connect(ui->RzListBoxDw1, &UnitListView::currentRowChanged, this,
            metrivo::GuardedSlot(this, &TFrmMain::FlatEdit1Change));
    connect(ui->RzListBoxDw2, &UnitListView::currentRowChanged, this,
            metrivo::GuardedSlot(this, &TFrmMain::FlatEdit1Change));
    connect(FlatComboBoxLb, &QComboBox::activated, this,
            metrivo::GuardedSlot(this, &TFrmMain::FlatComboBoxLbChange));
    connect(ui->Nxhs, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::NxhsExecute));
    connect(ui->Srqk, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::SrqkExecute));
    connect(ui->Jgqk, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::JgqkExecute));
    connect(ui->Dwjs, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::DwjsExecute));
    connect(ui->Lbjs, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::LbjsExecute));
    connect(ui->Jsq, &QAction::triggered, this, metrivo::GuardedSlot(this, &TFrmMain::JsqExecute));
    connect(ui->WD, &QAction::triggered, this, metrivo::GuardedSlot(this, &TFrmMain::WDExecute));
    connect(ui->Jedx, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::JedxExecute));
    connect(ui->HelpContents1, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::HelpContents1Execute));
    connect(ui->Close1, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::Close1Execute));
    connect(ui->Dw, &QAction::triggered, this, metrivo::GuardedSlot(this, &TFrmMain::DwExecute));
    connect(ui->Lb, &QAction::triggered, this, metrivo::GuardedSlot(this, &TFrmMain::LbExecute));
    connect(ui->Dcdw, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::DcdwExecute));
    connect(ui->Drdw, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::DrdwExecute));
    connect(ui->Bfsjk, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::BfsjkExecute));
    connect(ui->Hfsjk, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::HfsjkExecute));
    connect(ui->EditCut1, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::EditCut1Execute));
    connect(ui->EditCopy1, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::EditCopy1Execute));
    connect(ui->EditPaste1, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::EditPaste1Execute));
    connect(ui->EditSelectAll1, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::EditSelectAll1Execute));

    connect(ui->About, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &TFrmMain::AboutExecute));

    // The index of every name is read at the first text typed into the box, not here.
    ui->QuickFind->SetIndexSource([] { return metrivo::names::SharedNameIndex(*DMMain); });
    connect(ui->QuickFind, &QuickFindBox::UnitChosen, this,
            [this](const QString &category, const QString &unit, bool asTarget) {
                metrivo::Guarded(this, [&] { QuickFindChosen(category, unit, asTarget); });
            });
    auto *quickFind = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(quickFind, &QShortcut::activated, this, [this] {
        ui->QuickFind->setFocus(Qt::ShortcutFocusReason);
        ui->QuickFind->selectAll();
    });

    // Everything above is widgets only; the data may have been opening meanwhile.
    metrivo::AwaitData();
    // The lists of the categories visited lately stay in the page cache (about 1 MB per
    // 20,000 units): going back to a large category decrypts none of its pages again. Set
    // once: the connection is the data module's for its whole life.
    DMMain->Database().Execute("PRAGMA cache_size = -16384");
    OwnLists = new OwnListCommands(this, {ui->RzListBoxDw1, ui->RzListBoxDw2, ui->FlatEdit1,
                                          ui->FlatEdit2, FlatComboBoxLb, ui->MenuHs, ui->Close1});
    Panel = new ConversionPanel(this, *ui, [this] { return Engine.get(); });
    Panel->PlaceWindow();
    FormCreate();
}

TFrmMain::~TFrmMain() = default;

// --- Operations ----------------------------------------------------------------------

void TFrmMain::LoadCategories() {
    const QSignalBlocker blocker(FlatComboBoxLb);
    FlatComboBoxLb->clear();
    for (const auto &row : metrivo::db::ReadCategoryTable(*DMMain))
        FlatComboBoxLb->addItem(FromUtf8(row.Name), row.Id);
    FlatComboBoxLb->setCurrentIndex(FlatComboBoxLb->count() > 0 ? 0 : -1);
}

void TFrmMain::RestoreLastCategory() {
    QString name;
    {
        const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
        name =
            settings.value(QStringLiteral("Last/LbName"), FlatComboBoxLb->currentText()).toString();
    }
    const QSignalBlocker blocker(FlatComboBoxLb);
    FlatComboBoxLb->setCurrentIndex(FindItemByName(FlatComboBoxLb, name));
    if (FlatComboBoxLb->currentIndex() < 0 && FlatComboBoxLb->count() > 0)
        FlatComboBoxLb->setCurrentIndex(0);
}

void TFrmMain::LoadUnits(int categoryId) {
    const QSignalBlocker block1(ui->RzListBoxDw1);
    const QSignalBlocker block2(ui->RzListBoxDw2);
    // Emptied first, so that lists and engine stay aligned when the loading fails.
    Engine->SetUnits({});
    UnitNames->Reset();
    // The ids only: a unit's name and factor are read with its page when the lists show it
    // or a conversion uses it, its exact definition when a conversion needs that.
    Engine->SetUnits(
        metrivo::UnitList(
            OwnLists->Arrange(categoryId, metrivo::db::SelectUnitIds(*DMMain, categoryId)),
            [categoryId](const std::vector<int> &ids) {
                return metrivo::db::SelectUnitRows(*DMMain, categoryId, ids);
            }),
        [](metrivo::db::UnitRow &unit) { metrivo::db::ReadUnitScale(*DMMain, unit); });
    UnitNames->Reset();
    LoadMixedTargets(categoryId);
    OwnLists->ListsFilled();
    Panel->UnitsLoaded();
}

void TFrmMain::LoadMixedTargets(int categoryId) {
    MixedTargets.clear();
    TargetNames->SetLists({});
    MixedTargets = metrivo::mixed::LoadMixedTargets(*DMMain, categoryId, Engine->Units);
    for (auto &target : MixedTargets)
        for (auto &unit : target.Units)
            Engine->ReadScale(unit);
    TargetNames->SetLists(MixedTargets);
    // The same lists read a bare trailing number (1米75) in the input.
    Engine->MixedLists.clear();
    for (const auto &target : MixedTargets) {
        metrivo::MixedList list;
        for (const auto &unit : target.Units)
            list.UnitIds.push_back(unit.Id);
        Engine->MixedLists.push_back(std::move(list));
    }
}

// The target list's row of the mixed list of that name; -1 when there is none.
int TFrmMain::MixedTargetRow(const std::string &name) const {
    for (std::size_t i = 0; i < MixedTargets.size(); ++i)
        if (MixedTargets[i].Name == name)
            return static_cast<int>(Engine->Units.size() + i);
    return -1;
}

// True when the target is a mixed list and its answer (or an empty box) now shows.
bool TFrmMain::ShowMixedAnswer(const std::string &input) {
    const int source = ui->RzListBoxDw1->currentRow();
    const int list = ui->RzListBoxDw2->currentRow() - static_cast<int>(Engine->Units.size());
    if (list < 0 || list >= static_cast<int>(MixedTargets.size()) || source < 0 ||
        source >= static_cast<int>(Engine->Units.size()))
        return false;
    const metrivo::mixed::MixedTarget &mixed = MixedTargets[static_cast<std::size_t>(list)];
    if (const auto plain = metrivo::mixed::MixedAnswer(input, Engine->Scaled(source), mixed)) {
        ui->FlatEdit2->setText(FromUtf8(*plain));
        return true;
    }
    // An expression or an amount in named units: its exact value in the source unit.
    const metrivo::Conversion value =
        Engine->Convert(input, source, source, 15, metrivo::ExactValue::Keep);
    if (value.NamedUnit >= 0 && value.NamedUnit != source)
        SelectUnitsSilently(value.NamedUnit, ui->RzListBoxDw2->currentRow());
    QString text;
    if (value.Result == metrivo::Conversion::Kind::Invalid)
        text = FromUtf8(value.Reason);
    else if (value.Exact)
        text = FromUtf8(metrivo::mixed::MixedAnswer(*value.Exact, Engine->Scaled(source), mixed));
    ui->FlatEdit2->setText(text);
    return true;
}

void TFrmMain::RestoreUnitPair(int categoryId) {
    const auto pair = RememberedPair(categoryId);
    if (!pair)
        return;
    const auto rowOf = [this](const std::string &name) {
        const int row = UnitRowNamed(FromUtf8(name));
        return row >= 0 || UnitNames->rowCount() == 0 ? row : 0;
    };
    const int mixedRow = MixedTargetRow(pair->Target);
    SelectUnitsSilently(rowOf(pair->Source), mixedRow >= 0 ? mixedRow : rowOf(pair->Target));
}

int TFrmMain::UnitRowNamed(const QString &name) const {
    if (!Engine)
        return -1;
    const std::string utf8 = Utf8(name);
    const auto &units = Engine->Units;
    int first = -1;
    for (const auto &[id, stored] : metrivo::db::SelectUnitsNamed(*DMMain, CurrentLbId, utf8))
        if (stored == utf8 || FromUtf8(stored).compare(name, Qt::CaseInsensitive) == 0)
            if (const int row = units.PositionOf(id); row >= 0 && (first < 0 || row < first))
                first = row;
    const bool caseBeyondAscii = std::any_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() >= 0x80 && (c.toLower() != c || c.toUpper() != c);
    });
    if (first >= 0 || !caseBeyondAscii)
        return first;
    // Ω and ω are one name to the lists but two to the database: every name is compared.
    for (std::size_t i = 0; i < units.size(); ++i)
        if (FromUtf8(units[i].Name).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TFrmMain::SaveUnitPair(int categoryId) {
    // Without a selection there is no pair: the one remembered last stays.
    if (ui->RzListBoxDw1->currentRow() < 0 || ui->RzListBoxDw2->currentRow() < 0)
        return;
    // Written only when it differs from the stored pair: a switch that changed nothing
    // costs no commit and no wait for the disk.
    const std::string sourceName = Utf8(ui->RzListBoxDw1->currentText());
    const std::string targetName = Utf8(ui->RzListBoxDw2->currentText());
    if (ReadOnlyData) {
        SessionPairs[categoryId] = {sourceName, targetName};
        return;
    }
    const auto stored = metrivo::db::SelectUnitPair(*DMMain, categoryId);
    if (!stored || (stored->Source == sourceName && stored->Target == targetName))
        return;
    metrivo::db::UpdateUnitPair(*DMMain, categoryId, sourceName, targetName);
}

std::optional<metrivo::db::UnitPair> TFrmMain::RememberedPair(int categoryId) {
    if (const auto kept = SessionPairs.find(categoryId); kept != SessionPairs.end())
        return kept->second;
    return metrivo::db::SelectUnitPair(*DMMain, categoryId);
}

void TFrmMain::SelectUnitsSilently(int sourceRow, int targetRow) {
    const QSignalBlocker block1(ui->RzListBoxDw1);
    const QSignalBlocker block2(ui->RzListBoxDw2);
    ui->RzListBoxDw1->setCurrentRow(sourceRow);
    ui->RzListBoxDw2->setCurrentRow(targetRow);
}

// --- Creation and closing --------------------------------------------------------------

void TFrmMain::FormCreate() {
    setWindowTitle(windowTitle() + kVersionSuffix);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1 && args.at(1).toLower() == QStringLiteral("/add")) {
        // A shortcut that cannot be made is reported, and the window opens all the same.
        try {
            metrivo::desktop::CreateDesktopShortcut();
        } catch (const std::exception &e) {
            metrivo::ReportException(this, e);
        }
    }
    Engine = std::make_unique<metrivo::ConversionEngine>();
    LoadCategories();
    RestoreLastCategory();
    CurrentLbId = FlatComboBoxLb->currentIndex() >= 0 ? FlatComboBoxLb->currentData().toInt() : -1;
    LoadUnits(CurrentLbId);
    RestoreUnitPair(CurrentLbId);
    for (QAction *item : {ui->Configtools, N1, N2})
        item->setVisible(false);
    ShowDataFileState();
}

// Told once, in the window rather than in a box at every start: a read-only database, or
// changes that go to the user's own copy because the program's folder cannot be written.
void TFrmMain::ShowDataFileState() {
    const metrivo::DataFileState state = metrivo::ReadDataFileState();
    ReadOnlyData = state.readOnly;
    if (const QString notice = metrivo::DataNoticeText(state); !notice.isEmpty()) {
        QPalette palette = ui->LabelNotice->palette();
        palette.setColor(QPalette::Window, HandbookColourOf(HandbookColour::NoticeFace));
        palette.setColor(QPalette::WindowText, HandbookColourOf(HandbookColour::NoticeText));
        ui->LabelNotice->setPalette(palette);
        ui->LabelNotice->setText(notice);
        ui->LabelNotice->setToolTip(notice);
        ui->LabelNotice->show();
    }
    if (!ReadOnlyData)
        return;
    const QString reason = metrivo::ReadOnlyReasonText();
    for (QAction *command : {ui->Dw, ui->Lb, ui->Drdw, ui->Hfsjk}) {
        command->setEnabled(false);
        command->setToolTip(command->toolTip() + QStringLiteral("：") + reason);
        command->setStatusTip(command->statusTip() + QStringLiteral("：") + reason);
    }
    // A menu shows no tool tips of its own: the reason is read where the commands are.
    ui->MenuSet->setToolTipsVisible(true);
}

void TFrmMain::closeEvent(QCloseEvent *event) {
    metrivo::Guarded(this, [this] { FormClose(); });
    event->accept();
}

void TFrmMain::FormClose() {
    if (!Engine)
        return; // closed before
    Panel->Closing();
    // The window closes even when the pair cannot be written. The pair's names are the
    // lists' rows, which read the engine's units: released only after.
    try {
        SaveUnitPair(CurrentLbId);
    } catch (const std::exception &e) {
        metrivo::ReportException(this, e);
    }
    Engine.reset();
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Last/LbName"), FlatComboBoxLb->currentText());
}

// --- Event handlers --------------------------------------------------------------------

bool TFrmMain::eventFilter(QObject *watched, QEvent *event) {
    bool consumed = false;
    metrivo::Guarded(this, [&] {
        if (watched == ui->FlatEdit1)
            consumed = FilterTypedText(ui->FlatEdit1, event,
                                       [this](QChar &key) { FlatEdit1KeyPress(key); });
        else if (watched == ui->FlatEdit2)
            consumed = FlatEdit2SelectWhole(event);
    });
    return consumed || QMainWindow::eventFilter(watched, event);
}

// The result box is one number: focus and a double click select all of it, so that
// Ctrl+C copies the whole number (a word selection stops at the point).
bool TFrmMain::FlatEdit2SelectWhole(const QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        // After the mouse press that gave the focus has placed the caret.
        QTimer::singleShot(0, ui->FlatEdit2, &QLineEdit::selectAll);
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        ui->FlatEdit2->selectAll();
        return true;
    }
    return false;
}

// Takes what a number, an expression and a unit name of the category need.
void TFrmMain::FlatEdit1KeyPress(QChar &Key) {
    if (!Engine)
        return;
    // A number or an operator needs no names: they are read at the first key that may
    // begin one.
    if (metrivo::ConversionEngine::IsAcceptedKey(Key.unicode()) ||
        metrivo::IsExpressionCharacter(Key.unicode()))
        return;
    LoadTypedNames(*Engine, CurrentLbId);
    if (!Engine->AcceptsTypedKey(Key.unicode()))
        Key = QChar();
}

void TFrmMain::FlatEdit1Change() {
    // The panel's line takes this answer rather than asking the engine again.
    std::optional<metrivo::Conversion> shown;
    const auto panelFollows = qScopeGuard([&] { Panel->Refresh(shown ? &*shown : nullptr); });
    if (!Engine)
        return;
    const std::string input = metrivo::FoldFullWidth(Utf8(ui->FlatEdit1->text()));
    if (Engine->Units.empty()) {
        ui->FlatEdit2->setText(AnswerWithoutUnits(input));
        return;
    }
    try {
        // A blank box or a plain number names no unit: the names are read at the first
        // input that may.
        if (const std::string_view text = metrivo::TrimControl(input);
            !text.empty() && !metrivo::ParseValidNumber(text))
            LoadTypedNames(*Engine, CurrentLbId);
        if (ShowMixedAnswer(input)) {
            // A mixed answer names no target unit to put back: the history leaves it out.
            OwnLists->ResultShown(false);
            return;
        }
        const int target = ui->RzListBoxDw2->currentRow();
        const metrivo::Conversion &answer =
            shown.emplace(Engine->Convert(input, ui->RzListBoxDw1->currentRow(), target));
        // 5尺3寸 is an amount in 市尺: the source list says so.
        if (answer.NamedUnit >= 0 && answer.NamedUnit != ui->RzListBoxDw1->currentRow())
            SelectUnitsSilently(answer.NamedUnit, target);
        const bool invalid = answer.Result == metrivo::Conversion::Kind::Invalid;
        ui->FlatEdit2->setText(FromUtf8(invalid ? answer.Reason : answer.Text));
        OwnLists->ResultShown(answer.Result == metrivo::Conversion::Kind::Number);
    } catch (...) {
        // No result may stand beside an input it does not belong to.
        ui->FlatEdit2->clear();
        throw;
    }
}

void TFrmMain::FlatComboBoxLbChange() {
    try {
        SaveUnitPair(CurrentLbId);
    } catch (...) {
        // The switch did not happen: the box goes back to the category the lists show.
        const QSignalBlocker blocker(FlatComboBoxLb);
        FlatComboBoxLb->setCurrentIndex(FlatComboBoxLb->findData(CurrentLbId));
        throw;
    }
    CurrentLbId = FlatComboBoxLb->currentData().toInt();
    LoadUnits(CurrentLbId);
    RestoreUnitPair(CurrentLbId);
    FlatEdit1Change();
}

void TFrmMain::NxhsExecute() {
    if (ui->RzListBoxDw2->currentRow() >= static_cast<int>(Engine->Units.size()))
        return; // a mixed list cannot be the source
    SelectUnitsSilently(ui->RzListBoxDw2->currentRow(), ui->RzListBoxDw1->currentRow());
    FlatEdit1Change();
}

void TFrmMain::SrqkExecute() {
    ui->FlatEdit1->clear();
}

void TFrmMain::JgqkExecute() {
    ui->FlatEdit2->clear();
}

void TFrmMain::DwjsExecute() {
    // Parented to this window so that it opens centred on it; it lives for this one search.
    TFrmDwJs dialog(this);
    if (dialog.exec() != TFrmDwJs::mrOk || dialog.SelectedUnitName.isEmpty() ||
        dialog.SelectedCategoryName.isEmpty())
        return;
    if (!SwitchToCategory(dialog.SelectedCategoryName))
        return;
    // The found unit goes to the list the user was in: the focus came back to it.
    const bool toTarget = focusWidget() == ui->RzListBoxDw2;
    const int found = UnitRowNamed(dialog.SelectedUnitName);
    const int first = ui->RzListBoxDw1->count() > 0 ? 0 : -1;
    SelectUnitsSilently(toTarget ? first : found, toTarget ? found : first);
    FlatEdit1Change();
}

void TFrmMain::LbjsExecute() {
    TFrmFlJs dialog(this);
    if (dialog.exec() != TFrmFlJs::mrOk || dialog.SelectedCategoryName.isEmpty())
        return;
    if (!SwitchToCategory(dialog.SelectedCategoryName))
        return;
    RestoreUnitPair(CurrentLbId);
    FlatEdit1Change();
}

bool TFrmMain::SwitchToCategory(const QString &name) {
    const int index = FindItemByName(FlatComboBoxLb, name);
    if (index < 0)
        return false; // gone since the search: nothing changes
    SaveUnitPair(CurrentLbId);
    {
        const QSignalBlocker blocker(FlatComboBoxLb);
        FlatComboBoxLb->setCurrentIndex(index);
    }
    CurrentLbId = FlatComboBoxLb->currentData().toInt();
    LoadUnits(CurrentLbId);
    return true;
}

void TFrmMain::QuickFindChosen(const QString &categoryName, const QString &unitName,
                               bool asTarget) {
    if (FindItemByName(FlatComboBoxLb, categoryName) != FlatComboBoxLb->currentIndex()) {
        if (!SwitchToCategory(categoryName))
            return;
        RestoreUnitPair(CurrentLbId);
    }
    const int found = UnitRowNamed(unitName);
    if (found < 0)
        return; // gone since the index was read
    const int first = UnitNames->rowCount() > 0 ? 0 : -1;
    int source = ui->RzListBoxDw1->currentRow();
    int target = ui->RzListBoxDw2->currentRow();
    (asTarget ? target : source) = found;
    SelectUnitsSilently(source < 0 ? first : source, target < 0 ? first : target);
    FlatEdit1Change();
    // The number comes next.
    ui->FlatEdit1->setFocus(Qt::OtherFocusReason);
}

QString TFrmMain::PutBackConversion(const QString &category, const QString &source,
                                    const QString &target, const QString &input) {
    const int index = FindItemByName(FlatComboBoxLb, category);
    if (index < 0)
        return QStringLiteral("类别“%1”已不存在。").arg(category);
    QStringList names;
    for (const auto &unit :
         metrivo::db::SelectUnits(*DMMain, FlatComboBoxLb->itemData(index).toInt()))
        names.append(FromUtf8(unit.Name));
    for (const QString &unit : {source, target})
        if (FindItemByName(names, unit) < 0)
            return QStringLiteral("单位“%1”已不存在。").arg(unit);
    if (index != FlatComboBoxLb->currentIndex() && !SwitchToCategory(category))
        return {};
    SelectUnitsSilently(UnitRowNamed(source), UnitRowNamed(target));
    if (ui->FlatEdit1->text() == input)
        FlatEdit1Change();
    else
        ui->FlatEdit1->setText(input);
    ui->FlatEdit1->setFocus(Qt::OtherFocusReason);
    return {};
}

void TFrmMain::AboutExecute() {
    TFrmAbout about(this);
    about.exec();
}

void TFrmMain::JsqExecute() {
    metrivo::desktop::StartCalculator();
}

void TFrmMain::WDExecute() {
    metrivo::desktop::StartTool(QStringLiteral("TempTool"));
}

void TFrmMain::JedxExecute() {
    metrivo::desktop::StartTool(QStringLiteral("MoneyCaps"));
}

void TFrmMain::HelpContents1Execute() {
    metrivo::desktop::OpenHelpFile();
}

void TFrmMain::Close1Execute() {
    close();
}

// Whatever the window returns, the current category is reloaded: its units may have changed.
// The pair is not saved before, so the one restored is the one saved when this category was
// last left.
void TFrmMain::DwExecute() {
    if (ReadOnlyData)
        return;
    {
        TFrmSetDw window(this);
        window.exec();
    }
    ui->QuickFind->Invalidate();
    LoadUnits(CurrentLbId);
    RestoreUnitPair(CurrentLbId);
    FlatEdit1Change();
}

// Afterwards the first category is current, whichever was shown before: that one may be gone.
void TFrmMain::LbExecute() {
    if (ReadOnlyData)
        return;
    {
        TFrmSetFl window(this);
        window.exec();
    }
    ui->QuickFind->Invalidate();
    LoadCategories();
    CurrentLbId = FlatComboBoxLb->currentIndex() >= 0 ? FlatComboBoxLb->currentData().toInt() : -1;
    LoadUnits(CurrentLbId);
    RestoreUnitPair(CurrentLbId);
    FlatEdit1Change();
}

void TFrmMain::DcdwExecute() {
    metrivo::forms::ExportUnitsCommand(this, FlatComboBoxLb->currentText());
}

void TFrmMain::DrdwExecute() {
    if (!ReadOnlyData && metrivo::forms::ImportUnitsCommand(this))
        ReloadAfterTransfer();
}

void TFrmMain::BfsjkExecute() {
    metrivo::forms::BackupCommand(this);
}

void TFrmMain::HfsjkExecute() {
    if (!ReadOnlyData && metrivo::forms::RestoreCommand(this))
        ReloadAfterTransfer();
}

void TFrmMain::ReloadAfterTransfer() {
    // Every name may have changed: nothing of the index read before is kept.
    metrivo::names::ForgetSharedNameIndex();
    ui->QuickFind->Invalidate();
    LoadCategories();
    RestoreLastCategory();
    CurrentLbId = FlatComboBoxLb->currentIndex() >= 0 ? FlatComboBoxLb->currentData().toInt() : -1;
    LoadUnits(CurrentLbId);
    RestoreUnitPair(CurrentLbId);
    FlatEdit1Change();
}

void TFrmMain::EditCut1Execute() {
    if (QLineEdit *edit = FocusedEdit(this); edit && !edit->isReadOnly())
        edit->cut();
}

void TFrmMain::EditCopy1Execute() {
    if (QLineEdit *edit = FocusedEdit(this))
        edit->copy();
}

void TFrmMain::EditPaste1Execute() {
    if (QLineEdit *edit = FocusedEdit(this); edit && !edit->isReadOnly())
        edit->paste();
}

void TFrmMain::EditSelectAll1Execute() {
    if (QLineEdit *edit = FocusedEdit(this))
        edit->selectAll();
}

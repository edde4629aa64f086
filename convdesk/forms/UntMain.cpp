#include "UntMain.h"

#include "ui_FrmMain.h"

#include "FormHelpers.h"
#include "NameLookup.h"
#include "NumberText.h"
#include "ProgramFiles.h"
#include "Statements.h"
#include "TApplication.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_WIN
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>
#endif

using metrivo::db::DMMain;

// The glyphs live in this static library; a program must register them itself.
static void InitGlyphs() { Q_INIT_RESOURCE(Glyphs); }

namespace {

const QString kVersionSuffix = QStringLiteral("V1.2");

std::string Utf8(const QString &text) { return text.toStdString(); }
QString FromUtf8(const std::string &text) { return QString::fromStdString(text); }

// The focused edit box of this window, for the clipboard commands.
QLineEdit *FocusedEdit(QWidget *window) {
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return edit && window->isAncestorOf(edit) ? edit : nullptr;
}

#ifndef Q_OS_WIN
// A value of a desktop entry's Exec key: the program quoted, with the characters the
// format reserves escaped, then the string escapes every value gets.
QString DesktopExecValue(const QString &program) {
    QString quoted = program;
    for (const QString &ch : {QStringLiteral("\\"), QStringLiteral("\""), QStringLiteral("`"),
                             QStringLiteral("$")})
        quoted.replace(ch, QStringLiteral("\\") + ch);
    quoted = QStringLiteral("\"") + quoted + QStringLiteral("\"");
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
}

QString DesktopStringValue(QString value) {
    return value.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"));
}
#endif

} // namespace

TFrmMain::TFrmMain(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TFrmMain>()) {
    InitGlyphs();
    ui->setupUi(this);

    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);
    setFont(font);

    // A tool bar takes no widgets in a stored form: the category box is placed here.
    FlatComboBoxLb = new QComboBox(this);
    FlatComboBoxLb->setObjectName(QStringLiteral("FlatComboBoxLb"));
    FlatComboBoxLb->setToolTip(QStringLiteral("选择单位的类别"));
    FlatComboBoxLb->setFixedWidth(116);
    ui->ToolBar1->insertWidget(ui->ToolBar1->actions().value(0), FlatComboBoxLb);

    QMenu *tools = ui->MenuTools;
    N1 = tools->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    tools->addAction(ui->Configtools);
    N2 = tools->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));

    ui->RzSplitter1->setSizes({187, 196});
    ui->FlatEdit1->installEventFilter(this);
    ui->FlatEdit1->setFocus();

    connect(ui->FlatEdit1, &QLineEdit::textChanged, this, &TFrmMain::FlatEdit1Change);
    connect(ui->RzListBoxDw1, &QListWidget::currentRowChanged, this, &TFrmMain::FlatEdit1Change);
    connect(ui->RzListBoxDw2, &QListWidget::currentRowChanged, this, &TFrmMain::FlatEdit1Change);
    connect(FlatComboBoxLb, &QComboBox::activated, this, &TFrmMain::FlatComboBoxLbChange);
    connect(ui->Nxhs, &QAction::triggered, this, &TFrmMain::NxhsExecute);
    connect(ui->Srqk, &QAction::triggered, this, &TFrmMain::SrqkExecute);
    connect(ui->Jgqk, &QAction::triggered, this, &TFrmMain::JgqkExecute);
    connect(ui->Jsq, &QAction::triggered, this, &TFrmMain::JsqExecute);
    connect(ui->WD, &QAction::triggered, this, &TFrmMain::WDExecute);
    connect(ui->Jedx, &QAction::triggered, this, &TFrmMain::JedxExecute);
    connect(ui->HelpContents1, &QAction::triggered, this, &TFrmMain::HelpContents1Execute);
    connect(ui->Close1, &QAction::triggered, this, &TFrmMain::Close1Execute);
    connect(ui->EditCut1, &QAction::triggered, this, &TFrmMain::EditCut1Execute);
    connect(ui->EditCopy1, &QAction::triggered, this, &TFrmMain::EditCopy1Execute);
    connect(ui->EditPaste1, &QAction::triggered, this, &TFrmMain::EditPaste1Execute);
    connect(ui->EditSelectAll1, &QAction::triggered, this, &TFrmMain::EditSelectAll1Execute);

    // The search, maintenance and About windows are not part of this build yet.
    for (QAction *action : {ui->Dwjs, ui->Lbjs, ui->Dw, ui->Lb, ui->About})
        action->setEnabled(false);

    CentreOnScreen(this);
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
        name = settings.value(QStringLiteral("Last/LbName"), FlatComboBoxLb->currentText())
                   .toString();
    }
    const QSignalBlocker blocker(FlatComboBoxLb);
    FlatComboBoxLb->setCurrentIndex(FindItemByName(FlatComboBoxLb, name));
    if (FlatComboBoxLb->currentIndex() < 0 && FlatComboBoxLb->count() > 0)
        FlatComboBoxLb->setCurrentIndex(0);
}

void TFrmMain::LoadUnits(int categoryId) {
    const QSignalBlocker block1(ui->RzListBoxDw1);
    const QSignalBlocker block2(ui->RzListBoxDw2);
    // Cleared first, so that lists and engine stay aligned when the loading fails.
    ui->RzListBoxDw1->clear();
    ui->RzListBoxDw2->clear();
    Engine->LoadUnits(categoryId);
    for (const auto &unit : Engine->Units) {
        for (QListWidget *list : {ui->RzListBoxDw1, ui->RzListBoxDw2}) {
            auto *item = new QListWidgetItem(FromUtf8(unit.Name), list);
            item->setData(Qt::UserRole, unit.Id);
        }
    }
}

void TFrmMain::RestoreUnitPair(int categoryId) {
    const auto pair = metrivo::db::SelectUnitPair(*DMMain, categoryId);
    if (!pair)
        return;
    const auto rowOf = [](QListWidget *list, const std::string &name) {
        const int row = FindItemByName(list, FromUtf8(name));
        return row >= 0 || list->count() == 0 ? row : 0;
    };
    SelectUnitsSilently(rowOf(ui->RzListBoxDw1, pair->Source),
                        rowOf(ui->RzListBoxDw2, pair->Target));
}

void TFrmMain::SaveUnitPair(int categoryId) {
    // Without a selection there is no pair: the one remembered last stays.
    const QListWidgetItem *source = ui->RzListBoxDw1->currentItem();
    const QListWidgetItem *target = ui->RzListBoxDw2->currentItem();
    if (!source || !target)
        return;
    metrivo::db::UpdateUnitPair(*DMMain, categoryId, Utf8(source->text()),
                                Utf8(target->text()));
}

void TFrmMain::CreateDesktopShortcut() {
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
#ifdef Q_OS_WIN
    IShellLinkW *link = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IShellLinkW, reinterpret_cast<void **>(&link));
    if (FAILED(hr))
        throw metrivo::EOleException("ShellLink: " + std::to_string(hr));
    const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) +
                           QLatin1Char('\\');
    link->SetPath(reinterpret_cast<const wchar_t *>(program.utf16()));
    link->SetWorkingDirectory(reinterpret_cast<const wchar_t *>(folder.utf16()));
    IPersistFile *file = nullptr;
    hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file));
    wchar_t desktop[MAX_PATH] = {};
    if (SUCCEEDED(hr) &&
        SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop))) {
        const std::wstring path = std::wstring(desktop) + L"\\Metrivo.lnk";
        hr = file->Save(path.c_str(), FALSE);
    }
    if (file)
        file->Release();
    link->Release();
    if (FAILED(hr))
        throw metrivo::EOleException("Metrivo.lnk: " + std::to_string(hr));
#else
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString path = desktop + QStringLiteral("/Metrivo.desktop");
    QSaveFile file(path);
    if (!QDir().mkpath(desktop) || !file.open(QIODevice::WriteOnly)) {
        throw metrivo::Exception(Utf8(QStringLiteral("不能创建桌面快捷方式 %1：%2")
                                          .arg(QDir::toNativeSeparators(path),
                                               file.errorString())));
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Version=1.0\n"
                                         "Name=Metrivo\n"
                                         "Exec=%1\n"
                                         "Path=%2\n"
                                         "Terminal=false\n")
                              .arg(DesktopExecValue(program),
                                   DesktopStringValue(QCoreApplication::applicationDirPath()));
    file.write(entry.toUtf8());
    if (!file.commit()) {
        throw metrivo::Exception(Utf8(QStringLiteral("不能创建桌面快捷方式 %1：%2")
                                          .arg(QDir::toNativeSeparators(path),
                                               file.errorString())));
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup |
                                    QFile::ExeOther);
#endif
}

void TFrmMain::SelectUnitsSilently(int sourceRow, int targetRow) {
    const QSignalBlocker block1(ui->RzListBoxDw1);
    const QSignalBlocker block2(ui->RzListBoxDw2);
    ui->RzListBoxDw1->setCurrentRow(sourceRow);
    ui->RzListBoxDw2->setCurrentRow(targetRow);
}

void TFrmMain::StartTool(const QString &name) {
#ifdef Q_OS_WIN
    const QString program = ProgramDir() + QStringLiteral("/Tools/") + name + ".exe";
#else
    const QString program = metrivo::ProgramDir() + QStringLiteral("/Tools/") + name;
#endif
    // A tool that is not installed gives no message, as any missing program.
    QProcess::startDetached(program, {});
}

// --- Creation and closing --------------------------------------------------------------

void TFrmMain::FormCreate() {
    setWindowTitle(windowTitle() + kVersionSuffix);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1 && args.at(1).toLower() == QStringLiteral("/add")) {
        // A shortcut that cannot be made is reported, and the window opens all the same.
        try {
            CreateDesktopShortcut();
        } catch (const std::exception &e) {
            metrivo::ReportException(this, e);
        }
    }
    Engine = std::make_unique<metrivo::ConversionEngine>(*DMMain);
    LoadCategories();
    RestoreLastCategory();
    CurrentLbId = FlatComboBoxLb->currentIndex() >= 0 ? FlatComboBoxLb->currentData().toInt() : -1;
    LoadUnits(CurrentLbId);
    RestoreUnitPair(CurrentLbId);
    for (QAction *item : {ui->Configtools, N1, N2})
        item->setVisible(false);
}

void TFrmMain::closeEvent(QCloseEvent *event) {
    FormClose();
    event->accept();
}

void TFrmMain::FormClose() {
    if (!Engine)
        return; // closed before
    Engine.reset();
    // The window closes even when the pair cannot be written.
    try {
        SaveUnitPair(CurrentLbId);
    } catch (const std::exception &e) {
        metrivo::ReportException(this, e);
    }
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Last/LbName"), FlatComboBoxLb->currentText());
}

// --- Event handlers --------------------------------------------------------------------

bool TFrmMain::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ui->FlatEdit1)
        return FilterTypedText(ui->FlatEdit1, event, [this](QChar &key) { FlatEdit1KeyPress(key); });
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::FlatEdit1KeyPress(QChar &Key) {
    if (!metrivo::ConversionEngine::IsAcceptedKey(Key.unicode()))
        Key = QChar();
}

void TFrmMain::FlatEdit1Change() {
    if (!Engine)
        return;
    const std::string input = Utf8(ui->FlatEdit1->text());
    // A category without units has nothing to convert to: an empty result, not an error.
    if (Engine->Units.empty() && metrivo::ParseValidNumber(metrivo::TrimControl(input))) {
        ui->FlatEdit2->clear();
        return;
    }
    ui->FlatEdit2->setText(FromUtf8(Engine->Calculate(input, ui->RzListBoxDw1->currentRow(),
                                                      ui->RzListBoxDw2->currentRow())));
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
    SelectUnitsSilently(ui->RzListBoxDw2->currentRow(), ui->RzListBoxDw1->currentRow());
    FlatEdit1Change();
}

void TFrmMain::SrqkExecute() { ui->FlatEdit1->clear(); }

void TFrmMain::JgqkExecute() { ui->FlatEdit2->clear(); }

void TFrmMain::JsqExecute() {
#ifdef Q_OS_WIN
    WriteProfileStringW(L"SciCalc", L"layout", L"0");
    QProcess::startDetached(QStringLiteral("CALC.exe"), {});
#else
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "mate-calc",
                             "qalculate-gtk", "xcalc"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty()) {
            QProcess::startDetached(program, {});
            return;
        }
    }
#endif
}

void TFrmMain::WDExecute() { StartTool(QStringLiteral("TempTool")); }

void TFrmMain::JedxExecute() { StartTool(QStringLiteral("MoneyCaps")); }

void TFrmMain::HelpContents1Execute() {
    const QString help = metrivo::ProgramDir() + QStringLiteral("/HELP.TXT");
    if (QFileInfo::exists(help))
        QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void TFrmMain::Close1Execute() { close(); }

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

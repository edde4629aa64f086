#include "DesktopIntegration.h"

#include "DataLocation.h"
#include "Exceptions.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_WIN
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <string>
#endif

namespace metrivo::desktop {

namespace {

#ifdef Q_OS_WIN
// Throws the COM failure of step as the error the shortcut reports.
void CheckCom(HRESULT hr, const char *step) {
    if (FAILED(hr))
        throw EOleException(std::string(step) + ": " + std::to_string(hr));
}

void WriteShortcut(const QString &program) {
    IShellLinkW *link = nullptr;
    CheckCom(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void **>(&link)),
             "ShellLink");
    const QString folder =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QLatin1Char('\\');
    link->SetPath(reinterpret_cast<const wchar_t *>(program.utf16()));
    link->SetWorkingDirectory(reinterpret_cast<const wchar_t *>(folder.utf16()));
    IPersistFile *file = nullptr;
    HRESULT hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file));
    wchar_t desktop[MAX_PATH] = {};
    if (SUCCEEDED(hr))
        hr = SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
    if (SUCCEEDED(hr)) {
        const std::wstring path = std::wstring(desktop) + L"\\Metrivo.lnk";
        hr = file->Save(path.c_str(), FALSE);
    }
    if (file)
        file->Release();
    link->Release();
    CheckCom(hr, "Metrivo.lnk");
}
#else
// The escapes every string value of a desktop entry gets; a line break left as it is would
// end the value and start a key of the attacker's choosing.
QString DesktopStringValue(QString value) {
    return value.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"))
        .replace(QStringLiteral("\t"), QStringLiteral("\\t"))
        .replace(QStringLiteral("\r"), QStringLiteral("\\r"));
}

// A value of a desktop entry's Exec key: the program quoted, with the characters the
// format reserves inside quotes escaped and % doubled, then the string escapes.
QString DesktopExecValue(const QString &program) {
    QString quoted = program;
    for (const QString &ch :
         {QStringLiteral("\\"), QStringLiteral("\""), QStringLiteral("`"), QStringLiteral("$")})
        quoted.replace(ch, QStringLiteral("\\") + ch);
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return DesktopStringValue(QStringLiteral("\"") + quoted + QStringLiteral("\""));
}

[[noreturn]] void ThrowNotWritten(const QString &path, const QString &reason) {
    throw Exception(QStringLiteral("不能创建桌面快捷方式 %1：%2")
                        .arg(QDir::toNativeSeparators(path), reason)
                        .toStdString());
}

// The icon of the entry: the installed theme icon, or the picture beside a portable program.
QString IconValue() {
    const location::DataFiles files = location::Locate();
    if (files.layout == location::Layout::Installed)
        return QString::fromLatin1(kDesktopIconName);
    return DesktopStringValue(QDir(files.programDir).filePath(QStringLiteral("ConvDesk.png")));
}

void WriteShortcut(const QString &program) {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString path = desktop + QStringLiteral("/Metrivo.desktop");
    if (!QDir().mkpath(desktop))
        ThrowNotWritten(path, QStringLiteral("不能建立桌面文件夹"));
    // A link in the entry's place is replaced by a file of our own; its target is left
    // alone (QSaveFile would write through the link).
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        ThrowNotWritten(path, QStringLiteral("不能删除同名的链接"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ThrowNotWritten(path, file.errorString());
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Version=1.0\n"
                                         "Name=Metrivo\n"
                                         "Name[zh_CN]=Metrivo 单位换算\n"
                                         "Comment=Unit-conversion handbook\n"
                                         "Comment[zh_CN]=常用计量单位的换算手册\n"
                                         "Icon=%1\n"
                                         "Exec=%2\n"
                                         "Path=%3\n"
                                         "Terminal=false\n")
                              .arg(IconValue(), DesktopExecValue(program),
                                   DesktopStringValue(QCoreApplication::applicationDirPath()));
    file.write(entry.toUtf8());
    if (!file.commit())
        ThrowNotWritten(path, file.errorString());
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup |
                                    QFile::ExeOther);
}
#endif

} // namespace

void CreateDesktopShortcut() {
    WriteShortcut(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

void StartCalculator() {
#ifdef Q_OS_WIN
    WriteProfileStringW(L"SciCalc", L"layout", L"0");
    QProcess::startDetached(QStringLiteral("CALC.exe"), {});
#else
    for (const char *name :
         {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty()) {
            QProcess::startDetached(program, {});
            return;
        }
    }
#endif
}

void StartTool(const QString &name) {
    QString program = QDir(location::Locate().toolsDir).filePath(name);
#ifdef Q_OS_WIN
    program += QStringLiteral(".exe");
#endif
    // A tool that is not installed gives no message, as any missing program.
    QProcess::startDetached(program, {});
}

void OpenHelpFile() {
    const QString help = location::Locate().helpFile;
    if (QFileInfo::exists(help))
        QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

} // namespace metrivo::desktop

#include "DataLocation.h"

#include "ProgramDir.h"
#include "ReadOnlyLocation.h"
#include "ShippedMerge.h"
#include "UntDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace metrivo::location {

namespace {

const QString kDatabaseName = QString::fromLatin1(db::TDMMain::kDatabaseFileName);
const QString kFolderName = QStringLiteral("metrivo");

// The user's folder of the given kind for an application named "metrivo" without an
// organisation; the running program's own names are put back at once.
QString UserFolder(QStandardPaths::StandardLocation type) {
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(kFolderName);
    const QString folder = QStandardPaths::writableLocation(type);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
    return folder;
}

QString DatabaseName(const QString &file) {
    return QDir::toNativeSeparators(file);
}

} // namespace

QString UserDataFolder() {
    return UserFolder(QStandardPaths::AppDataLocation);
}

QString UserConfigFolder() {
    return UserFolder(QStandardPaths::AppConfigLocation);
}

DataFiles Locate(const QString &programDir) {
    DataFiles files;
    const QDir dir(programDir.isEmpty() ? ProgramDir() : programDir);
    files.programDir = dir.path();
    const ProgramFolder folder = InspectProgramFolder(dir.filesystemPath());
    const auto text = [](const std::filesystem::path &path) {
        return QString::fromStdString(path.string());
    };
    files.perUser = folder.perUser;
    files.shippedDatabase = text(folder.shippedDatabase);
    if (folder.installed) {
        files.layout = Layout::Installed;
        files.helpFile = QDir(text(folder.shareDir)).filePath(QStringLiteral("HELP.TXT"));
        files.toolsDir = dir.path();
    } else {
        files.layout = Layout::Portable;
        files.helpFile = dir.filePath(QStringLiteral("HELP.TXT"));
        files.toolsDir = dir.filePath(QStringLiteral("Tools"));
    }
    if (files.perUser) {
        // As UserCopyPath finds it for the Qt-free readers; the log goes beside the copy.
        QDir userFolder(UserDataFolder());
        if (CopyKeptInSubfolder(folder))
            userFolder.setPath(userFolder.filePath(QString::fromLatin1(kUserCopySubfolder)));
        files.database = userFolder.filePath(kDatabaseName);
        files.settingsFile = QDir(UserConfigFolder()).filePath(QStringLiteral("syscfg.ini"));
        files.errorLog = userFolder.filePath(QStringLiteral("Error.log"));
    } else {
        files.database = files.shippedDatabase;
        files.settingsFile = dir.filePath(QStringLiteral("syscfg.ini"));
        files.errorLog = dir.filePath(QStringLiteral("Error.log"));
    }
    return files;
}

Problem InspectDatabaseFile(const QString &file) {
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return Problem::Missing;
    if (info.isDir())
        return Problem::Folder;
    if (!info.isFile())
        return Problem::Missing; // a dangling link
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Problem::Unreadable;
    if (f.size() == 0)
        return Problem::Empty;
    // Every database file is a whole number of pages, and pages are multiples of 512.
    if (f.size() % 512 != 0)
        return Problem::Truncated;
    if (f.read(16) == QByteArray("SQLite format 3\0", 16))
        return Problem::Plaintext;
    return Problem::None;
}

Problem ClassifyOpenFailure(const QString &file, const std::string &engineMessage) {
    if (const Problem seen = InspectDatabaseFile(file); seen != Problem::None)
        return seen;
    const auto says = [&](const char *text) {
        return engineMessage.find(text) != std::string::npos;
    };
    if (says("file is encrypted or is not a database"))
        return Problem::NotDecryptable;
    if (says("no such table"))
        return Problem::NotUnitDatabase;
    if (says("unable to open") || says("readonly") || says("permission"))
        return Problem::Unreadable;
    return Problem::Damaged;
}

namespace {

// Copies the shipped database to the user's folder through a temporary file that is
// checked before it takes the copy's name, so that a failed copy leaves nothing behind.
Diagnosis MakeUserCopy(const DataFiles &files) {
    const Diagnosis shippedProblem{
        InspectDatabaseFile(files.shippedDatabase), files.shippedDatabase, false, {}};
    if (shippedProblem.problem == Problem::Folder)
        return {Problem::Missing, files.shippedDatabase, false, {}};
    if (shippedProblem.problem != Problem::None)
        return shippedProblem;

    const QString folder = QFileInfo(files.database).path();
    const QString part = files.database + QStringLiteral(".part");
    const auto failed = [&](const QString &reason) {
        QFile::remove(part);
        return Diagnosis{Problem::CopyFailed, files.database, true, reason};
    };
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("不能建立文件夹"));
    QFile::remove(part);
    QFile source(files.shippedDatabase);
    if (!source.copy(part))
        return failed(source.errorString());
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    try {
        db::OpenUnitDatabaseReadOnly(QFileInfo(part).filesystemAbsoluteFilePath());
    } catch (const std::exception &e) {
        QFile::remove(part);
        return {
            ClassifyOpenFailure(files.shippedDatabase, e.what()), files.shippedDatabase, false, {}};
    }
    // The copy records what it was offered from the start: a first upgrade check that fails
    // (the shipped file locked or unreadable) then cannot later bring back what the user
    // deleted or renamed in between. Keyed by the password, as the file's salt may be any.
    try {
        db::Connection copy(QFileInfo(part).filesystemAbsoluteFilePath(), db::TablePassword(),
                            db::Connection::Mode::OpenExisting);
        db::RecordOfferedNames(copy);
    } catch (const std::exception &e) {
        return failed(QString::fromStdString(e.what()));
    }
    if (!QFile::rename(part, files.database))
        return failed(QStringLiteral("不能改名为 Units.db"));
    return {};
}

} // namespace

Diagnosis PrepareDatabase(const DataFiles &files) {
    const QFileInfo working(files.database);
    if (files.perUser && !working.exists() && !working.isSymLink()) {
        const Diagnosis copied = MakeUserCopy(files);
        if (copied.problem != Problem::None)
            return copied;
    }
    Problem problem = InspectDatabaseFile(files.database);
    // A folder in the database's place beside the program is a missing database file.
    if (problem == Problem::Folder && !files.perUser)
        problem = Problem::Missing;
    return {problem, files.database, files.perUser, {}};
}

QString ProblemText(const Diagnosis &d) {
    const QString name = DatabaseName(d.file);
    QString what;
    switch (d.problem) {
    case Problem::None:
        return {};
    case Problem::Missing:
        return QString::fromUtf8(kDataMissingText);
    case Problem::Folder:
        what = QStringLiteral("数据文件“%1”是一个文件夹，不是数据库文件。");
        break;
    case Problem::Empty:
        what = QStringLiteral("数据文件“%1”是空文件（0 字节），其中没有任何单位数据。");
        break;
    case Problem::Truncated:
        what = QStringLiteral("数据文件“%1”不完整（文件被截断了），不能使用。");
        break;
    case Problem::Plaintext:
        what = QStringLiteral("数据文件“%1”是一个未加密的数据库，不是本软件的单位数据库。");
        break;
    case Problem::NotDecryptable:
        what = QStringLiteral("数据文件“%1”无法解密：它不是本软件的单位数据库，"
                              "或者是用其他密码加密的。");
        break;
    case Problem::Damaged:
        what = QStringLiteral("数据文件“%1”已损坏，不能读取。");
        break;
    case Problem::NotUnitDatabase:
        what = QStringLiteral("数据文件“%1”中没有单位数据表，不是本软件的单位数据库。");
        break;
    case Problem::Unreadable:
        what = QStringLiteral("数据文件“%1”不能打开：没有读写它的权限，或者它所在的文件夹"
                              "不能访问。");
        break;
    case Problem::CopyFailed:
        return QStringLiteral("不能建立您自己的数据文件“%1”（%2）。\n\n请检查这个文件夹是否"
                              "可以写入、磁盘是否已满，然后重新启动本软件。")
            .arg(name, d.detail);
    }
    const QString todo =
        d.userCopy
            ? QStringLiteral("\n\n请用备份的文件替换它；或者删除它，本软件下次启动时会从安装的"
                             "数据库重新建立您的数据文件（您自己添加或修改的单位将会丢失）。")
            : QStringLiteral("\n\n请用备份的文件替换它，或者重新安装本软件。");
    return what.arg(name) + todo + QStringLiteral("\n\n这个文件没有被修改。");
}

std::string UpgradeUserCopy(const DataFiles &files, db::Connection &copy, db::MergeResult *merged) {
    if (!files.perUser || InspectDatabaseFile(files.shippedDatabase) != Problem::None)
        return {};
    try {
        const auto shipped = db::OpenUnitDatabaseReadOnly(
            QFileInfo(files.shippedDatabase).filesystemAbsoluteFilePath());
        const db::MergeResult result = db::MergeShipped(copy, *shipped);
        if (merged)
            *merged = result;
        return {};
    } catch (const std::exception &e) {
        return e.what();
    }
}

} // namespace metrivo::location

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
#include <QStorageInfo>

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
    return InspectDatabasePath(QFileInfo(file).filesystemFilePath());
}

Problem ClassifyOpenFailure(const QString &file, const std::exception &error) {
    return ClassifyDatabaseFailure(QFileInfo(file).filesystemFilePath(), error);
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
        return {ClassifyOpenFailure(files.shippedDatabase, e), files.shippedDatabase, false, {}};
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

// Whether the disk that takes the user's copy has less room than the copy needs.
bool NoRoomForCopy(const DataFiles &files) {
    QString folder = QFileInfo(files.database).path();
    while (!QFileInfo::exists(folder) && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() < QFileInfo(files.shippedDatabase).size();
}

} // namespace

Diagnosis PrepareDatabase(const DataFiles &files) {
    const QFileInfo working(files.database);
    if (files.perUser && !working.exists() && !working.isSymLink()) {
        const Diagnosis copied = MakeUserCopy(files);
        if (copied.problem == Problem::CopyFailed && NoRoomForCopy(files))
            return {Problem::DiskFull, files.database, true, {}};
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
    return QString::fromStdString(ProblemMessage(d.problem, DatabaseName(d.file).toStdString(),
                                                 d.userCopy, d.detail.toStdString()));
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

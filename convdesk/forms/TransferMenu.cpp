/*
 * Runs the file menu's export, import, backup and restore on the data module's working connection.
 * Each Command half asks for a path through a non-native file dialog and hands it to its To/From
 * half, which calls the transfer code and reports the outcome in a message box. Only TransferError
 * is caught and shown as a warning; other exceptions leave these functions. Import and restore
 * return true only once the working database has been written, so the caller knows to reload.
 * Restore checks the file, asks for confirmation, keeps the replaced database, and then upgrades
 * the restored copy when it is the per-user database.
 */
#include "TransferMenu.h"

#include "DataLocation.h"
#include "DatabaseBackup.h"
#include "ImportUnits.h"
#include "UntDM.h"
#include "UntImport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QSaveFile>

#include <memory>

namespace metrivo::forms {

namespace {

namespace fs = std::filesystem;

// Text from the transfer and database code is taken as UTF-8 for display.
QString U(const std::string &text) {
    return QString::fromStdString(text);
}
fs::path PathOf(const QString &file) {
    return fs::path(file.toStdString());
}
// The ISO date stamps an exported catalogue and names the kept copy of a replaced database.
std::string Today() {
    return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

// Shows the exception's message as a warning; every caller returns right after it, so nothing
// further is done.
void Refuse(QWidget *parent, const QString &title, const std::exception &e) {
    QMessageBox::warning(parent, title, U(e.what()));
}

// The shipped database when the user works on a copy of it: the names it holds are not
// the user's.
std::unique_ptr<db::Connection> ShippedApart() {
    const location::DataFiles files = location::Locate();
    std::error_code error;
    // Gives nullptr when the user is not on a per-user copy, when no shipped file exists, or when
    // the working file is the shipped one. equivalent fills error instead of throwing and then
    // yields false, so a failed comparison still opens the shipped file.
    if (!files.perUser || !QFile::exists(files.shippedDatabase) ||
        fs::equivalent(PathOf(files.shippedDatabase),
                       transfer::DatabaseFileOf(db::DMMain->Database()), error))
        return nullptr;
    // A shipped database that fails to open also yields nullptr, so the export goes on without
    // shipped names rather than failing.
    try {
        return db::OpenUnitDatabaseReadOnly(PathOf(files.shippedDatabase));
    } catch (const std::exception &) {
        return nullptr;
    }
}

} // namespace

void ExportUnitsCommand(QWidget *parent, const QString &currentCategory) {
    const QStringList scopes = {QStringLiteral("我自己添加的单位"), QStringLiteral("全部单位"),
                                QStringLiteral("当前类别“%1”").arg(currentCategory)};
    // Stays false when the dialog is cancelled.
    bool chosen = false;
    const QString scope =
        QInputDialog::getItem(parent, QStringLiteral("导出单位"), QStringLiteral("导出哪些单位："),
                              scopes, 0, false, &chosen);
    if (!chosen)
        return;
    // The picked label's position chooses the scope: 0 (the user's own units) keeps a default
    // ExportScope, 1 exports all units, 2 the current category by its name.
    const qsizetype index = scopes.indexOf(scope);
    transfer::ExportScope what;
    if (index == 1)
        what.what = transfer::ExportScope::What::All;
    else if (index == 2)
        what = {transfer::ExportScope::What::Category, currentCategory.toStdString()};
    const QString file = QFileDialog::getSaveFileName(
        parent, QStringLiteral("导出单位"), QDir::home().filePath(QStringLiteral("单位.txt")),
        QStringLiteral("单位文件 (*.txt *.catalogue);;所有文件 (*)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    // An empty path means the save dialog was cancelled.
    if (!file.isEmpty())
        ExportUnitsTo(parent, file, what);
}

void ExportUnitsTo(QWidget *parent, const QString &file, const transfer::ExportScope &scope) {
    const QString title = QStringLiteral("导出单位");
    transfer::ExportResult result;
    try {
        // shipped lives to the end of the try block, so the possibly null pointer given to
        // ShippedNamesFor stays valid through the whole export.
        const auto shipped = ShippedApart();
        db::Connection &working = db::DMMain->Database();
        result = transfer::ExportCatalogue(db::ReadStoredCatalogue(working),
                                           transfer::ShippedNamesFor(working, shipped.get()), scope,
                                           Today());
    } catch (const transfer::TransferError &e) {
        return Refuse(parent, title, e);
    }
    // QSaveFile replaces the target only on commit, so a failed open or write leaves any existing
    // file as it was.
    QSaveFile out(file);
    const QByteArray bytes = QByteArray::fromStdString(result.text);
    // A short write counts as a failure too; the warning names the file with native separators and
    // Qt's error text.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return void(
            QMessageBox::warning(parent, title,
                                 QStringLiteral("不能写入文件 %1（%2）")
                                     .arg(QDir::toNativeSeparators(file), out.errorString())));
    // The mixed-list clause appears only when there are any, placed between the unit count and the
    // path.
    const QString lists = result.mixedLists > 0
                              ? QStringLiteral("和 %1 组混合单位").arg(result.mixedLists)
                              : QString();
    QString text = QStringLiteral("已导出 %1 个类别中的 %2 个单位%3到 %4。")
                       .arg(result.categories)
                       .arg(result.units)
                       .arg(lists, QDir::toNativeSeparators(file));
    // Each entry the export left out is reported on its own line.
    for (const auto &line : result.leftOut)
        text += QStringLiteral("\n未导出 ") + U(line);
    QMessageBox::information(parent, title, text);
}

bool ImportUnitsCommand(QWidget *parent) {
    const QString file =
        QFileDialog::getOpenFileName(parent, QStringLiteral("导入单位"), QDir::homePath(),
                                     QStringLiteral("单位文件 (*.txt *.catalogue);;所有文件 (*)"),
                                     nullptr, QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns false without touching the database.
    return !file.isEmpty() && ImportUnitsFrom(parent, file);
}

bool ImportUnitsFrom(QWidget *parent, const QString &file) {
    const QString title = QStringLiteral("导入单位");
    catalogue::Catalogue catalogue;
    try {
        QFile in(file);
        // An unreadable file becomes a TransferError so it takes the same warning path as a
        // malformed one.
        if (!in.open(QIODevice::ReadOnly))
            throw transfer::TransferError("不能读取文件 " + file.toStdString() + "（" +
                                          in.errorString().toStdString() + "）");
        catalogue = transfer::ReadImportFile(in.readAll().toStdString());
    } catch (const transfer::TransferError &e) {
        Refuse(parent, title, e);
        return false;
    }
    db::Connection &working = db::DMMain->Database();
    // The plan compares the file's catalogue with the stored one; with nothing to add and no
    // clashes, the user hears how many were identical and how many could not be imported, and
    // nothing is written.
    const auto plan = transfer::PlanImport(catalogue, db::ReadStoredCatalogue(working));
    if (plan.added == 0 && plan.clashes == 0) {
        QMessageBox::information(parent, title,
                                 QStringLiteral("没有需要导入的单位：%1 个单位已存在且定义相同%2。")
                                     .arg(plan.identical)
                                     .arg(plan.leftOut > 0
                                              ? QStringLiteral("，%1 个无法导入").arg(plan.leftOut)
                                              : QString()));
        return false;
    }
    TFrmImport dialog(QDir::toNativeSeparators(file), plan, parent);
    // Cancelling the dialog leaves the database as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Outside any try: a failure while writing the chosen units propagates to the caller.
    // ClashChoice::Keep is passed alongside the dialog's choices.
    const auto summary =
        transfer::ApplyImport(working, catalogue, dialog.Choices(), transfer::ClashChoice::Keep);
    QMessageBox::information(parent, title, U(summary.Text()));
    return true;
}

void BackupCommand(QWidget *parent) {
    // The suggested name carries today's date in yyyyMMdd form.
    const QString file = QFileDialog::getSaveFileName(
        parent, QStringLiteral("备份数据库"),
        QDir::home().filePath(QStringLiteral("Units-%1.db")
                                  .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))),
        QStringLiteral("单位数据库 (*.db);;所有文件 (*)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (!file.isEmpty())
        BackupTo(parent, file);
}

void BackupTo(QWidget *parent, const QString &file) {
    const QString title = QStringLiteral("备份数据库");
    try {
        transfer::BackupDatabase(db::DMMain->Database(), PathOf(file));
    } catch (const transfer::TransferError &e) {
        return Refuse(parent, title, e);
    }
    QMessageBox::information(
        parent, title,
        QStringLiteral("已将单位数据库备份到 %1。").arg(QDir::toNativeSeparators(file)));
}

bool RestoreCommand(QWidget *parent) {
    const QString file =
        QFileDialog::getOpenFileName(parent, QStringLiteral("恢复数据库"), QDir::homePath(),
                                     QStringLiteral("单位数据库 (*.db *.bak-*);;所有文件 (*)"),
                                     nullptr, QFileDialog::DontUseNativeDialog);
    return !file.isEmpty() && RestoreFrom(parent, file);
}

bool RestoreFrom(QWidget *parent, const QString &file) {
    const QString title = QStringLiteral("恢复数据库");
    db::Connection &working = db::DMMain->Database();
    // The working connection's file is both what the chosen file is checked against and what gets
    // replaced.
    const fs::path current = transfer::DatabaseFileOf(working);
    try {
        // The chosen file is checked before anything is asked or changed.
        transfer::CheckRestorable(PathOf(file), current);
    } catch (const transfer::TransferError &e) {
        Refuse(parent, title, e);
        return false;
    }
    // This kept name only appears in the question; the final message shows the name
    // RestoreDatabase returns.
    const QString kept = U(transfer::KeptFileName(current, Today()).string());
    // No is the default button, so pressing Enter declines.
    const auto answer = QMessageBox::question(
        parent, title,
        QStringLiteral(
            "用 %1 替换当前的单位数据库 %2 中的全部类别和单位？\n被替换的数据库将保存为 %3。")
            .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(U(current.string())),
                 QDir::toNativeSeparators(kept)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    fs::path keptFile;
    try {
        keptFile = transfer::RestoreDatabase(working, current, PathOf(file), Today());
    } catch (const transfer::TransferError &e) {
        Refuse(parent, title, e);
        return false;
    }
    // An older data version is brought up to the shipped one, as at every start.
    const location::DataFiles files = location::Locate();
    std::error_code error;
    db::MergeResult merged;
    QString note;
    // The upgrade runs only when the replaced file is the per-user database Locate reports; a
    // failed comparison counts as different and skips it.
    if (fs::equivalent(PathOf(files.database), current, error)) {
        const std::string failed = location::UpgradeUserCopy(files, working, &merged);
        // A non-empty string is the upgrade's error text, only noted in the message because the
        // restore itself has already succeeded.
        if (!failed.empty())
            note = QStringLiteral("\n未能并入新版本的单位数据（%1）").arg(U(failed));
        else if (merged.merged)
            note = u'\n' + U(merged.summary);
    }
    QMessageBox::information(parent, title,
                             QStringLiteral("已恢复 %1；原来的数据库保存在 %2。")
                                     .arg(QDir::toNativeSeparators(file),
                                          QDir::toNativeSeparators(U(keptFile.string()))) +
                                 note);
    return true;
}

} // namespace metrivo::forms

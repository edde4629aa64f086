/*
 * Tells why a unit database file cannot be used and words the message for the user.
 * InspectDatabasePath judges the file from the file system and its first bytes alone.
 * ClassifyDatabaseFailure asks it first and turns to the engine's failure kind only when the file
 * itself looks usable, so Damaged can only come from the engine. ProblemMessage joins a
 * description of the problem, with the file name put in, to advice that depends on whether the
 * file is the user's own copy.
 */
#include "DatabaseProblem.h"

#include <fstream>
#include <system_error>

namespace metrivo::location {

namespace {

// Only the first "%1" is replaced, and a text without one comes back unchanged: "a%1b" with "x"
// gives "axb".
std::string Replace(std::string text, const std::string &name) {
    const std::string::size_type at = text.find("%1");
    return at == std::string::npos ? text : text.replace(at, 2, name);
}

// What to do: only a broken copy of the user's own may be thrown away, since the program
// makes it again; an intact file is never to be deleted, whatever keeps it from use now.
const char *Advice(Problem problem, bool userCopy) {
    // Only the broken and foreign kinds depend on userCopy. Missing, CopyFailed and None never
    // reach here, because ProblemMessage returns before calling Advice. OpenFailed falls to the
    // default.
    switch (problem) {
    case Problem::Empty:
    case Problem::Truncated:
    case Problem::Damaged:
        return userCopy ? "请用备份的文件替换它；或者删除它，本软件下次启动时会从安装的数据库"
                          "重新建立您的数据文件（您自己添加或修改的单位将会丢失）。"
                        : "请用备份的文件替换它，或者重新安装本软件。";
    case Problem::Folder:
    case Problem::Plaintext:
    case Problem::NotDecryptable:
    case Problem::NotUnitDatabase:
        return userCopy ? "请用备份的文件替换它；或者把它移到别的文件夹（或者改名），本软件下次"
                          "启动时会从安装的数据库重新建立您的数据文件。"
                        : "请用备份的文件替换它，或者重新安装本软件。";
    case Problem::Unreadable:
        return "请检查这个文件和它所在文件夹的权限（或者请管理员处理），然后重新启动本软件。";
    case Problem::DiskFull:
        return "请在这个磁盘上腾出空间（例如清空回收站、把不需要的文件移到别处），然后重新"
               "启动本软件。";
    case Problem::IoError:
        return "请检查磁盘、移动硬盘或网络文件夹是否连接正常、能否读写，然后重新启动本软件。";
    case Problem::ReadOnly:
        return "请让这个文件、它所在的文件夹以及它旁边以 -journal、-wal、-shm 结尾的文件可以"
               "写入（或者请管理员处理），然后重新启动本软件。";
    case Problem::Locked:
        return "请关闭正在使用它的其他程序（例如另一个正在运行的 Metrivo），稍后重新启动本软件。";
    default:
        return "请稍后重新启动本软件；如果问题依旧，请把 Error.log 中的记录告诉软件提供商。";
    }
}

} // namespace

Problem InspectDatabasePath(const std::filesystem::path &file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error); // a dangling link: not found
    // With an error_code, a path that does not exist both sets the error and reports not_found.
    // This test must come before the error test, or a missing file would read as Unreadable.
    if (status.type() == std::filesystem::file_type::not_found)
        return Problem::Missing;
    if (error)
        return Problem::Unreadable; // a folder on the way that may not be entered
    if (std::filesystem::is_directory(status))
        return Problem::Folder;
    // Sockets, devices, pipes and other non-regular files are reported as Missing.
    if (!std::filesystem::is_regular_file(status))
        return Problem::Missing;
    // Opening the stream tests read permission before the size is asked for.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Problem::Unreadable;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return Problem::Unreadable;
    // A size of 1000 bytes ends as Truncated, while 4096 passes on to the header test.
    if (size == 0)
        return Problem::Empty;
    // Every database file is a whole number of pages, and pages are multiples of 512.
    if (size % 512 != 0)
        return Problem::Truncated;
    // The plain SQLite header is 16 bytes, its closing zero included. An encrypted file starts
    // otherwise and leaves as None, and only an actual open can tell more. A failed read also
    // gives None.
    char header[16] = {};
    if (in.read(header, sizeof header) &&
        std::string(header, 16) == std::string("SQLite format 3\0", 16))
        return Problem::Plaintext;
    return Problem::None;
}

Problem ClassifyDatabaseFailure(const std::filesystem::path &file, const std::exception &error) {
    // The file's own state wins over the engine's code. A file cut to 1000 bytes reports Truncated
    // even where the engine says the file is corrupt.
    if (const Problem seen = InspectDatabasePath(file); seen != Problem::None)
        return seen;
    switch (db::ClassifyEngineError(error)) {
    case db::EngineFailure::DiskFull:
        return Problem::DiskFull;
    case db::EngineFailure::IoError:
        return Problem::IoError;
    case db::EngineFailure::ReadOnly:
        return Problem::ReadOnly;
    case db::EngineFailure::Locked:
        return Problem::Locked;
    case db::EngineFailure::Corrupt:
        return Problem::Damaged;
    case db::EngineFailure::NotADatabase:
        return Problem::NotDecryptable;
    case db::EngineFailure::NotUnitDatabase:
        return Problem::NotUnitDatabase;
    case db::EngineFailure::CantOpen:
        return Problem::Unreadable;
    case db::EngineFailure::Other:
        break;
    }
    // Other, and any value outside the listed ones, becomes OpenFailed.
    return Problem::OpenFailed;
}

std::string ProblemMessage(Problem problem, const std::string &fileName, bool userCopy,
                           const std::string &detail) {
    std::string what;
    // None gives an empty text, and Missing gives the fixed presence message with no name or
    // advice. CopyFailed builds its own text around detail. Every other problem sets what and
    // shares the tail below.
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::Missing:
        return kDataMissingText;
    case Problem::CopyFailed:
        return Replace("不能建立您自己的数据文件“%1”（", fileName) + detail +
               "）。\n\n请检查这个文件夹是否可以写入、磁盘是否已满，然后重新启动本软件。";
    case Problem::Folder:
        what = "数据文件“%1”是一个文件夹，不是数据库文件。";
        break;
    case Problem::Empty:
        what = "数据文件“%1”是空文件（0 字节），其中没有任何单位数据。";
        break;
    case Problem::Truncated:
        what = "数据文件“%1”不完整（文件被截断了），不能使用。";
        break;
    case Problem::Plaintext:
        what = "数据文件“%1”是一个未加密的数据库，不是本软件的单位数据库。";
        break;
    case Problem::NotDecryptable:
        what = "数据文件“%1”无法解密：它不是本软件的单位数据库，或者是用其他密码加密的。";
        break;
    case Problem::Damaged:
        what = "数据文件“%1”已损坏，不能读取。";
        break;
    case Problem::NotUnitDatabase:
        what = "数据文件“%1”中没有单位数据表，不是本软件的单位数据库。";
        break;
    case Problem::Unreadable:
        what = "数据文件“%1”不能打开：没有读写它的权限，或者它所在的文件夹不能访问。";
        break;
    case Problem::DiskFull:
        what = "磁盘已满：数据文件“%1”所在的磁盘没有剩余空间，本软件不能写入。";
        break;
    case Problem::IoError:
        what = "读写数据文件“%1”时磁盘（或者文件系统）报告了读写错误。文件本身可能完好。";
        break;
    case Problem::ReadOnly:
        what = "数据文件“%1”不能写入：它是只读的，或者它所在的文件夹、它旁边的临时文件不能写入。";
        break;
    case Problem::Locked:
        what = "数据文件“%1”正被另一个程序锁定，暂时不能使用。";
        break;
    case Problem::OpenFailed:
        what = "数据文件“%1”不能打开：数据库引擎报告了一个错误。";
        break;
    }
    // Each described problem ends with advice and the statement that the file was not changed.
    return Replace(what, fileName) + "\n\n" + Advice(problem, userCopy) +
           "\n\n这个文件没有被修改。";
}

std::string ReadOnlyReason(db::ReadOnlyCause cause) {
    switch (cause) {
    case db::ReadOnlyCause::None:
        return {};
    case db::ReadOnlyCause::Requested:
        return "数据文件以只读方式打开。";
    case db::ReadOnlyCause::File:
        return "数据文件是只读的（没有写入它的权限）。";
    case db::ReadOnlyCause::Folder:
        return "数据文件所在的文件夹不能写入。";
    case db::ReadOnlyCause::Companion:
        return "数据文件旁边的 -wal 或 -shm 文件（旧版本留下的）不能写入。";
    }
    // Reached only for a cause outside the listed values.
    return {};
}

} // namespace metrivo::location

// Opening the unit database with the raw key computed at build time, and with the
// password for every other file.
#include "Statements.h"
#include "TestSupport.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fstream>

using namespace metrivo;
using namespace metrivo::db;

namespace {

constexpr const char *kNotADatabase = "file is encrypted or is not a database";

// Reads the first 16 bytes of the file, which is where SQLCipher keeps the salt of an encrypted
// database, and returns them as 32 lowercase hex digits. Comparing two files' results tells
// whether they share a salt. A file shorter than 16 bytes leaves the unread bytes as zero.
std::string HeaderHex(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char salt[16] = {};
    in.read(reinterpret_cast<char *>(salt), sizeof salt);
    // Each snprintf writes two hex digits and a NUL at offset 2*i, for example byte 0x0a gives
    // "0a". The last NUL lands at index 32, so 33 chars fit exactly.
    char hex[33] = {};
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", salt[i]);
    return hex;
}

// A unit database with one category, keyed with key as SQLCipher takes it.
void MakeDatabase(const std::filesystem::path &file, const std::string &key) {
    // The key goes through unchanged, so callers can pass either a password or an x'...' raw-key
    // literal (see WrongFilesAreRefusedOnBothPaths).
    Connection connection(file, key, Connection::Mode::CreateNew);
    connection.Execute("CREATE TABLE LB (LBID INTEGER PRIMARY KEY, LBMC, DW1, DW2)");
    // The data module opens only files that hold both tables of a unit database.
    connection.Execute("CREATE TABLE DW (DWID INTEGER PRIMARY KEY, DWMC, SSLBID, JBBZ, Jbdw, "
                       "DYJLDWID)");
    // One row, so a successful open through the data module reads back exactly one category name.
    connection.Execute("INSERT INTO LB (LBMC) VALUES ('长度')");
}

// Opens through TDMMain, which picks the key form itself, so a returned list shows that the data
// module's own path opened the file; a failed open throws out of here.
std::vector<std::string> CategoryNames(const std::filesystem::path &dataDir,
                                       const std::string &password) {
    TDMMain dm(dataDir, password);
    std::vector<std::string> names;
    for (const auto &row : ReadCategoryTable(dm))
        names.push_back(row.Name);
    return names;
}

// Passes only when TDMMain's constructor throws EDBEngineError whose message contains the
// not-a-database text. An open that succeeds is a failure, and any other exception type escapes
// and fails the test.
void ExpectRefused(const std::filesystem::path &dataDir, const std::string &password) {
    try {
        TDMMain dm(dataDir, password);
        ADD_FAILURE() << "opened a file keyed otherwise";
    } catch (const EDBEngineError &e) {
        EXPECT_NE(e.Message().find(kNotADatabase), std::string::npos) << e.Message();
    }
}

} // namespace

// The staged file is classed as Raw and read through the data module. Counting LB again over a
// password-keyed Connection shows that the raw key and SQLCipher's password derivation reach the
// same content.
TEST(TableKey, ShippedFileOpensWithTheRawKeyAndReadsAsWithThePassword) {
    test::TempDataDir dir;
    const auto file = TDMMain::DatabaseFile(dir.DataDir());
    ASSERT_EQ(ChooseKeyForm(file, TablePassword()), KeyForm::Raw);
    const auto names = CategoryNames(dir.DataDir(), TablePassword());
    ASSERT_FALSE(names.empty());

    // The same file through SQLCipher's own derivation from the password.
    Connection byPassword(file, TablePassword(), Connection::Mode::OpenExisting);
    Statement count(byPassword, "select count(*) from LB");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.ColumnInt(0), static_cast<long long>(names.size()));
}

// copy_file copies the bytes, so the copy keeps the staged header salt and is still classed Raw.
// It has no categories.
TEST(TableKey, CopyOfAnEmptyDatabaseKeepsTheSaltAndTheRawKey) {
    test::EmptyDataDir made;
    QTemporaryDir other;
    const std::filesystem::path copyDir = other.path().toStdString();
    std::filesystem::copy_file(TDMMain::DatabaseFile(made.DataDir()),
                               TDMMain::DatabaseFile(copyDir));
    EXPECT_EQ(HeaderHex(TDMMain::DatabaseFile(copyDir)),
              HeaderHex(TDMMain::DatabaseFile(test::StageDir() / "data")));
    EXPECT_EQ(ChooseKeyForm(TDMMain::DatabaseFile(copyDir), TablePassword()), KeyForm::Raw);
    EXPECT_TRUE(CategoryNames(copyDir, TablePassword()).empty());
}

// A database created here with the password gets a salt of its own, unlike the staged one. The key
// form then falls back to Password, and the data module still reads its single row.
TEST(TableKey, FileWithItsOwnSaltOpensWithThePassword) {
    QTemporaryDir tmp;
    const std::filesystem::path dataDir = tmp.path().toStdString();
    const auto file = TDMMain::DatabaseFile(dataDir);
    MakeDatabase(file, TablePassword()); // a random salt, as older builds made
    EXPECT_NE(HeaderHex(file), HeaderHex(TDMMain::DatabaseFile(test::StageDir() / "data")));
    EXPECT_EQ(ChooseKeyForm(file, TablePassword()), KeyForm::Password);
    EXPECT_EQ(CategoryNames(dataDir, TablePassword()), std::vector<std::string>{"长度"});
}

TEST(TableKey, WrongFilesAreRefusedOnBothPaths) {
    const std::string salt = HeaderHex(TDMMain::DatabaseFile(test::StageDir() / "data"));
    const struct {
        const char *what;
        std::string key;
        KeyForm form;
    } cases[] = {
        {"the build's salt under another key", "x'" + std::string(64, '7') + salt + "'",
         KeyForm::Raw},
        {"its own salt and another password", "not the password", KeyForm::Password},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const std::filesystem::path dataDir = tmp.path().toStdString();
        const auto file = TDMMain::DatabaseFile(dataDir);
        // The expected form differs between the two cases, yet both opens are refused. Choosing a
        // key form alone never lets a file keyed otherwise open.
        MakeDatabase(file, c.key);
        EXPECT_EQ(ChooseKeyForm(file, TablePassword()), c.form);
        ExpectRefused(dataDir, TablePassword());
    }
}

// On the shipped file a different password is classed Password, not Raw, so the raw key is used
// only with the table password, and the password path then fails.
TEST(TableKey, AnotherPasswordNeverTakesTheRawKey) {
    test::TempDataDir dir;
    EXPECT_EQ(ChooseKeyForm(TDMMain::DatabaseFile(dir.DataDir()), "not the password"),
              KeyForm::Password);
    ExpectRefused(dir.DataDir(), "not the password");
}

TEST(TableKey, SqlCipherShellOpensTheShippedFileWithThePassword) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty())
        GTEST_SKIP() << "the sqlcipher shell is not installed (scripts/setup.sh installs it)";
    test::TempDataDir dir;
    const auto expected = CategoryNames(dir.DataDir(), TablePassword()).size();

    std::string password = TablePassword();
    // Doubles every single quote so the password can sit inside an SQL string literal. For example
    // "a'b" becomes "a''b", and the next search starts at 3, past both quotes.
    for (std::size_t at = 0; (at = password.find('\'', at)) != std::string::npos; at += 2)
        password.insert(at, 1, '\'');
    const test::ProgramRun run = test::RunProgram(
        shell,
        {.arguments = {QString::fromStdString(TDMMain::DatabaseFile(dir.DataDir()).string())},
         .input = QByteArray::fromStdString("PRAGMA key = '" + password +
                                            "';\nselect count(*) from LB;\n"),
         .timeoutMs = 30000});
    // Stops if the shell did not end in time. The trimmed stdout must equal the category count
    // read through the data module, and stderr is printed on a mismatch.
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.out.trimmed().toStdString(), std::to_string(expected)) << run.err.toStdString();
}

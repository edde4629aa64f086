#include "UntDM.h"

#include "NumberText.h"
#include "UnitListIndex.h"

#include <fstream>

#if !defined(METRIVO_TABLE_PASSWORD) || !defined(METRIVO_TABLE_SALT) || !defined(METRIVO_TABLE_KEY)
#error "METRIVO_TABLE_PASSWORD, METRIVO_TABLE_SALT and METRIVO_TABLE_KEY must be set by the build"
#endif
static_assert(sizeof(METRIVO_TABLE_SALT) == 33, "the salt is 16 bytes as hex");
static_assert(sizeof(METRIVO_TABLE_KEY) == 65, "the key is 32 bytes as hex");

namespace metrivo::db {

TDMMain *DMMain = nullptr;

std::string TablePassword() {
    return METRIVO_TABLE_PASSWORD;
}

namespace {

// SQLCipher's raw key with its salt: the key the password yields for that salt, so that
// SQLCipher derives nothing. Never logged or shown.
std::string RawKeyText() {
    return "x'" METRIVO_TABLE_KEY METRIVO_TABLE_SALT "'";
}

// SQLCipher keeps a file's salt unencrypted in its first 16 bytes. Lower-case hex; empty
// when the file is shorter or cannot be read.
std::string FileSaltHex(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char salt[16] = {};
    if (!in.read(reinterpret_cast<char *>(salt), sizeof salt))
        return {};
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : salt) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string KeyText(const std::filesystem::path &file, const std::string &password) {
    return ChooseKeyForm(file, password) == KeyForm::Raw ? RawKeyText() : password;
}

std::unique_ptr<Connection> OpenDatabase(const std::filesystem::path &file,
                                         const std::string &password, TDMMain::Access access) {
    if (access == TDMMain::Access::ReadOnly)
        return std::make_unique<Connection>(file, KeyText(file, password),
                                            Connection::Mode::OpenReadOnly);
    auto connection =
        std::make_unique<Connection>(file, KeyText(file, password), Connection::Mode::OpenExisting);
    // Before anything is written: a damaged or foreign file is reported, never changed.
    VerifyUnitDatabase(*connection);
    // Readers never wait on a writer; a folder where WAL cannot be set up keeps the
    // file's own journal mode rather than failing.
    try {
        connection->Execute("PRAGMA journal_mode = WAL");
    } catch (const EDBEngineError &) {
    }
    AddUnitListIndexIfMissing(*connection);
    return connection;
}

} // namespace

KeyForm ChooseKeyForm(const std::filesystem::path &file, const std::string &password) {
    return password == TablePassword() && FileSaltHex(file) == METRIVO_TABLE_SALT
               ? KeyForm::Raw
               : KeyForm::Password;
}

void VerifyUnitDatabase(Connection &connection) {
    for (const char *table : {"LB", "DW"}) {
        Statement exists(connection,
                         "select count(*) from sqlite_master where type = 'table' and name = ?");
        exists.BindText(1, table);
        if (!exists.Step() || exists.ColumnInt(0) != 1)
            throw EDBEngineError(std::string("no such table: ") + table);
    }
}

std::unique_ptr<Connection> OpenUnitDatabaseReadOnly(const std::filesystem::path &file) {
    auto connection = std::make_unique<Connection>(file, KeyText(file, TablePassword()),
                                                   Connection::Mode::OpenReadOnly);
    VerifyUnitDatabase(*connection);
    return connection;
}

TDMMain::TDMMain(const std::filesystem::path &dataDir, Access access)
    : TDMMain(dataDir, TablePassword(), access) {}

TDMMain::TDMMain(const std::filesystem::path &dataDir, std::string password, Access access)
    : password_(std::move(password)),
      database_(OpenDatabase(DatabaseFile(dataDir), password_, access)), SharedQuery(*database_) {}

void CreateUnitDatabase(const std::filesystem::path &file, const std::string &password) {
    if (std::filesystem::exists(file))
        throw EDBEngineError("database file already exists: " + file.string());
    // With the table password the new file takes the build's salt and opens without
    // derivation; any other password gets a random salt as usual.
    Connection connection(file, password == TablePassword() ? RawKeyText() : password,
                          Connection::Mode::CreateNew);
    connection.Execute("CREATE TABLE LB ("
                       "LBID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "LBMC VARCHAR(50), DW1 VARCHAR(50), DW2 VARCHAR(50))");
    connection.Execute("CREATE TABLE DW ("
                       "DWID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "DWMC VARCHAR(50), SSLBID INTEGER, JBBZ DOUBLE, "
                       "Jbdw BOOLEAN, DYJLDWID INTEGER)");
    CreateUnitListIndex(connection);
}

// --- TQuery -------------------------------------------------------------------------

void TQuery::Close() {
    statement_.reset();
    eof_ = true;
}

void TQuery::SetSql(std::string sql) {
    Close();
    sql_ = std::move(sql);
    params_.clear();
}

void TQuery::Bind(std::string_view text) {
    params_.push_back({Param::Text, std::string(text)});
}

void TQuery::BindFloat(double value) {
    params_.push_back({Param::Float, {}, value});
}

void TQuery::BindInteger(long long value) {
    params_.push_back({Param::Integer, {}, 0, value});
}

void TQuery::Prepare() {
    statement_.reset();
    statement_ = std::make_unique<Statement>(connection_, sql_);
    for (std::size_t i = 0; i < params_.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        switch (params_[i].kind) {
        case Param::Text:
            statement_->BindText(index, params_[i].text);
            break;
        case Param::Float:
            statement_->BindDouble(index, params_[i].real);
            break;
        case Param::Integer:
            statement_->BindInt(index, params_[i].integer);
            break;
        }
    }
}

void TQuery::Open() {
    Prepare();
    eof_ = !statement_->Step();
}

void TQuery::Next() {
    if (!eof_)
        eof_ = !statement_->Step();
}

int TQuery::RecordCount() {
    int count = 0;
    for (; !eof_; Next())
        ++count;
    return count;
}

void TQuery::ExecSQL() {
    Prepare();
    statement_->Step();
    Close();
}

const Statement &TQuery::Row() const {
    if (!statement_ || eof_)
        throw EDatabaseError("Query: no current record");
    return *statement_;
}

int TQuery::FieldAsInteger(int column) const {
    return static_cast<int>(Row().ColumnInt(column));
}

std::string TQuery::FieldAsString(int column) const {
    return Row().ColumnText(column);
}

double TQuery::FieldAsFloat(int column) const {
    return Row().ColumnDouble(column);
}

std::optional<double> TQuery::FieldAsOptionalFloat(int column) const {
    const Statement &row = Row();
    if (row.IsNull(column))
        return std::nullopt;
    return row.ColumnDouble(column);
}

bool TQuery::FieldAsBoolean(int column) const {
    return Row().ColumnInt(column) != 0;
}

} // namespace metrivo::db

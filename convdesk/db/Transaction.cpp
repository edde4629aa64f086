#include "Transaction.h"

#include <sqlcipher/sqlite3.h>

#include <cassert>

namespace metrivo::db {

Transaction::Transaction(Connection &connection)
    : connection_(connection), nested_(sqlite3_get_autocommit(connection.Handle()) == 0) {
    // Savepoints of one name nest: RELEASE and ROLLBACK TO reach the innermost.
    connection_.Execute(nested_ ? "SAVEPOINT work" : "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (committed_)
        return;
    try {
        if (nested_) {
            connection_.Execute("ROLLBACK TO work");
            connection_.Execute("RELEASE work");
        } else {
            connection_.Execute("ROLLBACK");
        }
    } catch (...) {
        // The engine has rolled back already when the failure ended the transaction.
    }
}

void Transaction::Commit() {
    assert(!committed_);
    connection_.Execute(nested_ ? "RELEASE work" : "COMMIT");
    committed_ = true;
}

} // namespace metrivo::db

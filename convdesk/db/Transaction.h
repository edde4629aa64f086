#pragma once
// One unit of work on a connection: every statement run between its start and Commit()
// lands, or none does.
//
// Who opens one: the command that writes more than one statement (the maintenance commands
// of Maintenance.h, the shipped merge). The statement functions
// (Statements.h, AliasStatements.h, ExactFactors.h, Schema.h ...) never open one: they join
// the caller's, or, called outside any, each commits by itself.
//
//   Transaction transaction(connection);
//   ... statements ...
//   transaction.Commit(); // leaving before this (an exception) rolls everything back
//
// Outside any transaction it begins one that takes the write lock at once (BEGIN
// IMMEDIATE, under the connection's lock retry rule) rather than failing half-way through.
// Inside a caller's it is a savepoint, so commands nest: an inner one that fails undoes its
// own statements; the caller decides about the rest.

#include "SqlCipher.h"

namespace metrivo::db {

class Transaction {
public:
    // Throws EDBEngineError when the transaction cannot begin (the lock is held elsewhere,
    // the file is read-only ...); nothing has changed then.
    explicit Transaction(Connection &connection);
    // Rolls back unless committed; never throws.
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Makes the work permanent (or, nested, part of the caller's). Throws EDBEngineError when
    // the engine cannot commit; the destructor then rolls back.
    void Commit();

private:
    Connection &connection_;
    bool nested_ = false;
    bool committed_ = false;
};

} // namespace metrivo::db

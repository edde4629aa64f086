#pragma once
// The mixed lists of the unit database: table DWHH, one row per unit of a list (schema in
// the header of units.catalogue), and in a user's copy table HHJL of the shipped lists
// already offered to it. One function per statement on a Connection; names and ids are
// bound. Engine failures propagate as EDBEngineError. A database without DWHH has no lists.

#include "SqlCipher.h"

#include <string>
#include <vector>

namespace metrivo::db {

struct StoredMixedList {
    int Id = 0;               // HHID
    int CategoryId = 0;       // LBID
    std::vector<int> UnitIds; // largest first
};

// A stored list by names, as the command line lists them and the upgrade compares them.
struct NamedMixedList {
    std::string Category;
    std::vector<std::string> Units; // largest first
};

// Creates DWHH and HHJL unless present; the build and the upgrade both come through here.
void CreateMixedListTables(Connection &connection);

// Whether the database holds DWHH: a schema look-up, no statement.
bool HasMixedListTable(Connection &connection);

// Appends a list of a category (unitIds largest first, at least two, checked by the caller)
// and returns its HHID: one more than the largest there is. Runs inside the caller's
// transaction when there is one.
int InsertMixedList(Connection &connection, int categoryId, const std::vector<int> &unitIds);

// What the maintenance window does: appends the list in one transaction, making the tables
// first in a database that lacks them; a failure leaves the database as it was. Returns the
// new HHID.
int AddMixedList(Connection &connection, int categoryId, const std::vector<int> &unitIds);

// The lists of a category in HHID order; empty without DWHH or lists.
std::vector<StoredMixedList> SelectMixedLists(Connection &connection, int categoryId);

// Every list of the database by category and unit names, in the order of the categories
// (LBID) and then HHID; a list one of whose units is gone is left out.
std::vector<NamedMixedList> SelectNamedMixedLists(Connection &connection);

// Records a list as offered (HHJL). The build records every list it writes, so that a copy
// made from the shipped file counts them as offered and a later upgrade never brings back
// one the user deleted.
void RecordOfferedMixedList(Connection &connection, const std::string &category,
                            const std::vector<std::string> &units);

// Deletes one list.
void DeleteMixedList(Connection &connection, int listId);

// Deletes every list that holds the unit (a list without one of its units would read
// another amount), or every list of a category; nothing without DWHH.
void DeleteMixedListsOfUnit(Connection &connection, int unitId);
void DeleteMixedListsOfCategory(Connection &connection, int categoryId);

// The upgrade of a user's copy, inside the merge's transaction: every shipped list not yet
// offered to the copy is offered now and added where the copy's category of that name holds
// all its units by name, in decreasing size, and has no list of those units already. A list
// whose units are missing is recorded as offered all the same. The user's lists and units
// are never changed. Returns how many lists were added.
int MergeShippedMixedLists(Connection &copy, Connection &shipped);

} // namespace metrivo::db

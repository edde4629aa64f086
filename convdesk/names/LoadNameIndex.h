#pragma once
// The name index of everything in a unit database: its units with their categories, its
// categories and the aliases of table DWBM (none when the table is absent).

#include "NameIndex.h"
#include "UntDM.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>

namespace metrivo::names {

// Reads the tables through the shared query. Engine failures propagate as EDBEngineError.
std::unique_ptr<NameIndex> LoadNameIndex(db::TDMMain &dm);

// The index of the data module's database as it is now, shared by every window that
// searches: read at the first call and again only once the database has changed (a write
// through this connection, a commit through another, a backup restored into it), or after
// ForgetSharedNameIndex.
// Reading a large database takes seconds; asking again costs two small statements.
// Engine failures propagate as EDBEngineError and leave the last index in place.
std::shared_ptr<const NameIndex> SharedNameIndex(db::TDMMain &dm);

// The next SharedNameIndex reads the database again (a preparation under way is stopped).
void ForgetSharedNameIndex();

// Reads the names of the data module's database on a worker thread, through a connection of
// its own (read-only, the same file, the table password), so that the first SharedNameIndex
// finds them read: it takes that index when the database is still in the state it was in
// here, waiting for the worker if it is still reading, and reads afresh otherwise. Nothing
// is prepared while the connection is inside a transaction (its rows not yet committed would
// be missing from the worker's read). Never throws: a failure on the worker just leaves no
// prepared index, and the search reads (and reports) as before. The worker also reads the
// pinyin and sorts the names, so that the first search pays for neither. A preparation
// already under way for the same state goes on. `whenOver` is called on the worker once it
// has finished (read, failed or stopped), to tell another thread to ask for the index now;
// it must not touch that thread's objects itself. On the main thread only.
void PrepareSharedNameIndex(db::TDMMain &dm, std::function<void()> whenOver = {}) noexcept;

// Whether the data module's names are few enough (unit ids below `quick`) to be read where
// they are asked for, in less time than a worker takes to start and report back.
bool NamesAreQuickToRead(db::TDMMain &dm, long long quick = 20000);

// Whether a worker is still reading: SharedNameIndex would wait for it.
bool IsPreparingSharedNameIndex() noexcept;

// Waits until a preparation under way has its index read (or has failed), for a caller
// that must know it is there before asking: the benchmarks and tests.
void WaitForPreparedNameIndex() noexcept;

// Stops a preparation under way and waits for its thread; what it read is dropped. The
// read checks the stop between a few thousand engine steps, so this returns at once.
void StopPreparingSharedNameIndex() noexcept;

// The worker's read: the index of the unit database file, keyed as the data module keys a
// file with the table password, read in one read transaction (a snapshot). Null when `stop`
// was requested before the index was built. Engine failures propagate as EDBEngineError.
std::unique_ptr<NameIndex> ReadNameIndexSnapshot(const std::filesystem::path &file,
                                                 std::stop_token stop);

} // namespace metrivo::names

// Statements on the event databases ("lottery.db", "Solts.db"): prepared, with every value
// bound rather than written into the SQL text, and every failure logged as one
// "SQL error" line; their opening with the damaged-file check. Depends on SQLite, the engine's
// log and file utilities, and the save files' keep-aside rule.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace eventdb {

// Opens the event database `name` of the writable directory, creating the tables of
// `schema` (CREATE TABLE IF NOT EXISTS statements naming `tables`) and preparing `probes`
// (queries that name every column the game uses). A file that is not a database, fails
// its integrity check, is empty, lacks one of the tables or has tables of another shape is
// kept aside as "<name>.bad-YYYYMMDD" (logged) and made anew; `rebuilt` is then true, and
// also when there was no file: the stored rows are gone and must be downloaded again.
// Null (logged) when the file cannot be opened for other reasons (permissions, I/O), or
// is damaged and cannot be moved: such a file is never written over.
sqlite3* openChecked(const std::string& name, const std::vector<const char*>& tables,
                     const std::vector<const char*>& schema, const std::vector<const char*>& probes, bool& rebuilt);

// Runs one statement with these integers bound to its parameters in order; false (and
// the logged line) on any error, or without a database.
bool exec(sqlite3* db, const char* sql, const std::vector<long long>& values);

// Runs a query and hands each result row to `row`; false (and the logged line) on any
// error, after which the caller should drop what it collected.
bool query(sqlite3* db, const char* sql, const std::vector<long long>& values,
           const std::function<void(sqlite3_stmt*)>& row);

// Runs `body` inside one transaction: committed when it returns true, rolled back
// otherwise, so that a failed replacement leaves the rows that were there.
bool inTransaction(sqlite3* db, const std::function<bool()>& body);

}  // namespace eventdb

// Statements on the event databases ("lottery.db", "Solts.db"): prepared, with every value
// bound rather than written into the SQL text, and every failure logged as one
// "SQL error" line. Depends on SQLite and the engine's log.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <vector>

namespace eventdb {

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

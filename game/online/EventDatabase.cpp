/*
 * Runs single SQL statements with integer parameters on a connection that the caller opens and
 * passes in. exec and query both obtain their statement from prepare, which returns it ready to
 * step or null, and they finalize it before returning. inTransaction is built on exec, so a
 * failing BEGIN, COMMIT or ROLLBACK is logged like any other statement.
 */
#include "game/online/EventDatabase.h"

#include "engine/base/Log.h"

namespace eventdb {

namespace {

// Prepares `sql` and binds `values`; logs and returns null on failure.
sqlite3_stmt* prepare(sqlite3* db, const char* sql, const std::vector<long long>& values) {
    if (!db) {
        engine::log("SQL error: %s\nsql:%s", "no database", sql);
        return nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < values.size(); ++i) {
        // SQLite numbers parameters from 1, so values[0] goes to the first question mark.
        ok = sqlite3_bind_int64(stmt, static_cast<int>(i + 1), values[i]) == SQLITE_OK;
    }
    if (ok) return stmt;
    engine::log("SQL error: %s\nsql:%s", sqlite3_errmsg(db), sql);
    sqlite3_finalize(stmt);
    return nullptr;
}

}  // namespace

bool exec(sqlite3* db, const char* sql, const std::vector<long long>& values) {
    sqlite3_stmt* stmt = prepare(db, sql, values);
    if (!stmt) return false;
    // A statement that yields a row counts as failed here; those belong in query.
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) engine::log("SQL error: %s\nsql:%s", sqlite3_errmsg(db), sql);
    sqlite3_finalize(stmt);
    return ok;
}

bool query(sqlite3* db, const char* sql, const std::vector<long long>& values,
           const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* stmt = prepare(db, sql, values);
    if (!stmt) return false;
    int step = SQLITE_DONE;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
    const bool ok = step == SQLITE_DONE;
    if (!ok) engine::log("SQL error: %s\nsql:%s", sqlite3_errmsg(db), sql);
    sqlite3_finalize(stmt);
    return ok;
}

bool inTransaction(sqlite3* db, const std::function<bool()>& body) {
    if (!exec(db, "BEGIN;", {})) return false;
    // A failed COMMIT also falls through to the rollback, so the connection is not left inside the
    // transaction.
    if (body() && exec(db, "COMMIT;", {})) return true;
    exec(db, "ROLLBACK;", {});
    return false;
}

}  // namespace eventdb

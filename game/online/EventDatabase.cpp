/*
 * Opens SQLite event databases and runs prepared statements on them. openChecked has tryOpen judge
 * the file; damage moves the file aside and leads to one fresh attempt, while other failures leave
 * it in place and yield null. The handle it returns belongs to the caller, who passes it to exec,
 * query and inTransaction. The first two get their statement from prepare, which also turns a null
 * handle into a logged failure, so a database that did not open needs no separate check.
 */
#include "game/online/EventDatabase.h"

#include <sys/stat.h>

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/persistence/SaveFiles.h"

namespace eventdb {

namespace {

// Damaged lets openChecked replace the file; Failed covers causes such as a lock or missing
// permission, where the stored rows may still be good.
enum class Verdict { Ok, Damaged, Failed };

bool isDamageCode(int code) {
    // Extended result codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff gives 11, SQLITE_CORRUPT.
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Runs one statement to its end; SQLITE_OK or the failing code.
int runToEnd(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Keeps the first row's text; later rows are stepped through but dropped.
        if (first && firstText) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstText = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// False has two meanings, told apart by rc: SQLITE_OK means the table is missing, any other code
// that the lookup itself failed.
bool hasTable(sqlite3* db, const char* table, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return false;
    sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
    const int step = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    rc = step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
    return step == SQLITE_ROW;
}

// One attempt at opening `path` as a usable event database; `db` is open only for Ok.
Verdict tryOpen(const std::string& path, bool existed, const std::vector<const char*>& tables,
                const std::vector<const char*>& schema, const std::vector<const char*>& probes, sqlite3*& db,
                std::string& why) {
    db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, Verdict verdict) {
        // The message must be read before the close, as it belongs to the handle. A reason already
        // in `why` wins over SQLite's text.
        if (why.empty()) why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        db = nullptr;
        return verdict;
    };
    auto failWith = [&](int code) { return fail(code, isDamageCode(code) ? Verdict::Damaged : Verdict::Failed); };
    if (rc != SQLITE_OK) return failWith(rc);
    // Waits up to about 50 ms for another connection's lock. After that SQLITE_BUSY counts as
    // Failed, so a locked file is not moved aside.
    sqlite3_busy_timeout(db, 50);
    // A file that opens can still be damaged inside; SQLite reads it only when asked.
    std::string verdict;
    if ((rc = runToEnd(db, "PRAGMA quick_check", &verdict)) != SQLITE_OK) return failWith(rc);
    // Damage can also arrive as a normal result row: a sound file answers with the single text
    // "ok".
    if (verdict != "ok") {
        why = "integrity check: " + verdict;
        return fail(SQLITE_CORRUPT, Verdict::Damaged);
    }
    // Must come before the schema runs: CREATE TABLE IF NOT EXISTS would put an empty table in
    // place of a lost one and hide that the rows are gone.
    if (existed) {
        for (const char* table : tables) {
            if (hasTable(db, table, rc)) continue;
            if (rc != SQLITE_OK) return failWith(rc);
            why = std::string("it has no table ") + table;
            return fail(SQLITE_CORRUPT, Verdict::Damaged);
        }
    }
    for (const char* sql : schema) {
        if ((rc = runToEnd(db, sql)) != SQLITE_OK) return failWith(rc);
    }
    // The game's statements name every column it uses; a table of another shape fails here.
    for (const char* sql : probes) {
        sqlite3_stmt* stmt = nullptr;
        // Preparing is enough to resolve the table and column names; the probe is not stepped, so
        // no rows are read.
        rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        if (rc == SQLITE_OK) continue;
        // An unknown column gives SQLITE_ERROR, which means another shape here. Other codes, such
        // as a lock, are sorted by failWith.
        if ((rc & 0xff) != SQLITE_ERROR) return failWith(rc);
        why = std::string("its tables have another shape (") + sqlite3_errmsg(db) + ")";
        return fail(SQLITE_CORRUPT, Verdict::Damaged);
    }
    return Verdict::Ok;
}

bool pathExists(const std::string& path, long long* size = nullptr) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    if (size) *size = static_cast<long long>(st.st_size);
    return true;
}

// Prepares `sql` and binds `values`; logs and returns null on failure.
sqlite3_stmt* prepare(sqlite3* db, const char* sql, const std::vector<long long>& values) {
    if (!db) {
        engine::log("SQL error: %s\nsql:%s", "no database", sql);
        return nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < values.size(); ++i) {
        // SQLite numbers parameters from 1, so values[0] goes to the first one. More values than
        // parameters makes the bind fail; parameters left without a value stay NULL.
        ok = sqlite3_bind_int64(stmt, static_cast<int>(i + 1), values[i]) == SQLITE_OK;
    }
    if (ok) return stmt;
    engine::log("SQL error: %s\nsql:%s", sqlite3_errmsg(db), sql);
    sqlite3_finalize(stmt);
    return nullptr;
}

}  // namespace

sqlite3* openChecked(const std::string& name, const std::vector<const char*>& tables,
                     const std::vector<const char*>& schema, const std::vector<const char*>& probes, bool& rebuilt) {
    rebuilt = false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->writablePathFor(name);
    if (path.empty()) {
        engine::log("SQL error: %s\nsql:%s", "cannot open", name.c_str());
        return nullptr;
    }
    long long size = 0;
    const bool existed = pathExists(path, &size);
    std::string why;
    sqlite3* db = nullptr;
    // A file of no bytes holds no tables: what the game stored there is gone.
    Verdict verdict = existed && size == 0 ? (why = "is empty", Verdict::Damaged)
                                           : tryOpen(path, existed, tables, schema, probes, db, why);
    if (verdict == Verdict::Damaged) {
        // A reason starting with "is " is used whole ("is empty"); others are wrapped, as in "is
        // damaged (it has no table LOTTERY)".
        const std::string aside = save::keepAside(name, why.rfind("is ", 0) == 0 ? why : "is damaged (" + why + ")");
        if (aside.empty()) return nullptr;  // logged; a file that cannot be moved is not written over
        // The journal files belong to the damaged file; a new database must not replay them.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            const std::string from = path + suffix;
            if (pathExists(from) && std::rename(from.c_str(), files->writablePathFor(aside + suffix).c_str()) != 0)
                std::remove(from.c_str());
        }
        // tryOpen keeps a reason that is already set, so the old one would mask a failure of the
        // second attempt.
        why.clear();
        verdict = tryOpen(path, false, tables, schema, probes, db, why);
        rebuilt = verdict == Verdict::Ok;
    } else if (verdict == Verdict::Ok && !existed) {
        // A newly created file has no rows either, so the caller must treat its stored version as
        // void.
        rebuilt = true;
    }
    if (verdict != Verdict::Ok) {
        engine::log("SQL error: %s\nsql:%s", why.c_str(), path.c_str());
        return nullptr;
    }
    return db;
}

// Success means the statement ran to its end, not that it changed something: an UPDATE matching no
// row also returns true.
bool exec(sqlite3* db, const char* sql, const std::vector<long long>& values) {
    sqlite3_stmt* stmt = prepare(db, sql, values);
    if (!stmt) return false;
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) engine::log("SQL error: %s\nsql:%s", sqlite3_errmsg(db), sql);
    sqlite3_finalize(stmt);
    return ok;
}

// Rows are handed over as they are stepped, so some may have reached `row` before an error. The
// statement is finalized here and must not be kept by the callback.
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

// SQLite does not nest BEGIN, so a call inside an open transaction returns false without running
// `body`.
bool inTransaction(sqlite3* db, const std::function<bool()>& body) {
    if (!exec(db, "BEGIN;", {})) return false;
    // A failed COMMIT takes the same path as a failed body: roll back and return false.
    if (body() && exec(db, "COMMIT;", {})) return true;
    exec(db, "ROLLBACK;", {});
    return false;
}

}  // namespace eventdb

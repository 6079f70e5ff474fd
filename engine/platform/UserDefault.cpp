#include "engine/platform/UserDefault.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/BackgroundWriter.h"
#include "engine/platform/FileUtils.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

namespace engine {
namespace {

std::mutex g_instanceMutex;
std::unique_ptr<UserDefault> g_instance;

const char* kTag = "settings";
std::once_flag g_frameHook;

// Opening happens once at start-up and may wait for another program a while; a flush runs
// inside a frame and must not.
constexpr int kOpenBusyTimeoutMs = 2000;
constexpr int kFlushBusyTimeoutMs = 1;
// Frames between two tries of a write that found the store locked.
constexpr int kRetryFrames = 30;
// Pages in the write-ahead log that start a checkpoint on the writer thread (SQLite's own
// automatic checkpoint starts at the same size, inside the commit that reaches it).
constexpr int kCheckpointPages = 1000;

bool isBusyCode(int code) {
    code &= 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Same type and same bits (0.0 and -0.0 differ, a NaN equals itself).
template <class V>
bool sameValue(const V& a, const V& b) {
    if (a.index() != b.index()) return false;
    if (auto f = std::get_if<float>(&a)) return std::memcmp(f, std::get_if<float>(&b), sizeof(float)) == 0;
    if (auto d = std::get_if<double>(&a)) return std::memcmp(d, std::get_if<double>(&b), sizeof(double)) == 0;
    return a == b;
}

bool isDamageCode(int code) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

long long fileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// A path as an SQLite URI: the characters a URI gives a meaning are escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%') uri += "%25";
        else if (c == '?') uri += "%3f";
        else if (c == '#') uri += "%23";
        else uri += c;
    }
    return uri + "?" + query;
}

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    out << in.rdbuf();
    out.flush();
    return static_cast<bool>(out) && !in.bad();
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        g_instance.reset(new UserDefault());
        g_instance->open(FileUtils::getInstance()->getWritablePath() + "settings.db");
    }
    UserDefault* store = g_instance.get();
    ensureFrameHook();
    return store;
}

void UserDefault::ensureFrameHook() {
    // One hook for the process (the Director keeps hooks across its reset); it serves
    // whichever store exists at that frame.
    std::call_once(g_frameHook, [] {
        Director::getInstance()->addFrameHook([] {
            UserDefault* store;
            {
                std::lock_guard<std::mutex> lock(g_instanceMutex);
                store = g_instance.get();
            }
            if (store) store->retryPendingWrite();
        });
    });
}

void UserDefault::retryPendingWrite() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!busyPending_ || --framesToRetry_ > 0) return;
    writeChanges(false);
}

void UserDefault::resetInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance.reset();
}

UserDefault::~UserDefault() {
    // The writer's connection goes first, after any checkpoint still queued (none was ever
    // queued for most short runs and tests: nothing to wait for then).
    if (checkpointUsed_) {
        BackgroundWriter::instance().post(path_, [this] { closeCheckpointDb(); });
        BackgroundWriter::instance().drain();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The process is ending, not drawing a frame: this last write may wait for a lock, and
    // the checkpoint of the last close may sync the disk.
    if (db_) {
        sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
        if (!readOnly_) sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    if ((db_ || readOnly_) && !dirty_.empty()) writeChanges(false);
    closeDb();
}

int UserDefault::onCommit(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<UserDefault*>(self);
    if (pages >= kCheckpointPages && !store->checkpointQueued_.exchange(true)) {
        store->checkpointUsed_ = true;
        const std::string path = store->path_;
        const int generation = store->generation_;
        BackgroundWriter::instance().post(path, [store, path, generation] {
            store->checkpointQueued_ = false;
            store->checkpoint(path, generation);
        });
    }
    return SQLITE_OK;
}

void UserDefault::checkpoint(const std::string& path, int generation) {
    // A store opened anew (moved aside, reopened for writing) gets a connection of its own.
    if (checkpointDb_ && checkpointGeneration_ != generation) closeCheckpointDb();
    if (!checkpointDb_) {
        if (sqlite3_open_v2(path.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            BackgroundWriter::say(LogLevel::Warn, kTag, "cannot open %s for its checkpoint: %s", path.c_str(),
                                  checkpointDb_ ? sqlite3_errmsg(checkpointDb_) : "no memory");
            closeCheckpointDb();
            return;
        }
        checkpointGeneration_ = generation;
        // Off the game's thread a checkpoint may wait for the disk and for a lock.
        sqlite3_busy_timeout(checkpointDb_, kOpenBusyTimeoutMs);
        sqlite3_exec(checkpointDb_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    // PASSIVE: copies what no reader needs, syncing the log before and the database after,
    // and never holds up the game's commits.
    const int rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Said once per store: the log only grows meanwhile, and the next commits try again.
    if (rc != SQLITE_OK && !isBusyCode(rc) && checkpointFailLogged_ != generation) {
        checkpointFailLogged_ = generation;
        BackgroundWriter::say(LogLevel::Warn, kTag, "the checkpoint of %s failed: %s", path.c_str(), sqlite3_errmsg(checkpointDb_));
    }
}

void UserDefault::closeCheckpointDb() {
    if (checkpointDb_) sqlite3_close_v2(checkpointDb_);
    checkpointDb_ = nullptr;
}

int UserDefault::prepareStatements() {
    // Prepared once per open database: a flush then only binds and steps.
    struct Wanted {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Wanted wanted[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&upsert_, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)"},
        {&remove_, "DELETE FROM settings WHERE key = ?1"},
    };
    for (const Wanted& w : wanted) {
        if (*w.stmt) continue;
        int rc = sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

int UserDefault::stepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    // Bound texts point into our own strings: release them before those can change.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

void UserDefault::finalizeStatements() {
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &upsert_, &remove_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

void UserDefault::closeDb() {
    finalizeStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

UserDefault::OpenResult UserDefault::tryOpen(const std::string& path, std::string& error, bool readOnly) {
    values_.clear();
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX |
                      (path.rfind("file:", 0) == 0 ? SQLITE_OPEN_URI : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    auto fail = [&](int code) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        closeDb();
        values_.clear();
        return isDamageCode(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    // SQLite opens a write-protected file read-only without saying so.
    if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is write-protected";
        closeDb();
        return OpenResult::Failed;
    }

    // In WAL mode a commit is complete once its frames are written to the log file; the
    // kernel keeps them when the process dies, so no fsync per commit still keeps every
    // flushed value across a killed process. Only a power cut or a kernel crash can take
    // back the last commits, never damage the file. FULL would sync the disk on every flush,
    // which a flush inside a frame cannot afford. The syncs that keep the file whole (before
    // and after a checkpoint, at NORMAL) are the writer thread's: its own connection runs the
    // checkpoints, so this one, the game thread's, never checkpoints (no automatic
    // checkpoint) and never syncs (OFF: its commits and the log's restarts are plain writes;
    // the close at the end of a run goes back to NORMAL first).
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=OFF;"
        "PRAGMA wal_autocheckpoint=0;";

    // A file that opens can still be damaged inside; check before trusting it.
    sqlite3_stmt* check = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW && sqlite3_column_text(check, 0))
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    if (verdict != "ok") {
        error = "integrity check: " + verdict;
        closeDb();
        return OpenResult::Damaged;
    }

    // A new, empty file holds nothing yet: it is made (its header, the log, the table)
    // without waiting for the disk, where syncing them cost a new player's first start ten
    // waits on the disk, 20-60 ms of the launch on a shared one. A power cut just then can
    // only leave a file that the next start finds damaged and makes anew, losing nothing;
    // from then on the setup below applies, as to any sound file.
    bool switched = false;
    if (!readOnly) {
        sqlite3_stmt* pages = nullptr;
        if ((rc = sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &pages, nullptr)) != SQLITE_OK) return fail(rc);
        const bool empty = sqlite3_step(pages) == SQLITE_ROW && sqlite3_column_int64(pages, 0) == 0;
        sqlite3_finalize(pages);
        if (empty) {
            const char* creation =
                "PRAGMA synchronous=OFF;"
                "PRAGMA journal_mode=WAL;"
                "CREATE TABLE IF NOT EXISTS settings("
                "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
            if ((rc = sqlite3_exec(db_, creation, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
            if ((rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
            switched = true;
        }
    }

    const char* schema =
        "CREATE TABLE IF NOT EXISTS settings("
        "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
    if (!readOnly && (rc = sqlite3_exec(db_, schema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);

    // A table of another shape (columns renamed, missing) can never be written to: the file
    // is treated as damaged rather than leaving the settings in memory at every start.
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &select, nullptr);
    if (rc == SQLITE_OK && !readOnly) rc = prepareStatements();
    if ((rc & 0xff) == SQLITE_ERROR) {
        error = std::string("its table has another shape: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(select);
        closeDb();
        values_.clear();
        return OpenResult::Damaged;
    }
    if (rc != SQLITE_OK) {
        sqlite3_finalize(select);
        return fail(rc);
    }
    // Only a file found sound is switched to its journal mode: a damaged one is kept aside
    // with the bytes it had.
    if (!readOnly && !switched && (rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        sqlite3_finalize(select);
        return fail(rc);
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(select, 0);
        if (!keyText) continue;
        std::string key(reinterpret_cast<const char*>(keyText), static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        switch (static_cast<Type>(sqlite3_column_int(select, 1))) {
            case Type::Bool: values_[key] = sqlite3_column_int64(select, 2) != 0; break;
            case Type::Integer: values_[key] = static_cast<long long>(sqlite3_column_int64(select, 2)); break;
            case Type::Float: values_[key] = static_cast<float>(sqlite3_column_double(select, 2)); break;
            case Type::Double: values_[key] = sqlite3_column_double(select, 2); break;
            case Type::String: {
                const unsigned char* text = sqlite3_column_text(select, 2);
                int n = sqlite3_column_bytes(select, 2);
                values_[key] = text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n))
                                    : std::string();
                break;
            }
            default: break;  // a type written by a later version: leave the row alone
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc);
    sqlite3_busy_timeout(db_, kFlushBusyTimeoutMs);
    if (!readOnly) {
        ++generation_;
        // A file's log is checkpointed on the writer thread (a store in memory has none).
        if (path.rfind("file:", 0) != 0 && path != ":memory:") sqlite3_wal_hook(db_, &UserDefault::onCommit, this);
    }
    return OpenResult::Ok;
}

void UserDefault::open(const std::string& path) {
    path_ = path;
    std::string error;
    OpenResult result = tryOpen(path, error);
    if (result == OpenResult::Ok) return;
    if (result == OpenResult::Damaged) {
        moveAside(error);
        if (tryOpen(path, error) == OpenResult::Ok) return;
    }
    // Readable but not writable (write-protected, a read-only or full disk): the player's
    // values still count; changes are kept and written once the disk takes them.
    std::string readError;
    if (result == OpenResult::Failed && pathExists(path) && readWithoutWriting(path, readError)) {
        readOnly_ = true;
        noteCannotSave(error);
        return;
    }
    if (!readError.empty()) error += "; reading it: " + readError;
    logTagged(LogLevel::Error, kTag, "cannot open the settings store %s (%s); settings are kept in memory only",
              path.c_str(), error.c_str());
    path_.clear();
    if (tryOpen(":memory:", error) != OpenResult::Ok)
        logTagged(LogLevel::Error, kTag, "cannot open an in-memory settings store (%s)", error.c_str());
}

bool UserDefault::readWithoutWriting(const std::string& path, std::string& error) {
    auto done = [&](OpenResult result) {
        closeDb();
        return result == OpenResult::Ok;
    };
    // A write-protected file in a writable folder: SQLite's own read-only open.
    if (done(tryOpen(path, error, true))) return true;
    // Read-only media cannot hold the lock files a write-ahead-log store needs. Without a log
    // waiting, the file alone holds every value and can be read without any lock.
    if (fileSize(path + "-wal") <= 0) return done(tryOpen(fileUri(path, "immutable=1"), error, true));
    // A log with commits in it (a run that was killed): read a copy of both where SQLite may
    // keep its locks, so that the last flushed values are not missed.
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/glimzo-settings-XXXXXX";
    bool read = false;
    if (mkdtemp(folder.data())) {
        const std::string copy = folder + "/settings.db";
        if (copyFile(path, copy) && copyFile(path + "-wal", copy + "-wal")) read = done(tryOpen(copy, error, true));
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((copy + suffix).c_str());
        rmdir(folder.c_str());
    }
    if (read) return true;
    // No room for a copy either: the values of the last checkpoint are better than none.
    if (!done(tryOpen(fileUri(path, "immutable=1"), error, true))) return false;
    logTagged(LogLevel::Warn, kTag, "the settings store %s was read without its write-ahead log; the last changes "
              "of an interrupted run may be missing", path.c_str());
    return true;
}

bool UserDefault::reopenForWriting() {
    if (path_.empty()) return false;
    // Memory holds what the disk held plus the changes since: it stays the truth.
    std::map<std::string, Value> keep = values_;
    std::string error;
    const bool ok = tryOpen(path_, error) == OpenResult::Ok;
    values_ = std::move(keep);
    if (!ok) {
        closeDb();
        return false;
    }
    readOnly_ = false;
    return true;
}

void UserDefault::noteCannotSave(const std::string& error) {
    if (!cannotSaveLogged_) {
        cannotSaveLogged_ = true;
        logTagged(LogLevel::Error, kTag,
                  "the settings store %s cannot be written (%s); its values are used read-only and changes are kept "
                  "and written once the disk takes them",
                  path_.c_str(), error.c_str());
    }
    if (!noticeGiven_) {
        noticeGiven_ = true;
        noticePending_ = true;
    }
}

bool UserDefault::takeCannotSaveNotice() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool pending = noticePending_;
    noticePending_ = false;
    return pending;
}

void UserDefault::noteCannotSaveElsewhere() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (noticeGiven_) return;
    noticeGiven_ = true;
    noticePending_ = true;
}

void UserDefault::moveAside(const std::string& reason) {
    std::string aside;
    for (int n = 1; n < 10000; ++n) {
        aside = path_ + ".broken-" + std::to_string(n);
        if (!pathExists(aside)) break;
    }
    if (std::rename(path_.c_str(), aside.c_str()) != 0) {
        logTagged(LogLevel::Error, kTag, "the settings store %s is damaged (%s) and cannot be moved aside; removing it",
                  path_.c_str(), reason.c_str());
        std::remove(path_.c_str());
    } else {
        logTagged(LogLevel::Error, kTag, "the settings store %s is damaged (%s); moved it to %s and started a fresh one",
                  path_.c_str(), reason.c_str(), aside.c_str());
    }
    // The journal files belong to the damaged database; a fresh one must not replay them.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string from = path_ + suffix;
        if (pathExists(from) && std::rename(from.c_str(), (aside + suffix).c_str()) != 0) std::remove(from.c_str());
    }
}

bool UserDefault::writeChanges(bool everything) {
    if (readOnly_ && !reopenForWriting()) return false;
    if (!db_) return false;
    if (everything)
        for (const auto& [key, value] : values_) dirty_.insert(key);
    if (dirty_.empty()) return true;

    int rc = prepareStatements();
    if (rc == SQLITE_OK) rc = stepOnce(begin_);
    for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        auto found = values_.find(key);
        sqlite3_stmt* stmt = found == values_.end() ? remove_ : upsert_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (found != values_.end()) {
            const Value& v = found->second;
            sqlite3_bind_int(stmt, 2, static_cast<int>(v.index()) + 1);
            if (auto b = std::get_if<bool>(&v)) sqlite3_bind_int(stmt, 3, *b ? 1 : 0);
            else if (auto i = std::get_if<long long>(&v)) sqlite3_bind_int64(stmt, 3, *i);
            else if (auto f = std::get_if<float>(&v)) sqlite3_bind_double(stmt, 3, *f);
            else if (auto d = std::get_if<double>(&v)) sqlite3_bind_double(stmt, 3, *d);
            else {
                const std::string& s = std::get<std::string>(v);
                sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        rc = stepOnce(stmt);
    }
    if (rc == SQLITE_OK) rc = stepOnce(commit_);
    if (rc != SQLITE_OK && isBusyCode(rc)) {
        // Another program holds the lock: keep the changes and let a later frame try again
        // rather than wait inside this one.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!busyPending_)
            logTagged(LogLevel::Warn, kTag, "the settings store %s is locked by another program; the changes are written "
                      "on a later frame", path_.c_str());
        busyPending_ = true;
        framesToRetry_ = kRetryFrames;
        return false;
    }
    if (rc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!isDamageCode(rc)) {
            // A full or failing disk: the changes stay pending and the next flush tries again.
            // Nothing on disk is touched.
            noteCannotSave(message);
            return false;
        }
        logTagged(LogLevel::Error, kTag, "cannot write the settings store %s: %s", path_.c_str(), message.c_str());
        if (!path_.empty()) {
            // The file went bad under us: start a fresh one and write everything we hold.
            closeDb();
            moveAside(message);
            std::map<std::string, Value> keep = std::move(values_);
            std::string error;
            if (tryOpen(path_, error) != OpenResult::Ok) return false;
            for (auto& [key, value] : keep) values_[key] = std::move(value);
            return writeChanges(true);
        }
        return false;
    }
    dirty_.clear();
    if (cannotSaveLogged_)
        logTagged(LogLevel::Warn, kTag, "the settings store %s can be written again; changes written", path_.c_str());
    cannotSaveLogged_ = false;
    if (busyPending_) logTagged(LogLevel::Info, kTag, "the settings store %s is free again; changes written", path_.c_str());
    busyPending_ = false;
    return true;
}

bool UserDefault::hasPendingWrite() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return busyPending_;
}

bool UserDefault::isReadOnly() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return readOnly_ || cannotSaveLogged_;
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeChanges(false);
}

std::string UserDefault::getStorePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

template <class T>
T UserDefault::get(const std::string& key, const T& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return defaultValue;
}

void UserDefault::set(const std::string& key, Value value) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    // The game sets many keys to what they already hold; a key that is not pending is on
    // disk as it is in memory, so such a set leaves nothing to write.
    if (it != values_.end() && sameValue(it->second, value)) return;
    if (it != values_.end()) it->second = std::move(value);
    else values_.emplace(key, std::move(value));
    dirty_.insert(key);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) { return get(key, defaultValue); }
int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const long long value = get(key, static_cast<long long>(defaultValue));
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(value);
}
long long UserDefault::getInteger64ForKey(const std::string& key, long long defaultValue) { return get(key, defaultValue); }
float UserDefault::getFloatForKey(const std::string& key, float defaultValue) { return get(key, defaultValue); }
double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) { return get(key, defaultValue); }
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    return get(key, defaultValue);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, value); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, static_cast<long long>(value)); }
void UserDefault::setInteger64ForKey(const std::string& key, long long value) { set(key, value); }
void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, value); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { set(key, value); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (values_.erase(key) > 0) dirty_.insert(key);
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.count(key) > 0;
}

}  // namespace engine

// The key-value settings store: typed values under text keys, kept in the SQLite file
// "settings.db" in the writable directory. set* only changes memory; flush() writes the
// changed keys in one committed transaction (WAL: the commit is in the log file before
// flush() returns), so a value flushed survives the process being killed right afterwards.
// The flush never syncs the disk: the checkpoints, which do, run on the writer thread
// (BackgroundWriter) with a connection of their own, each connection used by one thread
// only. A flush never waits for a lock held
// by another program: the changes stay pending and a frame hook writes them a little later.
// A store that can be read but not written (a write-protected file, a read-only or full
// disk) keeps serving its values, read-only, and every later flush tries to write again, so
// the changes reach the disk once it takes them; that state is logged once, not per flush.
// A damaged store, or one whose table has another shape, is moved aside and a fresh one
// started; a store is never moved or removed for an I/O error.
// Depends on: FileUtils (writable path), BackgroundWriter, the Director's frame hooks,
// engine/base/Log.h, SQLite.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The process-wide settings store the game reads its small persistent values from.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Flushes and closes the store; the next getInstance() opens it again from the current
    // writable path (tests switch data directories this way).
    static void resetInstance();

    ~UserDefault();

    // A key holding a value of another type reads as the given default.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    // The same integer keys, 64 bits wide (seconds since the epoch outlive 2038); an integer
    // too wide for an int reads as the default through getIntegerForKey.
    long long getInteger64ForKey(const std::string& key, long long defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string());

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setInteger64ForKey(const std::string& key, long long value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Forgets a key (its next read gives the default); takes effect on disk at flush().
    void deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key);

    // Commits every change since the last flush; returns false (logged) when the disk refused,
    // the store is read-only, or another program holds its lock (then a later frame retries).
    bool flush();
    // True while changes wait for a lock held by another program.
    bool hasPendingWrite() const;
    // True while the store cannot be written (read-only, or the disk refused the last flush);
    // the changes are kept in memory and every flush tries again.
    bool isReadOnly() const;
    // True once per run, the first time the store found it cannot save: the game tells the
    // player then. False on every later call.
    bool takeCannotSaveNotice();
    // Something else of the game's could not be saved (a save file the disk refused): the
    // same notice, still once per run.
    void noteCannotSaveElsewhere();

    // The database file in use ("" when running from memory after the disk failed).
    std::string getStorePath() const;

private:
    // Type tags as stored in the type column.
    enum class Type : int { Bool = 1, Integer = 2, Float = 3, Double = 4, String = 5 };
    using Value = std::variant<bool, long long, float, double, std::string>;

    UserDefault() = default;
    void open(const std::string& path);
    // Damaged files are moved aside; other failures (no permission, locked, disk errors)
    // are not, so a healthy store is never thrown away.
    enum class OpenResult { Ok, Damaged, Failed };
    OpenResult tryOpen(const std::string& path, std::string& error, bool readOnly = false);
    // The values of a store that cannot be opened for writing: read-only where the media
    // allow it, else without the locks (immutable) when no write-ahead log waits, else from a
    // copy of the file and its log. The database is closed afterwards; true when read.
    bool readWithoutWriting(const std::string& path, std::string& error);
    // A flush of a store that could not be written: opens it for writing again, keeping the
    // values in memory (they are the disk's plus the changes); true when it is writable.
    bool reopenForWriting();
    // The store cannot be written: said once per spell, and once per run to the player.
    void noteCannotSave(const std::string& error);
    // The frame hook's retry of a flush that found the store locked.
    void retryPendingWrite();
    static void ensureFrameHook();
    void moveAside(const std::string& reason);
    void closeDb();
    // The flush's statements, prepared on first use and kept until the database closes.
    int prepareStatements();
    void finalizeStatements();
    // Steps a prepared statement to its end and resets it; SQLITE_OK when it succeeded.
    static int stepOnce(sqlite3_stmt* stmt);
    bool writeChanges(bool everything);
    void set(const std::string& key, Value value);
    template <class T>
    T get(const std::string& key, const T& defaultValue);

    // The log hook of the game thread's connection: past kCheckpointPages it queues one
    // checkpoint on the writer thread.
    static int onCommit(void* self, sqlite3* db, const char* name, int pages);
    // The writer thread's part: its connection, opened on first use, and a PASSIVE
    // checkpoint of the store opened as `generation`.
    void checkpoint(const std::string& path, int generation);
    void closeCheckpointDb();

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3* checkpointDb_ = nullptr;  // the writer thread's only
    int checkpointGeneration_ = 0;     // the writer thread's only
    int checkpointFailLogged_ = 0;     // the writer thread's only: the store whose failure was said
    int generation_ = 0;               // counts the game thread's opens for writing
    std::atomic<bool> checkpointQueued_{false};
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::string path_;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool readOnly_ = false;
    bool cannotSaveLogged_ = false;   // the current spell of failed writes has been logged
    bool noticeGiven_ = false;        // the player has been told (once per run)
    bool noticePending_ = false;
    bool busyPending_ = false;  // the last write found the store locked; a frame retries
    int framesToRetry_ = 0;
};

}  // namespace engine

// The settings store: values survive a reopen and a killed process, reads of missing or
// differently typed keys give the default, and a damaged file is replaced, never fatal.
#include "PlatformTestSupport.h"

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/base/Director.h"
#include "support/Mounts.h"

using engine::UserDefault;
using platform_test::FreshDataDir;
using platform_test::LogCapture;
using testsupport::mountsUnavailable;

namespace {

class UserDefaultTest : public FreshDataDir {};

TEST_F(UserDefaultTest, ValuesRoundTripAcrossReopen) {
    auto* store = UserDefault::getInstance();
    store->setBoolForKey("touchmode", false);
    store->setIntegerForKey("luckystars", -123456);
    store->setFloatForKey("Volume", 0.3f);
    store->setDoubleForKey("precise", 1.0 / 3.0);
    store->setStringForKey("giftDateState", "2026-12-23 \xe4\xb8\xad");
    store->setStringForKey("it's; DROP TABLE settings;--", "quoted");
    store->setStringForKey("empty", "");
    store->setIntegerForKey("retyped", 5);
    store->setStringForKey("retyped", "now text");
    ASSERT_TRUE(store->flush());

    store = reopenStore();
    EXPECT_EQ(store->getStorePath(), data / "settings.db");
    EXPECT_FALSE(store->getBoolForKey("touchmode", true));
    EXPECT_EQ(store->getIntegerForKey("luckystars"), -123456);
    EXPECT_EQ(store->getFloatForKey("Volume"), 0.3f);
    EXPECT_EQ(store->getDoubleForKey("precise"), 1.0 / 3.0);
    EXPECT_EQ(store->getStringForKey("giftDateState"), "2026-12-23 \xe4\xb8\xad");
    EXPECT_EQ(store->getStringForKey("it's; DROP TABLE settings;--"), "quoted");
    EXPECT_TRUE(store->hasKey("empty"));
    EXPECT_EQ(store->getStringForKey("empty", "default"), "");
    EXPECT_EQ(store->getStringForKey("retyped"), "now text");
    EXPECT_EQ(store->getIntegerForKey("retyped", -1), -1);

    // A deleted key is gone after the next flush and reopen.
    store->deleteValueForKey("luckystars");
    ASSERT_TRUE(store->flush());
    store = reopenStore();
    EXPECT_EQ(store->getIntegerForKey("luckystars", 77), 77);
    EXPECT_FALSE(store->getBoolForKey("touchmode", true));
}

TEST_F(UserDefaultTest, MissingAndWronglyTypedKeysReadAsTheDefault) {
    auto* store = UserDefault::getInstance();
    // One-argument forms of a fresh store.
    EXPECT_FALSE(store->getBoolForKey("isFirstPlay"));
    EXPECT_EQ(store->getIntegerForKey("MillCount"), 0);
    EXPECT_EQ(store->getFloatForKey("Volume"), 0.0f);
    EXPECT_EQ(store->getDoubleForKey("d"), 0.0);
    EXPECT_EQ(store->getStringForKey("s"), "");
    EXPECT_EQ(store->getIntegerForKey("MillCount", 4), 4);
    EXPECT_EQ(store->getFloatForKey("Volume", 100.0f), 100.0f);

    store->setBoolForKey("b", true);
    store->setIntegerForKey("i", 9);
    store->setFloatForKey("f", 2.5f);
    store->setDoubleForKey("d", 4.25);
    store->setStringForKey("s", "12");
    ASSERT_TRUE(store->flush());
    store = reopenStore();

    struct Case {
        const char* key;
        bool asBool;
        int asInt;
        float asFloat;
        double asDouble;
        const char* asString;
    };
    // Each row reads one key with every getter and the defaults true/-1/-1.5f/-2.5/"def".
    const Case cases[] = {
        {"b", true, -1, -1.5f, -2.5, "def"},
        {"i", true, 9, -1.5f, -2.5, "def"},
        {"f", true, -1, 2.5f, -2.5, "def"},
        {"d", true, -1, -1.5f, 4.25, "def"},
        {"s", true, -1, -1.5f, -2.5, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        bool boolDefault = std::string(c.key) != "b";  // only "b" holds a bool (true)
        EXPECT_EQ(store->getBoolForKey(c.key, boolDefault), c.asBool);
        EXPECT_EQ(store->getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_EQ(store->getFloatForKey(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(store->getDoubleForKey(c.key, -2.5), c.asDouble);
        EXPECT_EQ(store->getStringForKey(c.key, "def"), c.asString);
    }
    // The bool key with a false default still reads its stored true; other keys give false.
    EXPECT_TRUE(store->getBoolForKey("b", false));
    EXPECT_FALSE(store->getBoolForKey("i", false));
}

// The child writes a run of counters, flushing after each as the game does, and is killed
// right after the last flush; the parent must find every value. (Only the process dies
// here; a power cut may take back the last flushes, which the store accepts so that a
// flush never waits for the disk.)
TEST_F(UserDefaultTest, FlushedValueSurvivesSigkill) {
    UserDefault::resetInstance();
    pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        auto* store = UserDefault::getInstance();
        for (int i = 1; i <= 50; ++i) {
            store->setIntegerForKey("pack_0", i);
            store->setStringForKey("last", "value " + std::to_string(i));
            if (!store->flush()) _exit(2);
        }
        raise(SIGKILL);
        _exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "expected the child to be killed, exit status " << status;
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // The commits are still in the write-ahead log (a flush does not sync or checkpoint):
    // the values below come back from the log the killed process left.
    struct stat wal {};
    ASSERT_EQ(stat((data / "settings.db-wal").c_str(), &wal), 0);
    EXPECT_GT(wal.st_size, 0);

    auto* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("pack_0", -1), 50);
    EXPECT_EQ(store->getStringForKey("last"), "value 50");
}

TEST_F(UserDefaultTest, DamagedStoreIsMovedAsideAndAFreshOneStarts) {
    struct Damage {
        const char* name;
        void (*apply)(const std::string& path);
    };
    const Damage damages[] = {
        {"text file", [](const std::string& path) { platform_test::writeFile(path, "this is not a database\n"); }},
        // A sound database whose table has other columns could never be written to.
        {"wrong table shape",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::remove(path + "-wal");
             std::filesystem::remove(path + "-shm");
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE settings(name TEXT, v); INSERT INTO settings VALUES('key1', 'x');",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
        {"overwritten pages",
         [](const std::string& path) {
             std::string bytes = platform_test::readFile(path);
             ASSERT_GT(bytes.size(), 8192u) << "the store should have several pages";
             // Keep the header (so it still looks like SQLite) and wreck the pages after it.
             for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
             platform_test::writeFile(path, bytes);
         }},
    };
    int round = 0;
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        ++round;
        // A store with enough rows to span several pages.
        auto* store = UserDefault::getInstance();
        for (int i = 0; i < 400; ++i) store->setStringForKey("key" + std::to_string(i), std::string(40, 'x'));
        ASSERT_TRUE(store->flush());
        UserDefault::resetInstance();
        std::string path = data / "settings.db";
        damage.apply(path);
        std::string damagedBytes = platform_test::readFile(path);

        LogCapture log;
        store = UserDefault::getInstance();
        EXPECT_EQ(log.count({"settings.db", "damaged"}), 1) << "expected one line about the damaged store";
        std::string aside = path + ".broken-" + std::to_string(round);
        EXPECT_EQ(platform_test::readFile(aside), damagedBytes) << "the damaged file is kept as " << aside;
        EXPECT_EQ(store->getStringForKey("key1", "gone"), "gone");

        // The fresh store works like any other.
        store->setIntegerForKey("luckystars", 42);
        ASSERT_TRUE(store->flush());
        store = reopenStore();
        EXPECT_EQ(store->getIntegerForKey("luckystars"), 42);
        EXPECT_EQ(store->getStorePath(), path);
        UserDefault::resetInstance();
    }
}

TEST_F(UserDefaultTest, UnwritableDirectoryKeepsValuesInMemory) {
    // The store's path is a directory: it cannot be opened, but the game goes on.
    std::filesystem::create_directories(data / "settings.db");
    LogCapture log;
    auto* store = UserDefault::getInstance();
    EXPECT_EQ(store->getStorePath(), "");
    EXPECT_EQ(log.count({"memory only"}), 1);
    store->setIntegerForKey("luckystars", 3);
    store->flush();
    EXPECT_EQ(store->getIntegerForKey("luckystars"), 3);
    EXPECT_TRUE(std::filesystem::is_directory(data / "settings.db")) << "a store that failed to open is not moved";
}

// A second program holds the store's write lock: the game's flush must come back at once,
// and the changes reach the file on a later frame once the lock is gone.
TEST_F(UserDefaultTest, FlushAgainstAStoreLockedByAnotherProcessDoesNotBlockTheFrame) {
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey("luckystars", 5);
    ASSERT_TRUE(store->flush());
    const std::string path = data / "settings.db";

    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(2);
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
        char c = 'L';
        if (write(locked[1], &c, 1) != 1) _exit(4);
        if (read(release[0], &c, 1) != 1) _exit(5);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(locked[0], &c, 1), 1) << "the second process never took the lock";

    LogCapture log;
    store->setIntegerForKey("luckystars", 6);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(store->flush());
    const auto took = std::chrono::steady_clock::now() - before;
    // Before, a flush waited 2 s for the lock; a frame is 16 ms.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 100);
    EXPECT_TRUE(store->hasPendingWrite());
    EXPECT_EQ(log.count({"locked by another program"}), 1);
    EXPECT_EQ(store->getIntegerForKey("luckystars"), 6) << "the game goes on with its value";
    engine::Director::getInstance()->stepFrame(false);
    EXPECT_TRUE(store->hasPendingWrite()) << "still locked";

    ASSERT_EQ(write(release[1], "R", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    for (int frame = 0; frame < 120 && store->hasPendingWrite(); ++frame) engine::Director::getInstance()->stepFrame(false);
    EXPECT_FALSE(store->hasPendingWrite()) << "a later frame writes the changes";
    store = reopenStore();
    EXPECT_EQ(store->getIntegerForKey("luckystars"), 6);
    for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);
}

// A store the game may read but not write (a write-protected file) still gives the
// player's values: a returning player is not taken for a new one.
TEST_F(UserDefaultTest, ReadOnlyStoreKeepsServingThePlayersValues) {
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey("luckystars", 77);
    store->setBoolForKey("firstGift", true);
    ASSERT_TRUE(store->flush());
    UserDefault::resetInstance();
    const std::string path = data / "settings.db";
    const std::string bytes = platform_test::readFile(path);

    // chmod protects the file from a normal user; root needs the immutable attribute.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const bool immutable = geteuid() == 0 && std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) == 0;
    if (geteuid() == 0 && !immutable) {
        chmod(path.c_str(), 0644);
        GTEST_SKIP() << "cannot write-protect a file here";
    }
    LogCapture log;
    store = UserDefault::getInstance();
    EXPECT_TRUE(store->isReadOnly());
    EXPECT_EQ(store->getStorePath(), path);
    EXPECT_EQ(store->getIntegerForKey("luckystars"), 77);
    EXPECT_TRUE(store->getBoolForKey("firstGift"));
    EXPECT_EQ(log.count({"cannot be written", "read-only"}), 1);
    store->setIntegerForKey("luckystars", 80);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->getIntegerForKey("luckystars"), 80) << "changes last for this run";
    UserDefault::resetInstance();
    if (immutable) std::system(("chattr -i '" + path + "'").c_str());
    chmod(path.c_str(), 0644);
    EXPECT_EQ(platform_test::readFile(path), bytes) << "the protected file is left as it was";
}

// The player's values as a previous run left them: flushed and closed, or flushed and killed
// (the commits then wait in the write-ahead log).
void leaveStore(bool killed) {
    UserDefault::resetInstance();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* store = UserDefault::getInstance();
        store->setIntegerForKey("level", 5);
        store->setIntegerForKey("luckystars", 777);
        store->setIntegerForKey("pack_0", 9);
        if (!store->flush()) _exit(2);
        if (killed) raise(SIGKILL);
        UserDefault::resetInstance();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(killed ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

std::string folderBytes(const std::filesystem::path& dir) {
    std::string all;
    for (const char* name : {"settings.db", "settings.db-wal"}) all += name + std::string(":") + platform_test::readFile(dir / name) + ";";
    return all;
}

// On a read-only disk the stored values are served, the failure is logged and told once,
// and nothing on the disk changes.
TEST_F(UserDefaultTest, ReadOnlyDiskServesTheStoredValues) {
    const std::string why = mountsUnavailable();
    const bool root = geteuid() == 0;
    if (root && !why.empty()) GTEST_SKIP() << why;
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the last run was killed" : "the last run ended");
        ASSERT_NO_FATAL_FAILURE(leaveStore(killed));
        const std::string before = folderBytes(data.path());
        const std::string dir = data.path();
        if (root) {
            // Bound onto itself, read-only: what a read-only mount of the data folder gives.
            ASSERT_TRUE(testsupport::mountReadOnly(dir)) << std::strerror(errno);
        } else {
            for (const auto& entry : std::filesystem::directory_iterator(dir)) chmod(entry.path().c_str(), 0444);
            chmod(dir.c_str(), 0555);
        }
        LogCapture log;
        auto* store = UserDefault::getInstance();
        EXPECT_EQ(store->getIntegerForKey("level"), 5);
        EXPECT_EQ(store->getIntegerForKey("luckystars"), 777);
        EXPECT_EQ(store->getIntegerForKey("pack_0"), 9);
        EXPECT_TRUE(store->isReadOnly());
        EXPECT_TRUE(store->takeCannotSaveNotice());
        for (int i = 0; i < 5; ++i) {
            store->setIntegerForKey("luckystars", 778 + i);
            EXPECT_FALSE(store->flush());
        }
        EXPECT_EQ(store->getIntegerForKey("luckystars"), 782);
        EXPECT_EQ(log.count({"cannot be written"}), 1) << "said once, not per flush";
        EXPECT_FALSE(store->takeCannotSaveNotice()) << "the player is told once";
        UserDefault::resetInstance();
        if (root) {
            ASSERT_TRUE(testsupport::unmountDir(dir)) << std::strerror(errno);
        } else {
            chmod(dir.c_str(), 0755);
            for (const auto& entry : std::filesystem::directory_iterator(dir)) chmod(entry.path().c_str(), 0644);
        }
        EXPECT_EQ(folderBytes(data.path()), before) << "nothing on the disk changed";
        for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"}) std::filesystem::remove(data / name);
    }
}

// A full disk: the values stay served, flushes fail quietly after one line, and once there
// is room again the next flush writes everything that waited.
TEST_F(UserDefaultTest, FullDiskKeepsTheChangesUntilThereIsRoomAgain) {
    const std::string why = mountsUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    const std::string dir = data.path();
    ASSERT_EQ(mount("glimzo-full", dir.c_str(), "tmpfs", 0, "size=512k"), 0) << std::strerror(errno);
    struct Unmount {
        std::string dir;
        ~Unmount() {
            UserDefault::resetInstance();
            umount2(dir.c_str(), MNT_DETACH);
        }
    } unmount{dir};
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey("level", 5);
    store->setIntegerForKey("luckystars", 777);
    ASSERT_TRUE(store->flush());
    const std::string filler = dir + "/filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
    }
    LogCapture log;
    for (int i = 0; i < 20; ++i) {
        for (int k = 0; k < 50; ++k) store->setStringForKey("key" + std::to_string(k), std::string(200, static_cast<char>('a' + i)));
        store->setIntegerForKey("luckystars", 800 + i);
        store->flush();
    }
    EXPECT_TRUE(store->isReadOnly()) << "the disk should have refused";
    EXPECT_EQ(log.count({"cannot be written"}), 1) << "said once, not per flush";
    EXPECT_TRUE(store->takeCannotSaveNotice());
    EXPECT_FALSE(store->takeCannotSaveNotice());
    EXPECT_EQ(store->getIntegerForKey("luckystars"), 819);
    // The save files of every stage meet the same disk: one line for the file, not one per save.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(engine::FileUtils::getInstance()->writeStringToFile("hiscore.txt", std::string(4096, 'h') + std::to_string(i)));
    EXPECT_EQ(log.count({"hiscore.txt"}), 1);

    // A start on the full disk still finds the values that were saved.
    UserDefault::resetInstance();
    store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("level"), 5);
    EXPECT_GE(store->getIntegerForKey("luckystars"), 777);
    store->setIntegerForKey("luckystars", 900);
    store->flush();

    std::filesystem::remove(filler);
    log.clear();
    EXPECT_TRUE(store->flush()) << "room again: the waiting changes are written";
    EXPECT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("hiscore.txt", "1"));
    EXPECT_EQ(log.count({"hiscore.txt"}), 0);
    EXPECT_FALSE(store->isReadOnly());
    store = reopenStore();
    EXPECT_EQ(store->getIntegerForKey("level"), 5);
    EXPECT_EQ(store->getIntegerForKey("luckystars"), 900);
}

}  // namespace

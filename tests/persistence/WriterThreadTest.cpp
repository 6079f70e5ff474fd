// The writer thread as the game meets it: a save the disk refuses there reaches the game at
// the next frame (logged, the player told once), a read waits for the write still queued
// for its file, the writes land in the order they were made (a process killed in the middle
// of the queue leaves each file and the settings store as they were after the same number
// of saves, never torn), and the ends of a run wait for the whole queue.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "../props/PlayLayerFixture.h"
#include "app/desktop/Runner.h"
#include "engine/platform/BackgroundWriter.h"
#include "game/bridge/HostCodes.h"
#include "game/bridge/PlatformHost.h"
#include "game/flow/AppDelegate.h"
#include "game/persistence/CryptoFile.h"
#include "game/persistence/SaveNotice.h"
#include "support/Mounts.h"
#include "support/Scratch.h"

namespace {

using engine::BackgroundWriter;
using engine::FileUtils;

// Counts the messages the game hands its host to show.
class MessageHost : public PlatformHost {
public:
    void receivePlatformMessage(const std::string& text, int type, int) override {
        if (type == ShowMessage) shown.push_back(text);
    }
    std::vector<std::string> shown;
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class WriterThread : public PlayLayerFixture {
protected:
    void TearDown() override {
        BackgroundWriter::setBeforeJobHookForTests({});
        FileUtils::setWriteFaultForTests({});
        stopProcess();
        if (mounted) testsupport::unmountDir(dataDir);
        if (!movedTo.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(movedTo, ec);
        }
        PlayLayerFixture::TearDown();
    }
    // A start as AppDelegate makes it: the host in place and the save notice watched.
    void startWithHost() {
        stopProcess();
        gametest::startFreshProcess(dataDir);
        PlatformMessage::setHost(&host);
        save::watchForUnsavableStore();
        scene = MainLayer::scene();
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->runWithScene(scene);
        layer = MainLayer::findIn(scene);
        ASSERT_NE(layer, nullptr);
        step(1);
    }
    // A game in play on stage `stage` with the board of `rows`.
    void playOn(int stage, const std::vector<std::string>& rows) {
        enterPlayWithEmptyBoard();
        layer->progress().setStage(stage);
        layer->progress().setScore(100 * stage);
        setBoard(rows);
    }
    static std::vector<std::string> rows() {
        return {"..........", "..........", "..........", "..........", "..........",
                "..........", "..........", "R.........", "RG........", "GBYP@*RGBY"};
    }
    // The saved game a new run continues, as the menu's Continue plays it.
    void expectSavedGame(int stage) {
        ASSERT_TRUE(layer->gameSaver().savedGameExists());
        layer->stageFlow().resetGame();
        layer->gameSaver().loadGame();
        layer->gameSaver().resumeGame();
        EXPECT_EQ(layer->getCurStateId(), kStatePlay);
        EXPECT_EQ(layer->progress().stage(), stage);
        EXPECT_EQ(boardText(), rows());
    }

    MessageHost host;
    bool mounted = false;
    std::string movedTo;
};

// What makes the writer thread's write of a save fail.
struct Fault {
    const char* name;
    // Sets the fault up; returns "" or the reason the test is skipped.
    std::string (*apply)(const std::string& dataDir, std::string& movedTo, bool& mounted);
};

TEST_F(WriterThread, ASaveThatFailsOnTheWriterThreadReachesTheGameAndIsLogged) {
    const Fault faults[] = {
        {"a disk error while the save is written",
         [](const std::string&, std::string&, bool&) {
             FileUtils::setWriteFaultForTests([](const std::string& target) { return endsWith(target, "/save.dat") ? EIO : 0; });
             return std::string();
         }},
        {"the data folder moved away while the save waited in the queue",
         [](const std::string& dir, std::string& moved, bool&) {
             moved = dir + "-moved";
             // As the program does at start-up: the folder is claimed, so that it is known.
             std::string error;
             if (!FileUtils::getInstance()->claimWritablePath(error)) return "claim: " + error;
             BackgroundWriter::setBeforeJobHookForTests([dir, moved](const std::string&) {
                 std::error_code ec;
                 if (!std::filesystem::exists(moved)) std::filesystem::rename(dir, moved, ec);
             });
             return std::string();
         }},
        {"the data folder remounted read-only under the running game",
         [](const std::string& dir, std::string&, bool& isMounted) {
             const std::string why = testsupport::mountsUnavailable();
             if (!why.empty()) return why;
             if (!testsupport::mountReadOnly(dir)) return std::string("mount: ") + std::strerror(errno);
             isMounted = true;
             return std::string();
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        host.shown.clear();
        ASSERT_NO_FATAL_FAILURE(startWithHost());
        playOn(5, rows());
        FileUtils::getInstance()->finishWrites();
        const std::string before = testsupport::readFile(dataDir + "/" + save::kSaveFile);
        const std::string skip = fault.apply(dataDir, movedTo, mounted);
        if (!skip.empty()) {
            std::printf("skipped: %s (%s)\n", fault.name, skip.c_str());
            continue;
        }
        testsupport::LogCapture log;
        layer->stageFlow().backLogic();  // the player leaves for the menu: the game is saved
        EXPECT_TRUE(host.shown.empty()) << "nothing is known before the writer has tried";
        FileUtils::getInstance()->waitForWrite(save::kSaveFile);
        step(1);
        ASSERT_EQ(host.shown.size(), 1u) << "the next frame tells the player";
        EXPECT_EQ(host.shown[0], textForKey("SaveUnavailable"));
        EXPECT_EQ(log.count({save::kSaveFile, "could not be saved"}), 1) << "the game logs the failed save";

        // Played on and saved again: logged again, told once.
        playOn(6, rows());
        layer->stageFlow().backLogic();
        FileUtils::getInstance()->finishWrites();
        step(1);
        EXPECT_EQ(host.shown.size(), 1u) << "the player is told once";
        EXPECT_EQ(log.count({save::kSaveFile, "could not be saved"}), 2);

        BackgroundWriter::setBeforeJobHookForTests({});
        FileUtils::setWriteFaultForTests({});
        stopProcess();
        if (mounted) {
            ASSERT_TRUE(testsupport::unmountDir(dataDir));
        }
        mounted = false;
        if (!movedTo.empty()) {
            EXPECT_FALSE(std::filesystem::exists(dataDir)) << "the moved folder is not made again";
            std::filesystem::rename(movedTo, dataDir);
            movedTo.clear();
        }
        EXPECT_EQ(testsupport::readFile(dataDir + "/" + save::kSaveFile), before) << "no save landed";
    }
}

// A slow disk: each write of the save file waits before it starts.
TEST_F(WriterThread, AReadOfAFileWaitsForItsQueuedWrite) {
    BackgroundWriter::setBeforeJobHookForTests([](const std::string& key) {
        if (endsWith(key, "/save.dat") || endsWith(key, "/hiscore.txt"))
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
    });
    playOn(8, rows());
    layer->stageFlow().backLogic();
    // No frame in between: the file is read while its write is still queued.
    ASSERT_TRUE(layer->gameSaver().savedGameExists()) << "the read found the file before its write";
    const std::string hiscore = "MTIzNA==";  // 1234
    ASSERT_TRUE(FileUtils::getInstance()->writeFileInBackground(save::kHiScoreFile, hiscore));
    EXPECT_EQ(fileText(save::kHiScoreFile), hiscore);
    expectSavedGame(8);
}

TEST_F(WriterThread, WritesLandInTheOrderTheyWereMade) {
    FileUtils::getInstance()->finishWrites();
    std::mutex mutex;
    std::vector<std::string> order;
    BackgroundWriter::setBeforeJobHookForTests([&](const std::string& key) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(std::filesystem::path(key).filename().string());
        // The game queues faster than the disk writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    std::vector<std::string> made;
    for (int i = 0; i < 12; ++i) {
        const std::string name = i % 3 == 2 ? "c.dat" : (i % 2 ? "b.dat" : "a.dat");
        ASSERT_TRUE(FileUtils::getInstance()->writeFileInBackground(name, name + " " + std::to_string(i)));
        made.push_back(name);
    }
    FileUtils::getInstance()->finishWrites();
    BackgroundWriter::setBeforeJobHookForTests({});
    EXPECT_EQ(order, made);
    EXPECT_EQ(fileText("a.dat"), "a.dat 10") << "the last write of a file stays";
    EXPECT_EQ(fileText("b.dat"), "b.dat 9");
    EXPECT_EQ(fileText("c.dat"), "c.dat 11");
}

// The names of the threads process `pid` runs now.
std::vector<std::string> threadNames(pid_t pid) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::string name = testsupport::readFile(task.path().string() + "/comm");
        while (!name.empty() && name.back() == '\n') name.pop_back();
        names.push_back(name);
    }
    return names;
}

// No writer thread is alive across a fork (a thread running across fork() crashes the
// emulator the phones' builds are tested under): the parent's queue is written and its
// writer ended first, and each side starts a writer again at its next write.
TEST_F(WriterThread, AForkHappensWithNoWriterThreadAlive) {
    BackgroundWriter::setBeforeJobHookForTests(
        [](const std::string&) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    ASSERT_TRUE(FileUtils::getInstance()->writeFileInBackground("a.dat", "before the fork"));
    const auto writers = [](pid_t pid) {
        const std::vector<std::string> names = threadNames(pid);
        return std::count(names.begin(), names.end(), "glimzo-writer");
    };
    ASSERT_EQ(writers(getpid()), 1) << "the write is queued to the writer thread";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The parent waits in waitpid and queues nothing meanwhile.
        if (writers(getppid()) != 0) _exit(2);
        if (testsupport::readFile(dataDir + "/a.dat") != "before the fork") _exit(3);
        if (!FileUtils::getInstance()->writeFileInBackground("b.dat", "from the child")) _exit(4);
        if (writers(getpid()) != 1) _exit(5);
        FileUtils::getInstance()->finishWrites();
        _exit(testsupport::readFile(dataDir + "/b.dat") == "from the child" ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << " (2: the parent's writer was alive in the fork, 3: its write had not landed, "
        << "4-6: the child's write)";
    ASSERT_TRUE(FileUtils::getInstance()->writeFileInBackground("a.dat", "after the fork"));
    EXPECT_EQ(fileText("a.dat"), "after the fork") << "the parent's next write starts a writer again";
    EXPECT_EQ(fileText("b.dat"), "from the child");
}

// A child queues saves of two files one after the other and is killed on the writer
// thread before its k-th write, or inside it between the write and the rename: the next run
// finds exactly the first k-1 saves, each file whole.
TEST_F(WriterThread, AKillInTheMiddleOfTheQueueLeavesTheFilesAsAfterTheSameSaves) {
    constexpr int kSaves = 6;  // "a.dat" 1, "b.dat" 2, "a.dat" 3, ...
    auto record = [](int n) { return "save " + std::to_string(n) + std::string(2000, '.'); };
    struct Kill {
        int at;
        bool inRename;
    };
    for (const Kill kill : {Kill{1, false}, Kill{2, false}, Kill{4, true}, Kill{5, false}, Kill{6, true}}) {
        SCOPED_TRACE("killed at write " + std::to_string(kill.at) + (kill.inRename ? ", before its rename" : ""));
        stopProcess();
        gametest::removeDataDir(dataDir);
        std::filesystem::create_directories(dataDir);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            gametest::startFreshProcess(dataDir);
            FileUtils::getInstance()->finishWrites();
            std::atomic<int> jobs{0};
            BackgroundWriter::setBeforeJobHookForTests([&jobs, kill](const std::string&) {
                if (++jobs == kill.at && !kill.inRename) raise(SIGKILL);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            });
            FileUtils::setBeforeRenameHookForTests([&jobs, kill](const std::string&) {
                if (jobs == kill.at && kill.inRename) raise(SIGKILL);
            });
            for (int n = 1; n <= kSaves; ++n) {
                const std::string bytes = record(n);
                CryptoFile(n % 2 ? "a.dat" : "b.dat", save::kKeyGame).write(bytes.data(), static_cast<int>(bytes.size()));
            }
            FileUtils::getInstance()->finishWrites();
            _exit(5);  // the kill comes first
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        startProcess();
        const int done = kill.at - 1;
        for (const char* file : {"a.dat", "b.dat"}) {
            SCOPED_TRACE(file);
            const int odd = std::string(file) == "a.dat";
            int last = 0;  // the last save of this file among the first `done`
            for (int n = 1; n <= done; ++n)
                if (n % 2 == odd) last = n;
            char buffer[4096] = {};
            int length = 0;
            CryptoFile(file, save::kKeyGame).read(buffer, length, sizeof buffer);
            EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), last ? record(last) : std::string())
                << "the file as the last save before the kill left it, whole";
        }
    }
}

// The settings store's flushes only append to its log; the writer thread checkpoints it, so
// the log stops growing, and the values read back.
TEST_F(WriterThread, TheSettingsLogIsCheckpointedOnTheWriterThread) {
    FileUtils::getInstance()->finishWrites();
    const long before = BackgroundWriter::instance().jobsDone();
    auto* store = engine::UserDefault::getInstance();
    constexpr int kFlushes = 3000;  // each commit adds a page or more to the log
    for (int i = 1; i <= kFlushes; ++i) {
        store->setIntegerForKey("ckpt_count", i);
        ASSERT_TRUE(store->flush());
        // The game flushes a few times a second: the writer has the time to catch up, and
        // the log restarts from its beginning once a checkpoint has copied all of it.
        if (i % 100 == 0) FileUtils::getInstance()->finishWrites();
    }
    FileUtils::getInstance()->finishWrites();
    EXPECT_GT(BackgroundWriter::instance().jobsDone(), before) << "a checkpoint ran on the writer thread";
    const auto logBytes = std::filesystem::file_size(dataDir + "/settings.db-wal");
    EXPECT_LT(logBytes, 2000u * 4096u) << "checkpointed logs restart instead of growing by every commit";
    restartProcess();
    EXPECT_EQ(storedInt("ckpt_count"), kFlushes);
}

// The ends of a run wait for the queue: a kill right after them loses nothing, however
// slow the disk.
struct RunEnd {
    const char* name;
    void (*end)();
};

TEST_F(WriterThread, TheEndsOfARunWaitForTheQueue) {
    const RunEnd ends[] = {
        {"the session ends (window closed, SIGTERM, log-out)", [] { AppDelegate::getInstance()->applicationWillTerminate(); }},
        {"the app goes to the background", [] { AppDelegate::getInstance()->applicationDidEnterBackground(); }},
        {"the program stops (desktop exit, the Java host's stop)", [] { glimzo::tearDownEngine(); }},
    };
    for (const RunEnd& end : ends) {
        SCOPED_TRACE(end.name);
        stopProcess();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            startProcess();
            if (layer == nullptr) _exit(3);
            BackgroundWriter::setBeforeJobHookForTests(
                [](const std::string&) { std::this_thread::sleep_for(std::chrono::milliseconds(40)); });
            playOn(9, rows());
            engine::UserDefault::getInstance()->setIntegerForKey("end_marker", 321);
            engine::UserDefault::getInstance()->flush();
            // The back key's save for the program's own stop, which saves nothing itself.
            if (end.end == ends[2].end) layer->stageFlow().backLogic();
            end.end();
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        startProcess();
        EXPECT_EQ(storedInt("end_marker"), 321);
        expectSavedGame(9);
        stopProcess();
        gametest::removeDataDir(dataDir);
        std::filesystem::create_directories(dataDir);
    }
}

}  // namespace

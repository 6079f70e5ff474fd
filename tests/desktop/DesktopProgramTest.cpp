// The built `glimzo` program as a desktop player runs it: a quiet terminal unless asked,
// its version, and a game that survives the session's end (a scripted quit stands for the
// window's close; SIGTERM for a log-out or `kill`).
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/Scratch.h"

namespace {

const std::string kBinary = std::string(GLIMZO_BINARY_DIR) + "/glimzo";
const std::string kOut = testsupport::programScratch().path();

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

class DesktopProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kBinary)) << "build the glimzo target first";
        name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dataDir = kOut + "/data-" + name;
        std::filesystem::create_directories(kOut);
        std::filesystem::remove_all(dataDir);
    }
    // Runs the program to its end; returns the exit code, `output` holds stdout and stderr.
    int run(const std::string& args) {
        const std::string log = kOut + "/" + name + ".txt";
        const std::string cmd = "SDL_AUDIODRIVER=dummy " GLIMZO_TEST_EMULATOR "'" + kBinary + "' --data-dir '" + dataDir + "' " + args + " >'" +
                                log + "' 2>&1";
        const int status = std::system(cmd.c_str());
        output = readFile(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string name, dataDir, output;
};

TEST_F(DesktopProgram, PrintsWarningsOnlyUnlessVerbose) {
    ASSERT_EQ(run("--headless --frames 200"), 0) << output;
    EXPECT_EQ(output.find("[info]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[debug]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[warn]"), std::string::npos) << "a normal run has nothing to warn about:\n" << output;
    ASSERT_EQ(run("--headless --frames 200 --verbose"), 0) << output;
    EXPECT_NE(output.find("[info] glimzo: MainLayer::init End!"), std::string::npos) << "the fixed texts stay, at info";
}

TEST_F(DesktopProgram, VersionPrintsTheProjectVersion) {
    ASSERT_EQ(run("--version"), 0) << output;
    EXPECT_TRUE(std::regex_match(output, std::regex("glimzo [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << output;
}

TEST_F(DesktopProgram, ScriptedQuitMidStageLeavesASavedGame) {
    const std::string script = kOut + "/" + name + ".input";
    std::ofstream(script) << "1500 quit\n";
    ASSERT_EQ(run("--headless --autoplay --seed 5 --clock 1798000000 --input '" + script + "' --trace '" + kOut +
                  "/" + name + ".jsonl'"),
              0)
        << output;
    const std::string trace = readFile(kOut + "/" + name + ".jsonl");
    ASSERT_NE(trace.find("\"event\":\"tap\""), std::string::npos) << "the quit came during play";
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/save.dat")) << output;
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/hiscore.txt"));
}

TEST_F(DesktopProgram, SigtermMidStageSavesTheGameAndExitsCleanly) {
    const std::string trace = kOut + "/" + name + ".jsonl";
    std::filesystem::remove(trace);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A paced window run (on SDL's dummy display) keeps the game in play long enough
        // for the signal to arrive mid-stage.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // A cross build's program runs under the emulator (one word), which hands it the signal.
        std::string emulator = GLIMZO_TEST_EMULATOR;
        emulator.erase(emulator.find_last_not_of(' ') + 1);
        if (!emulator.empty())
            execlp(emulator.c_str(), emulator.c_str(), kBinary.c_str(), "--autoplay", "--seed", "5", "--data-dir",
                   dataDir.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
        else
            execl(kBinary.c_str(), kBinary.c_str(), "--autoplay", "--seed", "5", "--data-dir",
                  dataDir.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait for the first removal of the game, then end the session.
    bool playing = false;
    for (int i = 0; i < 12000 && !playing; ++i) {
        playing = readFile(trace).find("\"event\":\"remove\"") != std::string::npos;
        if (!playing) usleep(5000);
    }
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(playing) << "the self-played game never removed a group";
    ASSERT_TRUE(WIFEXITED(status)) << "killed instead of ending";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/save.dat"));
}

}  // namespace

// One running game per data folder. The lock is held here as a second game would hold it
// (an advisory lock on the folder's lock file); a start meanwhile must stop, say why and
// write nothing, and a holder that is killed must not keep the next start out.
TEST_F(DesktopProgram, ASecondGameOnTheSameDataFolderStopsWithoutWriting) {
    std::filesystem::create_directories(dataDir);
    const std::string lockPath = dataDir + "/glimzo.lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::pause();  // keeps the inherited lock until killed
        ::_exit(0);
    }
    ::close(fd);  // the child alone holds it now

    EXPECT_NE(run("--headless --autoplay --seed 11 --clock 1798000000 --frames 3000"), 0) << output;
    EXPECT_NE(output.find("is in use by another running Glimzo"), std::string::npos) << output;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
        EXPECT_EQ(entry.path().filename(), "glimzo.lock") << "written although the folder was taken";

    ::kill(holder, SIGKILL);
    int status = 0;
    ::waitpid(holder, &status, 0);
    ASSERT_EQ(run("--headless --autoplay --seed 11 --clock 1798000000 --frames 3000"), 0) << output;
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/settings.db")) << "the killed holder kept the folder";
}

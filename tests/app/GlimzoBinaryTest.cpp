// The built `glimzo` program run as a player or a script would: exit codes of the command
// line, and the headless and window runs writing a screenshot of the demonstration.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/Scratch.h"

namespace {

const std::string kBinary = std::string(GLIMZO_BINARY_DIR) + "/glimzo";
// Its own folder per test program run: the same case may run twice at once under ctest.
const std::string kOut = testsupport::programScratch().path();

struct RunResult {
    int code = -1;
    std::string output;  // stdout and stderr
};

RunResult runGlimzo(const std::string& args) {
    // ctest runs the cases in parallel: each gets its own output file and data folder, and
    // runs keep their settings and saves in the scratch folder, never in the user's home.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(kOut);
    std::string log = kOut + "/" + name + ".txt";
    std::string cmd = "SDL_AUDIODRIVER=dummy '" + kBinary + "' --data-dir '" + kOut + "/data-" + name + "' " + args +
                      " >'" + log + "' 2>&1";
    int status = std::system(cmd.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream buf;
    buf << in.rdbuf();
    r.output = buf.str();
    return r;
}

// Distinct colours in a picture, counted on a coarse grid.
size_t distinctColours(SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    std::set<uint32_t> colours;
    for (int y = 0; y < rgba->h; y += 4)
        for (int x = 0; x < rgba->w; x += 4)
            colours.insert(static_cast<const uint32_t*>(rgba->pixels)[y * (rgba->pitch / 4) + x]);
    SDL_FreeSurface(rgba);
    return colours.size();
}

class GlimzoBinary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kBinary)) << kBinary << " is missing: build the glimzo target first";
        // Whichever case runs first in a fresh tree writes its input script here.
        std::filesystem::create_directories(kOut);
    }
};

}  // namespace

TEST_F(GlimzoBinary, HelpExitsZeroAndBadOptionsExitTwo) {
    RunResult help = runGlimzo("--help");
    EXPECT_EQ(help.code, 0) << help.output;
    EXPECT_NE(help.output.find("--screenshot FRAME:FILE"), std::string::npos) << help.output;

    for (const char* bad : {"--bogus", "--frames ten", "--lang fr", "--size 12"}) {
        RunResult r = runGlimzo(bad);
        EXPECT_EQ(r.code, 2) << bad << ": " << r.output;
        EXPECT_NE(r.output.find("glimzo: "), std::string::npos) << bad << ": " << r.output;
    }
}

TEST_F(GlimzoBinary, BadInputScriptNamesTheLineAndExitsTwo) {
    std::filesystem::create_directories(kOut);
    std::string script = kOut + "/bad-input.txt";
    testsupport::writeFile(script, "# taps\n10 tap 1 2\n12 pinch 3 4\n");
    RunResult r = runGlimzo("--headless --frames 20 --input '" + script + "'");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("line 3: unknown command"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("pinch"), std::string::npos) << "the file's words are not echoed: " << r.output;
}

TEST_F(GlimzoBinary, HeadlessRunWritesTheDemoScreenshot) {
    std::string shot = kOut + "/demo-headless.png";
    std::string early = kOut + "/demo-first.png";
    std::remove(shot.c_str());
    std::remove(early.c_str());
    std::string script = kOut + "/demo-input.txt";
    testsupport::writeFile(script, "30 tap 126 380\n31 release 126 380\n");  // the "Tap" button of the demo
    RunResult r = runGlimzo("--verbose --headless --demo --frames 120 --seed 1 --clock 1700000000 --input '" + script +
                      "' --screenshot 0:'" + early + "' --screenshot 119:'" + shot + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    for (const std::string& file : {early, shot}) {
        SDL_Surface* img = IMG_Load(file.c_str());
        ASSERT_TRUE(img) << file << ": " << IMG_GetError();
        EXPECT_EQ(img->w, 640);
        EXPECT_EQ(img->h, 960);
        EXPECT_GT(distinctColours(img), 40u) << file << " looks uniform";
        SDL_FreeSurface(img);
    }
    EXPECT_NE(r.output.find("demo: taps: 1"), std::string::npos) << "the scripted tap should press the button:\n"
                                                                 << r.output;
}

TEST_F(GlimzoBinary, ManyHeadlessFramesWithoutScreenshotsFinish) {
    RunResult r = runGlimzo("--verbose --headless --frames 3000");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("stopped after 3000 frames"), std::string::npos) << r.output;
}

TEST_F(GlimzoBinary, UnreachedScreenshotFailsTheRun) {
    std::string script = kOut + "/quit-input.txt";
    testsupport::writeFile(script, "10 quit\n");
    RunResult r = runGlimzo("--headless --input '" + script + "' --screenshot 50:'" + kOut + "/never.png'");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("frame 50 was never reached"), std::string::npos) << r.output;
}

TEST_F(GlimzoBinary, WindowRunWritesAScreenshotWhereAWindowOpens) {
    // Under ctest SDL uses its dummy video driver, which still gives a window surface.
    std::string shot = kOut + "/demo-window.png";
    std::remove(shot.c_str());
    RunResult r = runGlimzo("--demo --frames 20 --size 270x480 --screenshot 19:'" + shot + "'");
    if (r.code != 0 && r.output.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no video display: " << r.output;
    ASSERT_EQ(r.code, 0) << r.output;
    SDL_Surface* img = IMG_Load(shot.c_str());
    ASSERT_TRUE(img) << IMG_GetError();
    EXPECT_EQ(img->w, 270);
    EXPECT_EQ(img->h, 480);
    EXPECT_GT(distinctColours(img), 20u);
    SDL_FreeSurface(img);
}

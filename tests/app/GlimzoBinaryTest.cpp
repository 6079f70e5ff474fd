// The built `glimzo` program run as a player or a script would: exit codes of the command
// line, and the headless and window runs writing a screenshot of the demonstration.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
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

RunResult runGlimzo(const std::string& args, const std::string& run = "") {
    // ctest runs the cases in parallel: each gets its own output file and data folder, and
    // runs keep their settings and saves in the scratch folder, never in the user's home.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(kOut);
    std::string log = kOut + "/" + name + run + ".txt";
    std::string cmd = "SDL_AUDIODRIVER=dummy " GLIMZO_TEST_EMULATOR "'" + kBinary + "' --data-dir '" + kOut + "/data-" + name + run + "' " + args +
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

// The first screen of a new player in frames of other shapes (a window resized by hand
// and started again): the picture between the bars is the design-sized one scaled down,
// not laid out anew for the frame's shape (narrow menus and tall blocks).
TEST_F(GlimzoBinary, TheGameKeepsItsShapeInFramesOfAnyShape) {
    auto shoot = [&](const std::string& size) -> SDL_Surface* {
        const std::string png = kOut + "/shape-" + size + ".png";
        RunResult r = runGlimzo("--headless --lang en --seed 3 --size " + size + " --frames 200 --screenshot 199:" + png,
                                "-" + size);
        EXPECT_EQ(r.code, 0) << size << ": " << r.output;
        SDL_Surface* shot = IMG_Load(png.c_str());
        if (!shot) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(shot);
        return rgba;
    };
    SDL_Surface* reference = shoot("640x960");
    ASSERT_TRUE(reference);
    for (const char* size : {"664x676", "960x640", "500x1000"}) {
        SDL_Surface* shot = shoot(size);
        ASSERT_TRUE(shot) << size;
        // Where the renderer puts the design area: the largest 2:3 rectangle, centred.
        const double w = shot->w, h = shot->h;
        const double scale = std::min(w / 640.0, h / 960.0);
        const int x0 = static_cast<int>(std::round((w - 640.0 * scale) / 2.0));
        const int y0 = static_cast<int>(std::round((h - 960.0 * scale) / 2.0));
        const int x1 = static_cast<int>(std::round((w + 640.0 * scale) / 2.0));
        const int y1 = static_cast<int>(std::round((h + 960.0 * scale) / 2.0));
        SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0, y1 - y0, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(SDL_BlitScaled(reference, nullptr, scaled, nullptr), 0);
        double difference = 0.0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const auto* a = reinterpret_cast<const Uint8*>(static_cast<const Uint32*>(shot->pixels) +
                                                               y * shot->pitch / 4 + x);
                const auto* b = reinterpret_cast<const Uint8*>(static_cast<const Uint32*>(scaled->pixels) +
                                                               (y - y0) * scaled->pitch / 4 + (x - x0));
                for (int k = 0; k < 3; ++k) difference += std::abs(a[k] - b[k]);
            }
        }
        difference /= 3.0 * static_cast<double>((x1 - x0) * (y1 - y0));
        // Resampling and smoothing leave a few levels on average; a picture laid out for
        // the frame's shape differs by tens.
        EXPECT_LT(difference, 6.0) << size << ": the picture is not the design's scaled down";
        SDL_FreeSurface(scaled);
        SDL_FreeSurface(shot);
    }
    SDL_FreeSurface(reference);
}

// The generator's output is reproducible: two runs, one on a single thread and one on
// many, produce byte-identical trees (fixed seeds, no clocks, no PNG time chunks).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include "AssetFiles.h"

using namespace assettest;

namespace {

std::string shellQuote(const std::string& s) { return "'" + s + "'"; }

// Runs the generator into a new temporary directory and returns its path; an empty path tells the
// caller that the directory or the run failed.
fs::path generate(const std::string& threads) {
    // mkdtemp replaces the six X characters in place, so afterwards this string is the path of the
    // created directory.
    std::string pattern = (fs::temp_directory_path() / "glimzo-assets-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    std::string cmd = shellQuote(std::string(GLIMZO_BINARY_DIR) + "/assets-src/glimzo-assetgen") + " --inputs " +
                      shellQuote(sourceRoot() + "/assets-src") + " --out " + shellQuote(pattern) + " --scan " +
                      shellQuote(sourceRoot() + "/game") + " --scan " + shellQuote(sourceRoot() + "/app") + " --threads " + threads +
                      " > /dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
    return pattern;
}

}  // namespace

TEST(Determinism, TwoRunsProduceByteIdenticalTrees) {
#ifdef GLIMZO_NO_ASSET_GENERATOR
    GTEST_SKIP() << "a cross build has no asset generator: it runs on the build machine only";
#endif
    // One thread against eight, so output that depends on the order in which threads finish shows
    // up as a difference.
    fs::path a = generate("1"), b = generate("8");
    ASSERT_FALSE(a.empty()) << "the generator failed";
    ASSERT_FALSE(b.empty()) << "the generator failed";
    std::vector<std::string> filesA = listTree(a), filesB = listTree(b);
    EXPECT_EQ(filesA, filesB);
    EXPECT_GT(filesA.size(), 300u);
    int differing = 0;
    for (const std::string& f : filesA) {
        // A file only the first run made is already reported by the list comparison above.
        if (!fs::exists(b / f)) continue;
        // Every differing file is counted, but only the first ten are named.
        if (readFile(a / f) != readFile(b / f) && ++differing <= 10) ADD_FAILURE() << f << " differs between runs";
    }
    EXPECT_EQ(differing, 0);
    fs::remove_all(a);
    fs::remove_all(b);
}

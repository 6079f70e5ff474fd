// Every asset name and string-table key that the game's code quotes has its asset, so no
// later change can load a file or key that the generator does not produce.
// Names are the string literals of game/ and app/ ending in .png, .jpg, .plist, .fnt,
// .mp3, .ogg or .wav. A name resolves when a file of the tree has that path or ends with
// "/" + the name (the folder helpers and search paths put the folder in front), or when
// it is a frame of the block atlas. Printf-style names ("fireworks_%02d.png", "%s%03d.png")
// are expanded as patterns (%d any number, %0Nd N digits, %s any text without a slash)
// and must match at least one asset. Keys are the literals passed to getStrByKey("...")
// or to the game's helpers textForKey("...") and formatKey("...", ...), and every literal
// named like a table key ("MainLayerStr19", "GameItem_Hammer", ...), which also catches
// keys chosen in a conditional; a key with a conversion ("TaskContext%d") is matched the
// same way against the table's keys.
#include <gtest/gtest.h>

#include <regex>

#include "AssetFiles.h"

using namespace assettest;

namespace {

std::string patternOf(const std::string& name) {
    std::string re;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '%') {
            size_t j = i + 1;
            std::string width;
            while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) width += name[j++];
            if (j < name.size() && (name[j] == 'd' || name[j] == 'i' || name[j] == 'u')) {
                int n = width.empty() ? 0 : std::atoi(width.c_str());
                re += n > 0 ? "[0-9]{" + std::to_string(n) + "}" : "[0-9]+";
            } else if (j < name.size() && name[j] == 's') {
                re += "[^/]*";
            } else {
                re += ".*";
            }
            i = j;
        } else if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
            re += '\\';
            re += c;
        } else {
            re += c;
        }
    }
    return re;
}

std::vector<std::string> atlasFrames() {
    std::vector<std::string> out;
    std::string plist = readFile(assetRoot() + "/plist/blocks.plist");
    std::regex re("<key>([^<]+\\.png)</key>");
    for (auto it = std::sregex_iterator(plist.begin(), plist.end(), re); it != std::sregex_iterator(); ++it) out.push_back((*it)[1]);
    return out;
}

bool resolves(const std::string& name, const std::vector<std::string>& files, const std::vector<std::string>& frames) {
    if (name.find('%') != std::string::npos) {
        std::regex re(patternOf(name));
        for (const std::string& f : files) {
            std::string tail = f.substr(f.find_last_of('/') + 1);
            if (std::regex_match(f, re) || std::regex_match(tail, re)) return true;
            if (name.find('/') != std::string::npos && f.size() > name.size()) {
                // A folder-qualified pattern ("skins/%d/skin_logo.png") matches a path's end.
                for (size_t p = f.find('/'); p != std::string::npos; p = f.find('/', p + 1))
                    if (std::regex_match(f.substr(p + 1), re)) return true;
            }
        }
        for (const std::string& fr : frames)
            if (std::regex_match(fr, re)) return true;
        return false;
    }
    for (const std::string& f : files)
        if (f == name || (f.size() > name.size() && f.compare(f.size() - name.size() - 1, std::string::npos, "/" + name) == 0))
            return true;
    return std::find(frames.begin(), frames.end(), name) != frames.end();
}

std::vector<std::string> keysPassedToTheTable() {
    std::vector<std::string> out;
    std::regex call("(getStrByKey|textForKey|formatKey)\\(\\s*\"([^\"]+)\"");
    for (const char* dir : {"/game", "/app"}) {
        fs::path root = sourceRoot() + dir;
        if (!fs::exists(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::string s = readFile(e.path());
            for (auto it = std::sregex_iterator(s.begin(), s.end(), call); it != std::sregex_iterator(); ++it) out.push_back((*it)[2]);
        }
        std::regex family("(MainLayerStr|AlertViewStr|StageStateSrt|GameOverStateStr|ResultStateSrt|ActiveItemStr|"
                          "LevelIndicatorStr|AttendanceBook|GameItem_|TaskContext|OptionLayerSrt)[A-Za-z0-9_%]*");
        for (const std::string& lit : sourceLiterals(root))
            if (std::regex_match(lit, family)) out.push_back(lit);
    }
    return out;
}

}  // namespace

TEST(SourceScan, PatternsExpandTheWayTheCodeFormatsNames) {
    EXPECT_TRUE(std::regex_match("fireworks_03.png", std::regex(patternOf("fireworks_%02d.png"))));
    EXPECT_FALSE(std::regex_match("fireworks_3.png", std::regex(patternOf("fireworks_%02d.png"))));
    EXPECT_TRUE(std::regex_match("hammer010.png", std::regex(patternOf("%s%03d.png"))));
    EXPECT_TRUE(std::regex_match("bonus_lucky7.png", std::regex(patternOf("bonus_lucky%d.png"))));
    EXPECT_FALSE(std::regex_match("Images/a.png", std::regex(patternOf("%s.png"))));
}

TEST(SourceScan, EveryQuotedAssetNameOfTheGameHasAnAsset) {
    std::vector<std::string> files;
    for (const std::string& f : listTree(assetRoot()))
        if (f.rfind("en/", 0) != 0) files.push_back(f);
    const std::vector<std::string> frames = atlasFrames();
    std::regex assetName("[A-Za-z0-9_./%-]*[A-Za-z0-9_%-]\\.(png|jpg|plist|fnt|mp3|ogg|wav)");
    // Files the code writes itself at run time rather than loads from the assets.
    const std::set<std::string> madeByTheCode = {"glimzo-demo-dot.png"};
    std::set<std::string> names, missing;
    for (const char* dir : {"/game", "/app"})
        for (const std::string& lit : sourceLiterals(sourceRoot() + dir))
            if (std::regex_match(lit, assetName) && !madeByTheCode.count(lit)) names.insert(lit);
    ASSERT_FALSE(names.empty()) << "the scan finds the names the code loads";
    for (const std::string& n : names)
        if (!resolves(n, files, frames)) missing.insert(n);
    std::string list;
    for (const std::string& m : missing) list += " " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << names.size() << " names the code loads have no asset:" << list;
}

TEST(SourceScan, EveryKeyTheCodeLooksUpIsInBothStringTables) {
    const std::vector<std::string> keys = keysPassedToTheTable();
    ASSERT_FALSE(keys.empty()) << "the scan finds the keys the code looks up";
    const char* tables[] = {"/labelttf.properties", "/en/labelttf.properties"};
    for (const char* table : tables) {
        auto props = readProperties(assetRoot() + table);
        std::set<std::string> missing;
        for (const std::string& key : keys) {
            bool found = props.count(key) > 0;
            if (!found && key.find('%') != std::string::npos) {
                std::regex re(patternOf(key));
                for (const auto& [k, v] : props) found = found || std::regex_match(k, re);
            }
            if (!found) missing.insert(key);
        }
        std::string list;
        for (const std::string& m : missing) list += " " + m;
        EXPECT_TRUE(missing.empty()) << table << " lacks keys the code looks up:" << list;
    }
}

// Names handed straight to the folder helpers must lie in that folder: "Images/<name>",
// "Images/<folder>/<name>", "fnt/<name>", "Sounds/<name>", or the root for makeResPath.
TEST(SourceScan, NamesPassedToTheFolderHelpersLieInTheirFolders) {
    std::vector<std::string> files;
    for (const std::string& f : listTree(assetRoot()))
        if (f.rfind("en/", 0) != 0) files.push_back(f);
    const std::pair<std::regex, std::string> helpers[] = {
        {std::regex("makeImagePath\\(\\s*\"([^\"]+)\"\\s*,\\s*\"([^\"]+)\"\\s*\\)"), "Images/$1/$2"},
        {std::regex("makeImagePath\\(\\s*\"([^\"]+)\"\\s*\\)"), "Images/$1"},
        {std::regex("makeFntPath\\(\\s*\"([^\"]+)\"\\s*\\)"), "fnt/$1"},
        {std::regex("makeSoundPath\\(\\s*\"([^\"]+)\"\\s*\\)"), "Sounds/$1"},
        {std::regex("makeResPath\\(\\s*\"([^\"]+)\"\\s*\\)"), "$1"},
    };
    std::set<std::string> paths, missing;
    for (const char* dir : {"/game", "/app"}) {
        fs::path root = sourceRoot() + dir;
        if (!fs::exists(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::string s = readFile(e.path());
            for (const auto& [re, format] : helpers)
                for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
                    paths.insert(it->format(format));
        }
    }
    for (const std::string& p : paths) {
        bool found = false;
        if (p.find('%') != std::string::npos) {
            std::regex re(patternOf(p));
            for (const std::string& f : files) found = found || std::regex_match(f, re);
        } else {
            found = std::find(files.begin(), files.end(), p) != files.end();
        }
        if (!found) missing.insert(p);
    }
    std::string list;
    for (const std::string& m : missing) list += " " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << paths.size() << " helper paths are not in the tree:" << list;
}

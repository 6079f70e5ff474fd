// File utilities: asset lookup order, the writable directory's location, atomic replacement
// (also when the process dies between writing and renaming) and names that are refused.
#include "PlatformTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <optional>

using engine::FileUtils;
using platform_test::FreshDataDir;
using platform_test::LogCapture;
using platform_test::TempDir;
using platform_test::readFile;
using platform_test::writeFile;

namespace {

// TEST_F takes the suite name from the fixture class, so this empty subclass gives the tests their
// name. The tests reach the fresh writable directory through the inherited member data.
class FileUtilsTest : public FreshDataDir {};

TEST_F(FileUtilsTest, AssetsResolveRootFirstThenSearchFoldersInOrder) {
    TempDir assets;
    TempDir outside;
    // Each name settles one step of the lookup: a.txt is in the root and in res, b.txt in res and
    // extra, Sounds/c.mp3 only in extra, and d.txt only in a folder outside the asset root.
    writeFile(assets / "a.txt", "root a");
    writeFile(assets / "res/a.txt", "res a");
    writeFile(assets / "res/b.txt", "res b");
    writeFile(assets / "extra/b.txt", "extra b");
    writeFile(assets / "extra/Sounds/c.mp3", "extra c");
    writeFile(outside / "d.txt", "outside d");
    writeFile(outside / "only-absolute.txt", "absolute");

    auto* files = FileUtils::getInstance();
    files->setAssetRoot(assets.path());
    files->addSearchPath("res");
    files->addSearchPath("extra");
    // An absolute search folder is used as it stands, while relative ones such as "res" are taken
    // below the asset root.
    files->addSearchPath(outside.path());
    files->addSearchPath("res");  // added twice, kept once
    // A repeated folder keeps its first position. If adding "res" again moved it to the end, b.txt
    // would resolve to the copy in extra.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"res", "extra", outside.path()}));

    struct Case {
        std::string name;
        std::string expectedPath;
        std::string content;
    };
    // An absolute name skips the search and resolves to itself if the file exists. Whatever does
    // not resolve to a file, including an empty name, gives an empty path.
    const Case cases[] = {
        {"a.txt", assets / "a.txt", "root a"},
        {"b.txt", assets / "res/b.txt", "res b"},
        {"Sounds/c.mp3", assets / "extra/Sounds/c.mp3", "extra c"},
        {"d.txt", outside / "d.txt", "outside d"},
        {outside / "only-absolute.txt", outside / "only-absolute.txt", "absolute"},
        {"missing.png", "", ""},
        {assets / "missing.png", "", ""},
        {"", "", ""},
        {"res", "", ""},  // a folder is not a file
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expectedPath);
        // Existence and lookup must agree: a name exists exactly when its full path is not empty.
        EXPECT_EQ(files->isFileExist(c.name), !c.expectedPath.empty());
    }
    EXPECT_TRUE(log.lines().empty()) << "lookups log nothing, callers say what was missing";
    // Reading is checked in a second loop, after the log check, so only the lookups are held to
    // logging nothing.
    for (const auto& c : cases) {
        if (c.expectedPath.empty()) continue;
        EXPECT_EQ(files->getStringFromFile(c.name), c.content) << c.name;
    }
    EXPECT_TRUE(files->getDataFromFile("missing.png").empty());
}

TEST_F(FileUtilsTest, BinaryFilesReadWhole) {
    TempDir assets;
    std::string bytes;
    // Because 7 and 256 share no factor, the low byte of i * 7 runs through all 256 values before
    // it repeats. The data therefore holds zero and line-end bytes, which reading as text or as a
    // C string could cut or change.
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7));
    writeFile(assets / "blob.bin", bytes);
    auto* files = FileUtils::getInstance();
    files->setAssetRoot(assets.path());
    std::vector<uint8_t> blob = files->getDataFromFile("blob.bin");
    ASSERT_EQ(blob.size(), bytes.size());
    // This form of std::equal takes the length from the first range alone, so the size assertion
    // before it keeps the comparison within bytes.
    EXPECT_TRUE(std::equal(blob.begin(), blob.end(), reinterpret_cast<const uint8_t*>(bytes.data())));
}

// Sets or clears environment variables for one scope.
class EnvOverride {
public:
    // Only the first call for a name saves its old value. Saving again on a second call would
    // record the test's own value as the original. A null value unsets the variable.
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvOverride() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(FileUtilsTest, WritablePathComesFromCommandLineThenEnvironment) {
    // nullopt in cli stands for no command-line value, and a null pointer in the other fields for
    // an unset variable, which differs from an empty one.
    struct Case {
        const char* what;
        std::optional<std::string> cli;
        const char* glimzoDataDir;
        const char* xdgDataHome;
        const char* home;
        std::string expected;
    };
    // The command-line and GLIMZO_DATA_DIR values are used as they are, ending in exactly one
    // slash: "/srv/cli" gains one and "/srv/env/" keeps its own. XDG_DATA_HOME gets "glimzo/"
    // appended, and HOME gets ".local/share/glimzo/".
    const Case cases[] = {
        {"command line wins", std::string("/srv/cli"), "/srv/env", "/srv/xdg", "/home/p", "/srv/cli/"},
        {"GLIMZO_DATA_DIR next", std::nullopt, "/srv/env/", "/srv/xdg", "/home/p", "/srv/env/"},
        {"empty GLIMZO_DATA_DIR ignored", std::nullopt, "", "/srv/xdg", "/home/p", "/srv/xdg/glimzo/"},
        {"XDG_DATA_HOME next", std::nullopt, nullptr, "/srv/xdg", "/home/p", "/srv/xdg/glimzo/"},
        {"relative XDG_DATA_HOME ignored", std::nullopt, nullptr, "rel/xdg", "/home/p", "/home/p/.local/share/glimzo/"},
        {"home last", std::nullopt, nullptr, nullptr, "/home/p", "/home/p/.local/share/glimzo/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so each case starts from the real environment and not from the
        // previous case's values.
        EnvOverride env;
        env.set("GLIMZO_DATA_DIR", c.glimzoDataDir);
        env.set("XDG_DATA_HOME", c.xdgDataHome);
        env.set("HOME", c.home);
        EXPECT_EQ(FileUtils::resolveDefaultWritablePath(c.cli), c.expected);
    }

    // The default is used and created on first use.
    EnvOverride env;
    env.set("GLIMZO_DATA_DIR", (data / "nested/deeper").c_str());
    // The current instance already has a writable directory. Dropping it makes the next
    // getInstance() work out the default again, now from the variable set above.
    FileUtils::resetInstance();
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), data / "nested/deeper/");
    EXPECT_TRUE(std::filesystem::is_directory(data / "nested/deeper"));

    // A relative --data-dir is taken from the working directory and kept absolute.
    std::string relative = std::filesystem::relative(data / "rel/dir").string();
    // Setting the path also creates the missing folders, here both levels of rel/dir, and adds the
    // closing slash.
    FileUtils::getInstance()->setWritablePath(relative);
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), data / "rel/dir/");
    EXPECT_TRUE(std::filesystem::is_directory(data / "rel/dir"));
}

TEST_F(FileUtilsTest, WritesReplaceFilesAndReadBack) {
    auto* files = FileUtils::getInstance();
    EXPECT_EQ(files->getWritablePath(), data.path() + "/");
    // A missing file is an ordinary result: the check says false and reading gives an empty
    // string.
    EXPECT_FALSE(files->isFileExistInWritablePath("save.dat"));
    EXPECT_EQ(files->getStringFromWritablePath("save.dat"), "");

    ASSERT_TRUE(files->writeStringToFile("save.dat", "first"));
    ASSERT_TRUE(files->writeStringToFile("save.dat", "second, longer than the first"));
    EXPECT_EQ(readFile(data / "save.dat"), "second, longer than the first");
    EXPECT_TRUE(files->isFileExistInWritablePath("save.dat"));
    EXPECT_EQ(files->getStringFromWritablePath("save.dat"), "second, longer than the first");
    // The game builds full paths from getWritablePath(); those work as well.
    EXPECT_EQ(files->getStringFromFile(files->getWritablePath() + "save.dat"), "second, longer than the first");
    // A full path is accepted for writing too, as long as it lies below the writable directory.
    ASSERT_TRUE(files->writeStringToFile(files->getWritablePath() + "hiscore.txt", "MTAwMA=="));
    EXPECT_EQ(readFile(data / "hiscore.txt"), "MTAwMA==");

    // The folder events does not exist yet; the write creates it.
    ASSERT_TRUE(files->writeFileAtomically("events/slots.json", std::vector<uint8_t>{'[', ']'}));
    EXPECT_EQ(readFile(data / "events/slots.json"), "[]");
    // Empty content still makes a file. Reading returns "" for a missing file as well, so only the
    // existence check can tell the two apart.
    ASSERT_TRUE(files->writeStringToFile("empty.dat", ""));
    EXPECT_TRUE(files->isFileExistInWritablePath("empty.dat"));

    EXPECT_TRUE(files->removeFile("save.dat"));
    EXPECT_FALSE(files->isFileExistInWritablePath("save.dat"));
    // Removing a file that is already gone reports false.
    EXPECT_FALSE(files->removeFile("save.dat"));

    // No temporary files are left behind.
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(FileUtilsTest, CrashBetweenWriteAndRenameLeavesTheOldFile) {
    auto* files = FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile("save.dat", "old content"));

    // In this process: at the moment of the rename the new bytes are on disk, the target unchanged.
    std::string seenTarget, seenTemp;
    // The hook receives the temporary file's path once that file is written and before it is
    // renamed over the target. It captures locals by reference, so it has to be cleared before
    // they go out of scope.
    FileUtils::setBeforeRenameHookForTests([&](const std::string& temp) {
        seenTarget = readFile(data / "save.dat");
        seenTemp = readFile(temp);
    });
    ASSERT_TRUE(files->writeStringToFile("save.dat", "new content"));
    EXPECT_EQ(seenTarget, "old content");
    EXPECT_EQ(seenTemp, "new content");
    // Puts the old content back for the child process below. The hook runs once more here and
    // overwrites seenTarget and seenTemp, which is why they are checked first.
    ASSERT_TRUE(files->writeStringToFile("save.dat", "old content"));
    FileUtils::setBeforeRenameHookForTests({});

    // A child process dies right there.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit skips destructors and exit handlers, so the child cannot clean up the parent's
        // data folder or flush copied output buffers. Code 7 means the hook was reached, while the
        // 0 below means the write returned.
        FileUtils::setBeforeRenameHookForTests([](const std::string&) { _exit(7); });
        FileUtils::getInstance()->writeStringToFile("save.dat", "new content that never lands");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Without this check the test could pass for the wrong reason, since a child that never
    // reached the rename would leave the old content too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "the child should die in the hook";
    EXPECT_EQ(readFile(data / "save.dat"), "old content");

    // The leftover temporary file does not disturb the next save.
    ASSERT_TRUE(files->writeStringToFile("save.dat", "newest"));
    EXPECT_EQ(files->getStringFromWritablePath("save.dat"), "newest");
}

// Saving what the file already holds replaces nothing (no new file, no sync); any other
// content, even of the same length, is written.
TEST_F(FileUtilsTest, SavingTheBytesTheFileHoldsLeavesItInPlace) {
    auto* files = FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile("save.dat", "empty record"));
    // The hook runs once per rename, so this counts real replacements.
    int replaced = 0;
    FileUtils::setBeforeRenameHookForTests([&](const std::string&) { ++replaced; });
    ASSERT_TRUE(files->writeStringToFile("save.dat", "empty record"));
    EXPECT_EQ(replaced, 0);
    // Only one letter changes case here, so comparing sizes alone would wrongly skip the write.
    ASSERT_TRUE(files->writeStringToFile("save.dat", "emptY record"));
    ASSERT_TRUE(files->writeStringToFile("save.dat", "emptY record, longer"));
    ASSERT_TRUE(files->writeStringToFile("save.dat", ""));
    // The three are the same-length change, the longer text and the empty text; the identical save
    // added none.
    EXPECT_EQ(replaced, 3);
    FileUtils::setBeforeRenameHookForTests({});
    EXPECT_EQ(readFile(data / "save.dat"), "");
}

TEST_F(FileUtilsTest, NamesLeavingTheWritableDirectoryAreRefused) {
    auto* files = FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile("keep.dat", "kept"));
    // The escape target next to the data folder carries the folder's own unique name, so
    // nothing else on the machine can have made it.
    const std::string escape = std::filesystem::path(data.path()).filename().string() + "-escaped";
    // A ".." component is refused even where the path would end up inside, as in
    // "sub/../keep.dat". The "-sibling" path begins with the same characters as the data folder,
    // so a plain prefix comparison would let it through. "" and "dir/" name no file.
    const std::string refused[] = {
        "../" + escape, "/etc/passwd", "a/../../b", "..", "a/..", "sub/../keep.dat", "", "dir/",
        data.path() + "/../escape", data.path() + "-sibling/file",
    };
    for (const auto& name : refused) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(files->writeStringToFile(name, "evil"));
        // Removal and reading have to refuse the same names as writing, or keep.dat could be
        // deleted by way of "sub/../keep.dat".
        EXPECT_FALSE(files->removeFile(name));
        EXPECT_FALSE(files->isFileExistInWritablePath(name));
        EXPECT_EQ(files->getStringFromWritablePath(name), "");
        EXPECT_EQ(files->writablePathFor(name), "");
        // Five calls are made with each name, so the check asks for at least one line, not an
        // exact number.
        EXPECT_GE(log.count({"refused"}), 1) << "a refusal is logged";
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data.path()).parent_path() / escape));
    EXPECT_FALSE(std::filesystem::exists(data.path() + "-sibling"));
    EXPECT_EQ(readFile(data / "keep.dat"), "kept");
    EXPECT_NE(readFile("/etc/passwd"), "evil");

    // Names that only look odd are fine.
    for (const std::string ok : {"a..b", "..hidden", "./dot.dat", "x/./y.dat"}) {
        SCOPED_TRACE(ok);
        // Only a component that is exactly ".." is refused. Dots within a name are ordinary
        // characters, and a "." component stays in the same folder.
        EXPECT_TRUE(files->writeStringToFile(ok, "fine"));
        EXPECT_EQ(files->getStringFromWritablePath(ok), "fine");
    }
}

}  // namespace

namespace {

// A claimed data folder that is moved or removed under the running game: nothing is written
// any more, neither into a folder made anew at the old place nor anywhere else, and the
// player's log says so once.
TEST(FileUtilsClaim, AFolderMovedOrRemovedUnderTheGameIsNotMadeAgain) {
    for (const bool removeIt : {false, true}) {
        SCOPED_TRACE(removeIt ? "removed" : "renamed");
        TempDir parent;
        const std::string dir = parent / "data";
        const std::string moved = parent / "moved";
        engine::UserDefault::resetInstance();
        FileUtils::resetInstance();
        auto* files = FileUtils::getInstance();
        files->setWritablePath(dir);
        std::string error;
        ASSERT_TRUE(files->claimWritablePath(error)) << error;
        ASSERT_TRUE(files->writeFileAtomically("save.dat", std::string_view("one")));

        if (removeIt) {
            std::filesystem::remove_all(dir);
        } else {
            std::filesystem::rename(dir, moved);
        }
        LogCapture log;
        EXPECT_FALSE(files->writeFileAtomically("save.dat", std::string_view("two")));
        EXPECT_FALSE(files->writeFileAtomically("hiscore.txt", std::string_view("3")));
        EXPECT_FALSE(std::filesystem::exists(dir)) << "the old folder was made again";
        if (!removeIt) {
            EXPECT_EQ(readFile(moved + "/save.dat"), "one");
        }
        EXPECT_EQ(log.count({"was moved or removed while the game ran"}), 1);
        FileUtils::resetInstance();
    }
}

// The claim is this process's; a claim of the same folder through another open file (as a
// second game would make it) is refused with a sentence that says so, until the first ends.
TEST(FileUtilsClaim, OneClaimPerFolderUntilItIsReleased) {
    TempDir dir;
    FileUtils::resetInstance();
    auto* files = FileUtils::getInstance();
    files->setWritablePath(dir.path());
    std::string error;
    ASSERT_TRUE(files->claimWritablePath(error)) << error;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A process of its own, as a second game is.
        FileUtils::resetInstance();
        auto* other = FileUtils::getInstance();
        other->setWritablePath(dir.path());
        std::string why;
        const bool refused = !other->claimWritablePath(why) && why.find("in use by another running Glimzo") != std::string::npos &&
                             why.find(std::to_string(::getppid())) != std::string::npos;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second process claimed a claimed folder";
    files->releaseWritablePath();
    FileUtils::resetInstance();
}

}  // namespace

namespace {

// A data folder that cannot be made names the real reason, not "Success".
TEST(FileUtilsClaim, ADataFolderThatCannotBeMadeNamesTheRealError) {
    TempDir parent;
    writeFile(parent / "file", "not a folder");
    FileUtils::resetInstance();
    LogCapture log;
    FileUtils::getInstance()->setWritablePath(parent / "file/data");
    EXPECT_EQ(log.count({"cannot create the data directory", std::strerror(ENOTDIR)}), 1);
    EXPECT_EQ(log.count({"cannot create the data directory", "Success"}), 0);
    FileUtils::resetInstance();
}

}  // namespace

// The publish step of the event server: an authoring folder rendered into plain files for a
// given day, byte for byte what the server answers that day, each file checked as a request
// is; a folder with one bad file publishes nothing; a republish keeps unchanged files' times.
#include "OnlineTestSupport.h"

#include <httplib.h>

#include <filesystem>
#include <memory>

#include "event-server/EventServer.h"

using eventserver::Day;
using eventserver::EventServer;
using eventserver::PublishReport;
using online_test::Process;
using online_test::readFile;
using online_test::TempDir;
using online_test::writeFile;

namespace fs = std::filesystem;

namespace {

// Publishes a small authoring folder into a scratch output folder and compares the resulting tree
// with literal text and with the replies EventServer::resolve gives for the same day. The fixture
// writes fresh source files before each of its tests; a test then publishes, changes the sources
// and publishes again, so what a later publish keeps, replaces or removes depends on the tree the
// earlier one left. The remaining tests check day parsing directly and run the server program
// itself, judging it by exit code, written files and one HTTP reply. The last day of a year is
// used so that relative dates cross a month and a year.
const Day kDay{2026, 12, 31};

class PublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir / "getConfig.json", R"({"lottery": 1, "at": "today"})");
        writeFile(dir / "getConfig.oppo.json", R"({"lottery": 2})");
        writeFile(dir / "getLottery.json", R"([{"type": 1, "begin": "today-1d", "end": "today+1d"}])");
        writeFile(dir / "getSlots.json", R"({"slots": [], "award": []})");
        writeFile(dir / "public/static/challenge.json", R"([{"stage": 3, "end": "today+31d"}])");
        writeFile(dir / "public/static/more/list.json", "[]");
        // This file and the one with two dots in its name exist to be passed over: the tests
        // expect both in the skipped list and neither in the output.
        writeFile(dir / "notes.txt", "not served");
        writeFile(dir / "getConfig.a.b.json", R"({"never": "served"})");  // not a plain channel name
    }

    // Sources and output live in separate scratch folders, and out() is a child of its own, so a
    // test can list the parent to find leftovers of a publish.
    TempDir dir;
    TempDir scratch;
    std::string out() const { return scratch / "published"; }
};

}  // namespace

TEST_F(PublishTest, EveryReplyIsWrittenUnderItsOwnNameAsTheServerAnswersItThatDay) {
    PublishReport report;
    ASSERT_TRUE(EventServer::publish(dir.path(), out(), kDay, report)) << ::testing::PrintToString(report.problems);
    // Vector equality checks the order too, so the report has to list the names sorted, with paths
    // relative to the output folder.
    EXPECT_EQ(report.files, (std::vector<std::string>{"getConfig.json", "getConfig.oppo.json", "getLottery.json",
                                                      "getSlots.json", "public/static/challenge.json",
                                                      "public/static/more/list.json"}));
    EXPECT_EQ(report.skipped, (std::vector<std::string>{"getConfig.a.b.json", "notes.txt"}));

    // The same bytes as the server's replies on that day, request by request.
    EventServer server(dir.path(), nullptr);
    // The server needs the same day as the publish, because the lottery and challenge bodies
    // contain dates worked out from it.
    server.setDay(kDay);
    struct Case {
        std::string path, channel, file;
    };
    // The lottery request names a channel that has no file of its own, so the default file is
    // expected to answer it.
    const Case cases[] = {
        {"/getConfig", "", "getConfig.json"},
        {"/getConfig", "oppo", "getConfig.oppo.json"},
        {"/getLottery", "desktop", "getLottery.json"},
        {"/getSlots", "", "getSlots.json"},
        {"/public/static/challenge.json", "", "public/static/challenge.json"},
        {"/public/static/more/list.json", "", "public/static/more/list.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const eventserver::Reply reply = server.resolve(c.path, c.channel);
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(readFile(out() + "/" + c.file), reply.body);
    }
    // Literal text catches a date error that publish and resolve would share: one day before
    // 2026-12-31 is 2026-12-30, one day after is 2027-01-01, and 31 days after is 2027-01-31.
    EXPECT_EQ(readFile(out() + "/getLottery.json"), R"([{"type": 1, "begin": "2026-12-30-00-00", "end": "2027-01-01-00-00"}])");
    EXPECT_EQ(readFile(out() + "/public/static/challenge.json"), R"([{"stage": 3, "end": "2027-01-31-00-00"}])");
    EXPECT_FALSE(fs::exists(out() + "/notes.txt"));
    EXPECT_FALSE(fs::exists(out() + "/getConfig.a.b.json"));
}

TEST_F(PublishTest, ABadFileStopsThePublishAndLeavesThePreviousTree) {
    PublishReport first;
    ASSERT_TRUE(EventServer::publish(dir.path(), out(), kDay, first));
    const std::string before = readFile(out() + "/getConfig.json");
    // The link target sits in a different scratch folder, so a link to it really leaves the
    // authoring folder.
    TempDir outside;
    writeFile(outside / "secret.json", R"({"secret": true})");

    // Each row breaks the sources in one way and then undoes it, so a later row fails for its own
    // reason and not for an earlier one.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
        std::string problem;  // the start of the line that names it
    };
    // The oversized file is a valid empty array padded with 5 * 1024 * 1024 spaces, 5242882 bytes
    // with its brackets, so its size is what gets it refused and not its syntax.
    const Case cases[] = {
        {"broken JSON", [&] { writeFile(dir / "getSlots.json", "{ broken"); },
         [&] { writeFile(dir / "getSlots.json", "{}"); }, "getSlots.json: not valid JSON"},
        {"a link out of the folder",
         [&] { fs::create_symlink(outside / "secret.json", dir / "public/static/link.json"); },
         [&] { fs::remove(dir / "public/static/link.json"); }, "public/static/link.json: 403"},
        {"a channel file that links out",
         [&] { fs::create_symlink(outside / "secret.json", dir / "getConfig.x.json"); },
         [&] { fs::remove(dir / "getConfig.x.json"); }, "getConfig.x.json: 403"},
        {"a file over the size limit",
         [&] { writeFile(dir / "public/static/big.json", "[" + std::string(5 * 1024 * 1024, ' ') + "]"); },
         [&] { fs::remove(dir / "public/static/big.json"); }, "public/static/big.json: 500 data file too large"},
        {"a reply without its default file", [&] { fs::remove(dir / "getLottery.json"); },
         [&] { writeFile(dir / "getLottery.json", "[]"); }, "getLottery.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        PublishReport report;
        // The row is recognised by its text, so rewording it in the table means rewording it here;
        // otherwise it falls into the branch that expects a failure.
        if (std::string(c.what) == "a reply without its default file") {
            // Not a problem of a file: the reply is simply absent, as the server answers 404.
            EXPECT_TRUE(EventServer::publish(dir.path(), out(), kDay, report));
            // The first publish wrote this file, so its absence shows that a successful publish
            // also removes output whose source is gone.
            EXPECT_FALSE(fs::exists(out() + "/getLottery.json"));
        } else {
            EXPECT_FALSE(EventServer::publish(dir.path(), out(), kDay, report));
            ASSERT_FALSE(report.problems.empty());
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test; the rest of the message is free to vary.
            EXPECT_EQ(report.problems[0].rfind(c.problem, 0), 0u) << report.problems[0];
            EXPECT_TRUE(report.files.empty());
            EXPECT_EQ(readFile(out() + "/getConfig.json"), before) << "the published tree stays";
            EXPECT_FALSE(fs::exists(out() + "/public/static/link.json"));
        }
        c.mend();
    }
    // Nothing left behind beside the output folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.path())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"published"});
}

TEST_F(PublishTest, ARepublishKeepsTheTimesOfUnchangedFilesAndMovesTheOthers) {
    PublishReport report;
    ASSERT_TRUE(EventServer::publish(dir.path(), out(), kDay, report));
    // A time a full day back cannot be confused with that of a file written during the test.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& name : report.files) fs::last_write_time(out() + "/" + name, old);
    // The day stays the same and one source changes, so getSlots.json alone should get a new time.
    writeFile(dir / "getSlots.json", R"({"slots": [1], "award": []})");
    ASSERT_TRUE(EventServer::publish(dir.path(), out(), kDay, report));
    EXPECT_EQ(fs::last_write_time(out() + "/getConfig.json"), old);
    EXPECT_EQ(fs::last_write_time(out() + "/public/static/more/list.json"), old);
    EXPECT_NE(fs::last_write_time(out() + "/getSlots.json"), old);
    // Another day changes the files with relative dates.
    ASSERT_TRUE(EventServer::publish(dir.path(), out(), Day{2027, 1, 1}, report));
    // The lottery file moves because its dates shift with the day, while the oppo configuration
    // has no relative date and keeps its bytes and its time.
    EXPECT_NE(fs::last_write_time(out() + "/getLottery.json"), old);
    EXPECT_EQ(fs::last_write_time(out() + "/getConfig.oppo.json"), old);
}

TEST(PublishDay, OnlyRealCalendarDaysAreAccepted) {
    struct Case {
        const char* text;
        bool ok;
    };
    // 2028 is a leap year and 2027 is not, which decides the two 29 February rows. The others
    // cover month 13, a one-digit month, a word, trailing text and empty input.
    const Case cases[] = {{"2026-12-31", true}, {"2028-02-29", true}, {"2027-02-29", false}, {"2027-13-01", false},
                          {"2027-1-01", false},  {"today", false},     {"2027-01-01x", false}, {"", false}};
    for (const Case& c : cases) {
        Day day;
        EXPECT_EQ(EventServer::parseDay(c.text, day), c.ok) << c.text;
    }
}

TEST(PublishCommandLine, PublishesForTheDayAndRefusesBadInput) {
    TempDir dir;
    TempDir scratch;
    writeFile(dir / "getConfig.json", R"({"at": "today+1d"})");
    {
        // 2027 has no 29 February, so a day after 2027-02-28 is 2027-03-01.
        Process process({GLIMZO_EVENT_SERVER, "--dir", dir.path(), "--publish", scratch / "out", "--day", "2027-02-28"});
        EXPECT_EQ(process.waitExit(10000), 0) << process.output();
        EXPECT_EQ(readFile(scratch / "out/getConfig.json"), R"({"at": "2027-03-01-00-00"})");
    }
    {
        // A day that does not exist ends the program with 2, distinct from the 1 that a bad data
        // file gives below.
        Process process({GLIMZO_EVENT_SERVER, "--dir", dir.path(), "--publish", scratch / "out", "--day", "2027-02-30"});
        EXPECT_EQ(process.waitExit(10000), 2);
    }
    writeFile(dir / "getSlots.json", "not json");
    {
        // No day is given here, which does not matter to the result: the broken file fails the
        // publish and the first run's output must remain.
        Process process({GLIMZO_EVENT_SERVER, "--dir", dir.path(), "--publish", scratch / "out"});
        EXPECT_EQ(process.waitExit(10000), 1);
        EXPECT_EQ(readFile(scratch / "out/getConfig.json"), R"({"at": "2027-03-01-00-00"})");
    }
}

TEST(EventServerDay, TheServerAnswersForTheDayItIsGiven) {
    TempDir dir;
    writeFile(dir / "getConfig.json", R"({"at": "today-1d"})");
    Process process({GLIMZO_EVENT_SERVER, "--dir", dir.path(), "--port", "0", "--day", "2027-03-01"});
    const std::string marker = "listening on http://127.0.0.1:";
    // Port 0 lets the system choose, so the real port is known only once this line is printed; the
    // assertion also guarantees that the find below succeeds.
    ASSERT_TRUE(process.waitForOutput(marker)) << process.output();
    const std::string output = process.output();
    httplib::Client client("127.0.0.1", std::atoi(output.c_str() + output.find(marker) + marker.size()));
    auto reply = client.Get("/getConfig");
    // A failed request holds no response, so the test must stop here before reading the body.
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"at": "2027-02-28-00-00"})");
}

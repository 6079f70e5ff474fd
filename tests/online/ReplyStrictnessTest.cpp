// What the event data's parsers refuse whatever its shape: a zero byte inside a reply (one
// parser would stop there and the other not), a key given twice (one parser would keep the
// first and the other the last) and a date that does not parse (it would stand for "no
// date" and replace good rows). Each parser of a reply sees the same table.
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

#include "game/content/Utils.h"
#include "game/online/Challenge.h"
#include "game/online/ConfigManager.h"
#include "game/online/Lottery.h"
#include "game/online/Solts.h"

namespace {

using namespace std::string_literals;

// One good reply for each parser, and the same reply made bad in each of the three ways.
struct Reply {
    const char* what;
    std::string good;
    std::string withZeroByte;
    std::string withDuplicateKey;
};

const Reply kReplies[] = {
    {"the configuration", R"({"lottery": 3, "solts": 2})", "{\"lottery\": 3, \"solts\": 2}\0garbage"s,
     R"({"lottery": 3, "lottery": 9})"},
    {"the lottery", R"([{"type": 0, "level": 2, "award": 5, "begin": "2026-12-20-10-00", "end": "2027-01-20"}])",
     "[{\"type\": 0, \"level\": 2, \"award\": 5}]\0]"s, R"([{"type": 0, "award": 5, "award": 100001}])"},
    {"the slots", R"({"award": [{"type": 0, "number": 1, "weight": 1}], "slots": [{"times": 1, "pos": 2}]})",
     "{\"slots\": [{\"times\": 1, \"pos\"\0: 2}]}"s, R"({"slots": [{"times": 1, "pos": 2, "pos": 3}]})"},
    {"the challenges", R"([{"level": 1, "stage": 2, "award": 5, "begin": 1, "end": 2}])",
     "[{\"level\": 1, \"stage\": 2, \"award\": 5}]\0{}"s, R"([{"level": 1, "award": 5, "award": 100001}])"},
};

bool parses(const Reply& reply, const std::string& body) {
    std::string why;
    if (reply.what == std::string("the configuration")) {
        Json::Value root;
        return ConfigManager::parseReply(body, root);
    }
    if (reply.what == std::string("the lottery")) {
        std::vector<lotteryItem> rows;
        return Lottery::parseDownload(body, rows, why);
    }
    if (reply.what == std::string("the slots")) {
        Solts::SoltsAward rows;
        return Solts::parseDownload(body, rows, why);
    }
    std::vector<ChallengeEntry> entries;
    return Challenge::parseList(body, entries, why);
}

TEST(ReplyStrictness, AZeroByteOrAKeyGivenTwiceRefusesTheReply) {
    for (const Reply& reply : kReplies) {
        EXPECT_TRUE(parses(reply, reply.good)) << reply.what << ": the good reply";
        EXPECT_FALSE(parses(reply, reply.withZeroByte)) << reply.what << ": a zero byte";
        EXPECT_FALSE(parses(reply, reply.withDuplicateKey)) << reply.what << ": a key given twice";
    }
    // The same key in two different objects is no duplicate.
    Json::Value root;
    EXPECT_TRUE(ConfigManager::parseReply(R"([{"a": 1}, {"a": 2}, {"b": {"a": 3}}])", root));
    std::vector<ChallengeEntry> entries;
    std::string why;
    EXPECT_TRUE(Challenge::parseList(R"([{"level": 1, "award": 5}, {"level": 2, "award": 5}])", entries, why)) << why;
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_FALSE(Challenge::parseList(R"([{"level": 1, "x": {"y": 1, "y": 2}}])", entries, why))
        << "a duplicate deeper in a row";
}

TEST(ReplyStrictness, DatesThatDoNotParseRefuseTheRowInsteadOfMeaningNoDate) {
    struct Case {
        const char* date;
        bool taken;
    } const cases[] = {
        {"2026-12-20-10-00", true},
        {"2026-12-1", true},
        {"2027", true},
        {"2026-12-24-8-30-15", true},
        {"", false},
        {"tomorrow", false},
        {"2026/12/20", false},
        {"2026-12-20 10:00", false},
        {"2026--12", false},
        {"-2026-12", false},
        {"2026-12-", false},
        {"+2026-12-20", false},
        {"9999999999999-99999999999-5", false},
        {"1969-12-31", false},
        {"2026-1-1-1-1-1-1", false},
        {"2026-12-20-10-00-00-and-more-text-past-31", false},
    };
    for (const Case& c : cases) {
        long long when = -1;
        EXPECT_EQ(Utils::parseDate(c.date, when), c.taken) << c.date;
        if (c.taken) {
            EXPECT_EQ(when, static_cast<long long>(Utils::str2time(c.date))) << c.date;
        }
        const std::string lottery = std::string(R"([{"type": 0, "level": 2, "award": 5, "begin": ")") + c.date +
                                    R"(", "end": "2027-01-20"}])";
        std::vector<lotteryItem> rows;
        std::string why;
        EXPECT_EQ(Lottery::parseDownload(lottery, rows, why), c.taken) << "lottery row beginning " << c.date;
        const std::string slots = std::string(R"({"award": [{"type": 0, "number": 1, "weight": 1}], "slots": [)") +
                                  R"({"times": 1, "pos": 2, "end": ")" + c.date + R"("}]})";
        Solts::SoltsAward award;
        EXPECT_EQ(Solts::parseDownload(slots, award, why), c.taken) << "slot row ending " << c.date;
    }
}

}  // namespace

// The one table of host numbers: every number the game sends has a duty for its hosts, the
// desktop host and the Java hosts read the same table, and each setMessage code has an
// effect the game knows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/bridge/HostCodes.h"

namespace {

TEST(HostCodeTable, EveryMessageTheGameSendsHasADuty) {
    for (int type : {VersionInfo, ShowInterstitial, MenuLeave, MenuEnter, TrackEvent, PlayVideo, ExitGame, ButtonClick,
                     ShowMessage, SplashEnd, NetTime, OptionButton1, OptionButton2, OptionButton3, OptionButton4}) {
        EXPECT_NE(HostCodes::dutyOfMessage(type), HostDuty::Unknown) << "message " << type;
        EXPECT_STRNE(HostCodes::messageName(type), "") << "message " << type;
    }
    EXPECT_EQ(HostCodes::dutyOfMessage(NoReply), HostDuty::Unknown) << "35 is not a message";
    EXPECT_EQ(HostCodes::dutyOfMessage(VersionInfo), HostDuty::ReplyVersionReport);
    EXPECT_EQ(HostCodes::dutyOfMessage(NetTime), HostDuty::ReplyNetTime);
    EXPECT_EQ(HostCodes::dutyOfCommand("GetVideo"), HostDuty::ReplyVideoReady);
    EXPECT_EQ(HostCodes::dutyOfCommand("showInputPhone"), HostDuty::AskPhoneNumber);
    EXPECT_EQ(HostCodes::dutyOfCommand("getvideo"), HostDuty::Unknown) << "commands are exact";
}

TEST(HostCodeTable, SetMessageCodesAndDataKeysAreTheTablesOwn) {
    for (int code : {381, 382, 383, 384, 385, 386, 600, 601, 604, 823, 891, 898}) EXPECT_TRUE(HostCodes::isCode(code)) << code;
    EXPECT_FALSE(HostCodes::isCode(602));
    EXPECT_STREQ(HostCodes::dataKeyName(100), "ENV_GAME_ID");
    EXPECT_STREQ(HostCodes::dataKeyName(130), "ENV_IMEI");
    EXPECT_STREQ(HostCodes::dataKeyName(140), "");
    EXPECT_EQ(static_cast<int>(HostGrant::Joined), 10000);
}

// The Java hosts' class is generated from the same table; where the build has made it, each
// entry must be there with the same number.
TEST(HostCodeTable, TheJavaViewHasEveryEntry) {
    std::ifstream in(std::string(GLIMZO_BINARY_DIR) + "/host-java-src/com/halden/glimzo/host/HostCodes.java");
    if (!in) GTEST_SKIP() << "no JDK in this build: no Java view";
    std::stringstream text;
    text << in.rdbuf();
    const std::string java = text.str();
#define GLIMZO_HOST_MESSAGE(number, name, duty)                                                  \
    EXPECT_NE(java.find("int " #name " = " #number ";"), std::string::npos) << #name;            \
    EXPECT_NE(java.find("case " #number ": return Duty." #duty ";"), std::string::npos) << #name;
#define GLIMZO_HOST_COMMAND(text, name, duty) \
    EXPECT_NE(java.find("case \"" text "\": return Duty." #duty ";"), std::string::npos) << #name;
#define GLIMZO_HOST_CODE(number, name) EXPECT_NE(java.find("int " #name " = " #number ";"), std::string::npos) << #name;
#define GLIMZO_HOST_DATA_KEY(number, name) \
    EXPECT_NE(java.find("int " #name " = " #number ";"), std::string::npos) << #name;
#include "game/bridge/HostCodes.def"
}

}  // namespace

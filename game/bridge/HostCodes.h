// The C++ view of the shared table of host numbers (HostCodes.def): the message numbers,
// what a host does with each message and command, the codes of setMessage, the keys of
// sendData and the special grant of sendNumber. The Java hosts read a class generated from
// the same table. Depends on nothing.
#pragma once

#include <string>

// Message numbers; the host gives them the same meaning.
enum PlatformMsgType : int {
#define GLIMZO_HOST_MESSAGE(number, name, duty) name = number,
#include "game/bridge/HostCodes.def"
    // Not a message: the awaited type when no reply is awaited.
    NoReply = 35,
};

// What a host does with a message (or, for message 17, with its command). Every duty the
// table names must be listed here; the lookups below fail to compile otherwise.
enum class HostDuty {
    Unknown,
    ReplyVersionReport,
    ShowAdvert,
    NoteMenu,
    RecordAnalytics,
    PlayRewardedVideo,
    EndGame,
    RunCommand,
    ShowToast,
    NoteSplashEnd,
    ReplyNetTime,
    OpenLegalPage,
    ReplyVideoReady,
    HidePromotion,
    ShowAnnouncement,
    AskPhoneNumber,
};

// The codes a host pushes into the game with setMessage.
enum class HostCode : int {
#define GLIMZO_HOST_CODE(number, name) name = number,
#include "game/bridge/HostCodes.def"
};

// The keys of sendData: which environment text the host sets.
enum class HostDataKey : int {
#define GLIMZO_HOST_DATA_KEY(number, name) name = number,
#include "game/bridge/HostCodes.def"
};

// First arguments of sendNumber that are not a prop type.
enum class HostGrant : int {
#define GLIMZO_HOST_GRANT(number, name) name = number,
#include "game/bridge/HostCodes.def"
};

// The lookups both hosts make, so that neither keeps a list of its own.
class HostCodes {
public:
    // The duty of a message number; Unknown for a number the table does not have.
    static HostDuty dutyOfMessage(int type);
    // The duty of a message-17 command; Unknown for a command the table does not have.
    static HostDuty dutyOfCommand(const std::string& command);
    // The table's name of a message number, or "" for an unknown one.
    static const char* messageName(int type);
    // Whether setMessage gives the code a meaning.
    static bool isCode(int code);
    // The table's name of a sendData key ("ENV_GAME_ID", ...), or "" for an unknown key.
    static const char* dataKeyName(int key);
};

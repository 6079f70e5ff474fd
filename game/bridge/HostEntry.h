// The game's side of every function the host calls into the game: the replies of the
// message channel, the codes, the analytics getters, the environment texts, the grants and
// the network time. Free of JNI, so that the exported functions (app/jni), the desktop
// build and the tests reach the game the same way; what reaches the running game goes to the
// handlers its play scene installs (HostBridge::setCodeHandlers). Main thread only: the
// exported functions hand calls from other threads to the main thread before they come here.
#pragma once

#include <cstddef>
#include <string>

// One operation per exported host function, in the order the host sees them.
class HostEntry {
public:
    // nativeMessage: a reply to the channel.
    static void nativeMessage(int type, const std::string& text);
    // sendMessage: a code of HostBridge::setMessage.
    static void sendMessage(int code);
    // getEventState: the state of the last analytics event; reading it resets it to 0.
    static int getEventState();
    // getEventString / getLabelString: the last event's texts (at most 127 bytes each).
    static std::string getEventString();
    static std::string getLabelString();
    // sendData: an environment text; keys the table does not name are ignored.
    static void sendData(int key, const std::string& text);
    // sendNumber: 10000 marks the player as joined; anything else grants `b` props of type
    // `a` and marks the daily task of type `c` as taken. A grant of a prop type the game
    // does not have, or of a negative count, is refused (false) and logged; the counts
    // saturate at kMaxPropCount (PropShop::addProp). True when the grant was taken.
    static bool sendNumber(int a, int b, int c);
    // sendTime: the network date and the host's date state. A state text longer than
    // kMaxDateStateBytes is refused whole (false), date included: it is stored with the
    // settings and no date state of a host comes near it.
    static bool sendTime(int date, const std::string& text);
    static constexpr size_t kMaxDateStateBytes = 1024;
};

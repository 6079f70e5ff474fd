// The play layer's side of the host bridge: analytics events, host messages, network time
// and the codes the host pushes into the game.
#include <cstring>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/PlatformMessage.h"
#include "game/flow/GameStates.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"

using namespace engine;

int MainLayer::sEventState = 0;
char MainLayer::szEventString[128] = {};
char MainLayer::szLabelString[128] = {};
int MainLayer::dateT = 0;
int MainLayer::curMonth = 0;
bool MainLayer::isNetDate = false;
bool MainLayer::s_showWeb = false;
bool MainLayer::s_WebAuto = false;
bool MainLayer::needWaiting = false;
bool MainLayer::s_custom_phone = false;
std::string MainLayer::_serviceProvider = "China";

void MainLayer::resetHostCallState() {
    sEventState = 0;
    szEventString[0] = '\0';
    szLabelString[0] = '\0';
    dateT = 0;
    curMonth = 0;
    isNetDate = false;
    s_showWeb = false;
    s_WebAuto = false;
    needWaiting = false;
    s_custom_phone = false;
    _serviceProvider = "China";
}

namespace {
// Texts handed to the host are cut to 127 bytes, at a character boundary.
void copyCut(char (&buffer)[128], const std::string& text) {
    size_t n = text.size() < 127 ? text.size() : 127;
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}
}  // namespace

void MainLayer::trackEvent(const std::string& name) {
    sEventState = 1;
    copyCut(szEventString, name);
    szLabelString[0] = '\0';
    PlatformMessage::getInstance()->sendMessage(TrackEvent, name);
}

void MainLayer::trackEvent(const std::string& name, const std::string& label) {
    sEventState = 2;
    copyCut(szEventString, name);
    copyCut(szLabelString, label);
    PlatformMessage::getInstance()->sendMessage(TrackEvent, name);
}

void MainLayer::showMsg(const std::string& text) { PlatformMessage::getInstance()->sendMessage(ShowMessage, text); }

void MainLayer::showWeb() {
    if (!s_showWeb || !s_WebAuto) return;
    PlatformMessage::getInstance()->sendMessage(ButtonClick, "showAnnouncent1");
    engine::log("PlatformMsgType::ButtonClick");
}

void MainLayer::getNetTime() {
    PlatformMessage::getInstance()->sendMessage(NetTime, "", [](const char* reply) {
        rapidjson::Document doc;
        doc.Parse(reply ? reply : "");
        if (doc.HasParseError() || !doc.IsObject()) {
            engine::log("getNetTime error");
            return;
        }
        curMonth = doc.HasMember("month") && doc["month"].IsInt() ? doc["month"].GetInt() : 0;
        if (doc.HasMember("date") && doc["date"].IsInt()) dateT = doc["date"].GetInt();
        isNetDate = true;
        engine::log("=========month =%d", curMonth);
    });
}

void MainLayer::getNetTimeCallBack() {
    if (!waitingNetTimeForTip) return;
    waitingNetTimeForTip = false;
    removeChildByTag(205);
    showStartLayer();
}

void MainLayer::setDateState(const std::string& text) {
    auto* store = UserDefault::getInstance();
    if (text != store->getStringForKey(keys::kGiftDateState, "")) {
        store->setStringForKey(keys::kGiftDateState, text);
        store->flush();
    }
    engine::log("dateT2 ======= %d", dateT);
    const int stored = store->getIntegerForKey(keys::kGiftDateS, 0);
    if (stored != 0) {
        netElapsed = static_cast<float>(dateT - stored);
    } else {
        saveDateS();
    }
}

void MainLayer::saveDateS() {
    dateT += static_cast<int>(netElapsed);
    engine::log("dateT ======= %d", dateT);
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey(keys::kGiftDateS, dateT);
    store->flush();
    netElapsed = 0;
}

void MainLayer::setJoined() {
    auto* store = UserDefault::getInstance();
    if (store->getBoolForKey(keys::kActIphoneJoined, false)) return;
    store->setBoolForKey(keys::kActIphoneJoined, true);
    store->flush();
}

void MainLayer::setMessage(int code) {
    MainLayer* layer = getInstance();
    switch (code) {
        case 381: s_showWeb = true; break;
        case 382: s_WebAuto = true; break;
        case 383:
        case 386: s_custom_phone = true; break;
        case 384: needWaiting = true; break;
        case 385: needWaiting = false; break;
        case 600: _serviceProvider = "ChinaMobile"; break;
        case 601: _serviceProvider = "ChinaTelecom"; break;
        case 604: _serviceProvider = "ChinaUnicom"; break;
        case 823:
            if (layer) layer->onVideoCompleted();
            break;
        case 898:
            if (layer) layer->showPopup(false, false);
            break;
        default:
            engine::log("MainLayer::setMessage: code %d ignored", code);
            break;
    }
}

// The activity dialog: backgrounds, titles, the three task texts with their markers, the
// draw button and the close button.
#include "game/online/LotteryDialog.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/online/OnlineHost.h"
#include "game/persistence/SettingsKeys.h"
#include "game/ui/Panels.h"
#include "game/bridge/HostBridge.h"

using namespace engine;

// Returns an autoreleased dialog, so the caller has to add it to a parent or retain it before the
// pool is next drained. When initialisation fails, the object is deleted directly and the caller
// gets null.
LotteryDialog* LotteryDialog::create(OnlineHost& host, int type) {
    auto* dialog = new LotteryDialog();
    if (!dialog->initWithType(host, type)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// The type is only stored: artwork, tasks and buttons are the same for every value. Positions are
// offsets from the fixed point (320, 480), not from the window size.
bool LotteryDialog::initWithType(OnlineHost& host, int type) {
    host_ = &host;
    if (!Layer::init()) return false;
    type_ = type;
    const Vec2 centre(320, 480);
    Sprite* bg = panels::image("act_lottery_bg.png");
    bg->setPosition(centre);
    addChild(bg);
    Sprite* inner = panels::image("act_lottery_bg1.png");
    inner->setPosition(centre.x, centre.y - 30);
    addChild(inner, 1);
    Sprite* title3 = panels::image("act_lottery_title3.png");
    title3->setPosition(centre.x, centre.y + 320);
    addChild(title3, 2);
    Sprite* title4 = panels::image("act_lottery_title4.png");
    title4->setPosition(centre.x, centre.y + 250);
    addChild(title4, 2);
    Sprite* text = panels::image("act_lottery_text2.png");
    text->setPosition(centre.x, centre.y + 195);
    addChild(text, 2);

    // The three tasks; their keys are set where each task is done.
    auto* store = UserDefault::getInstance();
    const LanguageUtil* language = LanguageUtil::getInstance();
    const char* const taskKeys[3] = {keys::kActTask1, keys::kActTask2, keys::kActTask3};
    for (int i = 0; i < 3; ++i) {
        const bool done = store->getBoolForKey(taskKeys[i], false);
        // Counted once, while the dialog is built. A task flag stored later changes neither its
        // marker nor the total that clickLottery tests until a new dialog is created.
        doneTasks_ += done ? 1 : 0;
        // Rows run downwards 80 units apart: y is 550, 470 and 390 for tasks 0, 1 and 2.
        const float y = centre.y + 70 - 80.0f * static_cast<float>(i);
        // Without a language table or an entry for the key, the label is created with empty text
        // and the row keeps its marker.
        const char* words = language ? language->getStrByKey(stringFormat("TaskContext%d", i)) : nullptr;
        LabelBMFont* label =
            LabelBMFont::create(ResourcePath::G2U(words ? words : ""), ResourcePath::makeFntPath("db.fnt"));
        // An empty label stands in when the font label cannot be created, because the calls below
        // dereference it.
        if (!label) label = LabelBMFont::create();
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(centre.x - 180, y);
        addChild(label, 3);
        Sprite* marker = panels::image(done ? "act_lottery_point_ok.png" : "act_lottery_point.png");
        marker->setPosition(centre.x - 210, y);
        addChild(marker, 3);
    }

    auto* draw = panels::pictureButton("btn_buy.png", "act_lottery_btn.png", [this](Ref* s) { clickLottery(s); });
    draw->setPosition(centre.x, centre.y - 290);
    drawButton_ = draw;
    auto* close = panels::imageButton("quit_button.png", [this](Ref* s) { onClickClose(s); });
    // At the background's top right corner, where every other dialog has it.
    close->setPosition(centre.x + 270, centre.y + 360);
    closeButton_ = close;
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(draw);
    menu->addChild(close);
    addChild(menu, 5);

    // Modal: nothing under the dialog takes a touch.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Returning true claims the touch; a listener that declines it would swallow nothing. The menu
    // is a child drawn in front of this layer, so its buttons are offered the touch first.
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    return true;
}

// The host's popup state is lifted before the removal, which can release the last reference to
// this dialog. No member may be used after that.
void LotteryDialog::onClickClose(Ref*) {
    host_->showPopup(false, false);
    removeFromParentAndCleanup(true);
}

void LotteryDialog::clickLottery(Ref*) {
    if (doneTasks_ >= 3) {
        PlatformMessage::getInstance()->sendMessage(static_cast<PlatformMsgType>(17), "showInputPhone");
    } else {
        HostBridge::showMsg(textForKey("LotteryTasksFirst"));
    }
}

// The count picks the key's form and the prop its number: (1, 2) uses "EventItemOne2", (5, 7) uses
// "EventItemMany0". A count of 0 takes the "Many" form.
std::string eventRewardItems(int count, int props) {
    // Prop codes 0 to 3 (stars, hammers, shuffles, brushes); anything else pays stars.
    const int kind = props >= 0 && props <= 3 ? props : 0;
    const std::string key = stringFormat(count == 1 ? "EventItemOne%d" : "EventItemMany%d", kind);
    return formatKey(key.c_str(), count);
}

// The reward phrase is built first, then set into the sentence for the type. Type 1, level 3,
// award 1, props 3 puts 3 and the "EventItemOne3" text into "EventRewardStage". Types other than 0
// and 1 show the type number and ignore the level.
std::string eventRewardText(int type, int level, int award, int props) {
    const std::string items = eventRewardItems(award, props);
    if (type == 0) return formatKey("EventRewardLevel", level, items);
    if (type == 1) return formatKey("EventRewardStage", level, items);
    return formatKey("EventRewardOther", type, items);
}

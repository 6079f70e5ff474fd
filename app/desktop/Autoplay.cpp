#include "app/desktop/Autoplay.h"

#include <algorithm>
#include <string>

#include "app/desktop/DesktopHost.h"
#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/GameStates.h"
#include "game/flow/LifeLayer.h"
#include "game/flow/MainLayer.h"
#include "game/flow/MenuState.h"
#include "game/progression/DailyLogin.h"
#include "game/ui/AlertView.h"

using namespace engine;

namespace glimzo {

namespace {
constexpr int kRainbow = 7;
constexpr int kSettleFrames = 20;  // frames to wait on a new screen before acting
constexpr int kDialogFrames = 45;  // frames a dialog is looked at before it is answered

bool joins(int cell, int color) { return cell >= 0 && (cell == color || cell == kRainbow); }

// The first button of that name under `root` (depth first).
MenuItem* findButton(Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (Node* child : root->getChildren()) {
        if (child->getName() == name)
            if (auto* item = dynamic_cast<MenuItem*>(child)) return item;
        if (MenuItem* found = findButton(child, name)) return found;
    }
    return nullptr;
}
}  // namespace

Autoplay::Autoplay(DesktopHost* h) : host(h) {}

Autoplay::~Autoplay() {
    if (hookId >= 0) Director::getInstance()->removeFrameHook(hookId);
}

void Autoplay::install() {
    if (hookId < 0) hookId = Director::getInstance()->addFrameHook([this] { step(); });
}

int Autoplay::groupSize(const std::array<int, 100>& colors, int row, int col) {
    const int start = colors[static_cast<size_t>(row * 10 + col)];
    if (start < 0 || start == 6) return 0;
    std::array<bool, 100> seen{};
    int stack[100];
    int top = 0;
    int count = 0;
    auto push = [&](int r, int c, int color) {
        if (r < 0 || r > 9 || c < 0 || c > 9) return;
        const int i = r * 10 + c;
        if (seen[static_cast<size_t>(i)] || !joins(colors[static_cast<size_t>(i)], color)) return;
        seen[static_cast<size_t>(i)] = true;
        stack[top++] = i;
    };
    // The group of the cell when it counts as `color` (a rainbow joins every colour).
    auto flood = [&](int color) {
        seen.fill(false);
        top = 0;
        count = 0;
        push(row, col, color);
        while (top > 0) {
            const int i = stack[--top];
            ++count;
            push(i / 10 - 1, i % 10, color), push(i / 10 + 1, i % 10, color);
            push(i / 10, i % 10 - 1, color), push(i / 10, i % 10 + 1, color);
        }
        return count;
    };
    if (start != kRainbow) return flood(start);
    // A rainbow alone takes the colour of a neighbour; search from it with each colour.
    int best = 0;
    for (int color = 0; color < 5; ++color) best = std::max(best, flood(color));
    return best;
}

std::array<int, 2> Autoplay::chooseTap(const std::array<int, 100>& colors) {
    std::array<int, 2> best{-1, -1};
    int bestSize = 1;
    for (int row = 9; row >= 0; --row) {
        for (int col = 0; col < 10; ++col) {
            const int n = groupSize(colors, row, col);
            if (n > bestSize) {
                bestSize = n;
                best = {row, col};
            }
        }
    }
    return best;
}

void Autoplay::tap(float x, float y) {
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    const int id = touchId++;
    input->dispatchTouchBegan(id, Vec2(x, y));
    input->dispatchTouchEnded(id, Vec2(x, y));
}

bool Autoplay::playMove(MainLayer* layer) {
    if (layer->boardBusy || layer->popupShown || layer->isHammerMode() || layer->isColorMode() || layer->isShuffling())
        return false;
    if (!layer->isAllBlockCalmDown()) return false;
    std::array<int, 100> colors{};
    for (int i = 0; i < 100; ++i) {
        Block* block = layer->blockGrid[i];
        colors[static_cast<size_t>(i)] = block && block->state == BlockStateIdle ? block->color : -1;
    }
    const std::array<int, 2> cell = chooseTap(colors);
    if (cell[0] < 0) return false;
    const Vec2 at = layer->originBlockPositionAtRow(cell[0], cell[1]);
    const Vec2 world = layer->convertToWorldSpace(at);
    tap(world.x, world.y);
    return true;
}

void Autoplay::step() {
    MainLayer* layer = MainLayer::getInstance();
    if (!layer || Director::getInstance()->getRunningScene() != layer->getParent()) return;
    if (host && host->overlayShown()) {
        host->skipOverlay();
        return;
    }
    const int state = layer->getCurStateId();
    if (state != lastState) {
        lastState = state;
        waitFrames = kSettleFrames;
    }
    if (waitFrames > 0) {
        --waitFrames;
        return;
    }
    // A reward dialog (the day's login stars, a level's stars): read it, then take the
    // reward with its button. The daily dialog stays up a moment while its marks appear.
    MenuItem* rewardButton = nullptr;
    if (auto* daily = dynamic_cast<DailyLogin*>(layer->getChildByTag(DailyLogin::kTag))) {
        rewardButton = daily->getOkItem();
    } else {
        rewardButton = findButton(layer->getChildByTag(MainLayer::kLevelUpDialogTag), "get");
    }
    if (rewardButton) {
        if (++dialogFrames < kDialogFrames) return;
        dialogFrames = 0;
        rewardButton->activate();
        waitFrames = kSettleFrames;
        return;
    }
    // A revive offer: decline it.
    if (auto* life = dynamic_cast<LifeLayer*>(layer->getChildByTag(LifeLayer::kTag))) {
        // Read the offer first, as a player would, then decline.
        if (++dialogFrames < kDialogFrames) return;
        dialogFrames = 0;
        life->onLifeCancel(nullptr);
        waitFrames = kSettleFrames;
        return;
    }
    dialogFrames = 0;
    switch (state) {
        case kStateMenu: {
            if (auto* alert = dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag))) {
                alert->button1Callback(nullptr);  // "new game"
                waitFrames = kSettleFrames;
                return;
            }
            auto* menu = dynamic_cast<MenuState*>(layer->stateMachine->getState(kStateMenu));
            if (!menu || menu->starting || layer->popupShown || menu->coolDown || !menu->startItem) return;
            const Vec2 at = menu->startItem->getParent()->convertToWorldSpace(menu->startItem->getPosition());
            tap(at.x, at.y);
            waitFrames = kSettleFrames;
            return;
        }
        case kStatePlay:
            playMove(layer);
            return;
        default:
            return;
    }
}

}  // namespace glimzo

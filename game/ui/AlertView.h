// The two-button confirmation dialog of the play layer (continue the saved game? leave the
// game?). It dims the screen while it is up and swallows every touch below it. Depends on
// the engine's nodes and the dialogs' building blocks; the play scene's dimming is handed in.
#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"

// Modal question with an OK and a cancel button.
class AlertView : public engine::Layer {
public:
    using Callback = std::function<void(engine::Ref*)>;
    static constexpr int kTag = 456;

    // Null, and nothing shown, while a popup already dims the screen; otherwise the dialog
    // (autoreleased, the caller adds it) and the screen dimmed.
    static AlertView* create(const std::string& title, const std::string& message, const std::string& okText,
                             const std::string& cancelText, engine::Ref* target, Callback okCallback,
                             Callback cancelCallback);
    bool init() override { return Layer::init(); }
    bool initWith(const std::string& title, const std::string& message, const std::string& okText,
                  const std::string& cancelText, engine::Ref* target, Callback okCallback, Callback cancelCallback);

    // The play scene's dimming, which a question shares: none opens while it is on, and a
    // question turns it on and, when it goes, off. The play scene that installs it (`owner`)
    // is the only one that takes it away again; without one a question dims nothing else.
    struct Dimming {
        std::function<bool()> isOn;
        std::function<void(bool)> set;
    };
    static void setDimming(const void* owner, Dimming dimming);
    static void clearDimming(const void* owner);

    void button1Callback(engine::Ref* sender);
    void button2Callback(engine::Ref* sender);
    void cleanUpCallback();

private:
    void finishSoon();
    engine::Ref* target_ = nullptr;  // not retained: the menu state and the play layer outlive the dialog
    Callback okCallback_;
    Callback cancelCallback_;
    bool answered_ = false;
    static Dimming s_dimming;
    static const void* s_dimmingOwner;
};

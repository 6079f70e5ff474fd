// The Director runs the game: it owns the renderer, the scheduler, the action manager
// and the event dispatcher, holds the running scene (and the pushed ones), and steps one
// frame at a fixed 1/60 s: scheduler (actions, updates, timers, queued functions, frame
// hooks), scene switch, rendering, autorelease pool drain. On a backend that keeps its
// frames, a frame redraws only the areas where its draws differ from the last frame's and
// is not drawn at all when they differ nowhere (see FrameRecord.h).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Renderer;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Scene;
class FrameRecord;
class ChangedAreas;

// The one process-wide game runner.
class Director {
public:
    static Director* getInstance();

    // The backend that draws; without one the Director makes a NullRenderer on first use.
    // Changing it drops the cached textures' backend data (they reload on next draw).
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* getRenderer();
    // Increases whenever the renderer changes, so textures know to reload.
    unsigned getRendererGeneration() const { return rendererGeneration_; }

    // Design resolution (default 640 x 960), stretched over the whole frame.
    void setDesignResolutionSize(float width, float height);
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    // The frame size in pixels (the renderer's), design size when there is no renderer yet.
    Size getFrameSize();
    // Frame pixel (origin top left, y down) to design units (origin bottom left, y up).
    Vec2 convertToDesign(const Vec2& framePixel);

    // The first scene; later calls while a scene runs behave like replaceScene.
    void runWithScene(Scene* scene);
    // Switches at the next frame (after its updates): the running scene exits and is
    // cleaned up, the new one enters.
    void replaceScene(Scene* scene);
    // Switches at the next frame, keeping the running scene (it exits, not cleaned up).
    void pushScene(Scene* scene);
    // Switches back to the scene below at the next frame; with none below, the Director ends.
    void popScene();
    // The scene on screen; during the frame of a switch, still the old one until it happens.
    Scene* getRunningScene() const { return runningScene_; }
    size_t getSceneCount() const { return sceneStack_.size(); }

    // One frame: does nothing while the animation is stopped.
    void mainLoop();
    // One frame regardless of the animation state; render = false skips drawing.
    void stepFrame(bool render);
    // Draws the running scene once (no updates).
    void drawScene();
    // Whether the last drawScene() changed any pixel (and presented the frame).
    bool lastDrawChangedFrame() const { return lastDrawChanged_; }

    // Redrawing only what changed (the default) or every frame whole, which the
    // environment variable GLIMZO_FULL_REDRAW=1 selects for a whole run: the reference
    // that partial redraws are compared with, and a fallback.
    void setPartialRedraw(bool on);
    bool isPartialRedraw() const { return partialRedraw_; }
    // The areas the last partial frame redrew (empty after a whole or an unchanged frame).
    const ChangedAreas& lastChangedAreas() const;

    // The window went to the background / came back: mainLoop() stops / resumes stepping.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // Asks the application loop to quit (the game's exit).
    void end();
    bool isEnded() const { return ended_; }

    unsigned getTotalFrames() const { return totalFrames_; }
    float getAnimationInterval() const { return 1.f / 60.f; }
    // The colour the frame is cleared to before the scene draws.
    void setClearColor(const Color4B& color) { clearColor_ = color; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // Runs `hook` every frame on the main thread (after timers). Survives reset().
    int addFrameHook(std::function<void()> hook);
    void removeFrameHook(int id);

    // Tears everything down for a fresh start (tests): scenes exit and are cleaned up,
    // timers, actions, listeners and caches are dropped, the pool drained, the frame
    // counter zeroed, animation started, design size back to 640 x 960, the redraw mode
    // back to the environment's. The renderer and the frame hooks stay.
    void reset();

private:
    Director();
    ~Director();
    void applyPendingScene();
    void switchTo(Scene* scene, bool cleanupOld);
    void drawWhole(Renderer& renderer);
    void drawChanges(Renderer& renderer);

    std::unique_ptr<Renderer> renderer_;
    unsigned rendererGeneration_ = 1;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;

    Size designSize_{640.f, 960.f};
    Color4B clearColor_{0, 0, 0, 255};
    Scene* runningScene_ = nullptr;
    std::vector<Scene*> sceneStack_;  // retained
    enum class Pending { None, Replace, Push, Pop };
    Pending pending_ = Pending::None;
    Scene* pendingScene_ = nullptr;  // retained while pending
    bool animating_ = true;
    bool ended_ = false;
    unsigned totalFrames_ = 0;

    bool partialRedraw_ = true;
    bool lastDrawChanged_ = false;
    // The last drawn frame's record and the one being drawn, swapped after each frame.
    std::unique_ptr<FrameRecord> kept_;
    std::unique_ptr<FrameRecord> drawing_;
    std::unique_ptr<ChangedAreas> changed_;
    // What the kept record was drawn for; a change of either draws the next frame whole.
    unsigned keptGeneration_ = 0;
    Color4B keptClear_;
};

}  // namespace engine

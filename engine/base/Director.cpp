/*
 * Drives each frame and the scene stack. stepFrame() updates the scheduler, applies a requested
 * scene switch, draws, then drains the autorelease pool. Scene requests made while a scene runs
 * are only stored, and applyPendingScene() carries out the last one. Drawing either goes straight
 * to the renderer or is recorded and compared with the kept record, which counts only while
 * keptGeneration_ matches the renderer's generation; setting it to 0 forces a whole redraw.
 */
#include "engine/base/Director.h"

#include <cstdlib>
#include <cstring>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// The action manager runs before every node update, so an update sees this frame's moves.
constexpr int kActionManagerPriority = INT_MIN;

// Above this share of the frame, one whole redraw is cheaper than clipped parts.
constexpr float kWholeFrameShare = 0.6f;

// Only the exact value "1" turns partial redraw off; an unset variable or other text leaves it on.
bool partialRedrawByEnvironment() {
    const char* full = std::getenv("GLIMZO_FULL_REDRAW");
    return !(full && std::strcmp(full, "1") == 0);
}
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      partialRedraw_(partialRedrawByEnvironment()),
      kept_(std::make_unique<FrameRecord>()),
      drawing_(std::make_unique<FrameRecord>()),
      changed_(std::make_unique<ChangedAreas>()) {
    ActionManager* manager = actionManager_.get();
    // reset() has to repeat this registration, because unscheduleAll() drops it.
    scheduler_->scheduleUpdate(
        manager, [manager](float dt) { manager->update(dt); }, kActionManagerPriority, false);
}

// Defined here because the unique_ptr members need their forward-declared types complete.
Director::~Director() = default;

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = std::move(renderer);
    // Starts at 1 and goes up, so a keptGeneration_ of 0 never matches in practice and a record
    // made for the previous renderer stops matching.
    ++rendererGeneration_;
    if (renderer_) renderer_->setDesignSize(designSize_);
}

Renderer* Director::getRenderer() {
    if (!renderer_) setRenderer(std::make_unique<NullRenderer>(designSize_));
    return renderer_.get();
}

void Director::setDesignResolutionSize(float width, float height) {
    if (width <= 0.f || height <= 0.f) {
        log("Director: bad design resolution %gx%g ignored", double(width), double(height));
        return;
    }
    designSize_ = Size(width, height);
    if (renderer_) renderer_->setDesignSize(designSize_);
    keptGeneration_ = 0;  // the kept frame was laid out for the old size
}

Size Director::getFrameSize() { return renderer_ ? renderer_->frameSize() : designSize_; }

// Scales each axis on its own and flips y. With a 1280 x 1920 frame and a 640 x 960 design, pixel
// (320, 480) becomes (160, 720). An empty frame returns the pixel unchanged, which avoids dividing
// by zero.
Vec2 Director::convertToDesign(const Vec2& framePixel) {
    Size frame = getFrameSize();
    if (frame.width <= 0.f || frame.height <= 0.f) return framePixel;
    return {framePixel.x * designSize_.width / frame.width,
            (frame.height - framePixel.y) * designSize_.height / frame.height};
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    // This reference belongs to sceneStack_; runningScene_ only points at the same scene.
    scene->retain();
    sceneStack_.push_back(scene);
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Retained before the old request is released, so asking twice for the same scene cannot free
    // it in between. The later request wins.
    scene->retain();
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = scene;
    pending_ = Pending::Replace;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = scene;
    pending_ = Pending::Push;
}

void Director::popScene() {
    if (!runningScene_) return;
    // A pop also cancels a replace or push requested earlier in the frame.
    if (pendingScene_) {
        pendingScene_->release();
        pendingScene_ = nullptr;
    }
    pending_ = Pending::Pop;
}

void Director::applyPendingScene() {
    Pending pending = pending_;
    Scene* next = pendingScene_;
    // Cleared before any scene callback runs, so a switch requested from onExit() or onEnter() is
    // stored for the next frame instead of being wiped here.
    pending_ = Pending::None;
    pendingScene_ = nullptr;
    switch (pending) {
    case Pending::None:
        return;
    case Pending::Replace: {
        Scene* old = sceneStack_.back();
        sceneStack_.back() = next;  // takes the pending reference
        old->onExit();
        old->cleanup();
        runningScene_ = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
        // The stack's reference to the old scene is dropped only after the new one has entered, so
        // the old one outlives all these callbacks.
        old->release();
        return;
    }
    case Pending::Push: {
        // The covered scene keeps its stack reference and is not cleaned up, so a later pop can
        // enter it again.
        runningScene_->onExit();
        sceneStack_.push_back(next);
        runningScene_ = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
        return;
    }
    case Pending::Pop: {
        Scene* old = sceneStack_.back();
        sceneStack_.pop_back();
        old->onExit();
        old->cleanup();
        runningScene_ = sceneStack_.empty() ? nullptr : sceneStack_.back();
        if (runningScene_) {
            runningScene_->onEnter();
            runningScene_->onEnterTransitionDidFinish();
        } else {
            ended_ = true;
        }
        old->release();
        return;
    }
    }
}

void Director::mainLoop() {
    if (!animating_) return;
    stepFrame(true);
}

void Director::stepFrame(bool render) {
    ++totalFrames_;
    scheduler_->update(getAnimationInterval());
    // Switching after the updates and before drawing means the new scene is drawn in this frame
    // without having been updated yet.
    applyPendingScene();
    if (render) drawScene();
    AutoreleasePool::getInstance()->drain();
}

void Director::drawScene() {
    Renderer* renderer = getRenderer();
    TextureCache* cache = TextureCache::getInstance();
    const size_t decodedBefore = cache->getDecodedOnDraw();
    changed_->clear();
    if (partialRedraw_ && renderer->canKeepFrames()) {
        drawChanges(*renderer);
    } else {
        // This frame leaves no record, so an older one must not be compared with a later frame.
        keptGeneration_ = 0;
        drawWhole(*renderer);
    }
    // Pictures decoded ahead become textures after the frame, in frames that decoded none
    // of their own.
    if (cache->getDecodedOnDraw() == decodedBefore) cache->uploadPrefetched();
}

void Director::drawWhole(Renderer& renderer) {
    renderer.beginFrame(clearColor_);
    if (runningScene_) runningScene_->visit(renderer);
    renderer.endFrame();
    lastDrawChanged_ = true;
}

// The scene is visited into a record, not onto the renderer, so the cheapest way to present it can
// be chosen afterwards.
void Director::drawChanges(Renderer& renderer) {
    drawing_->start(renderer, designSize_);
    TextureCache* cache = TextureCache::getInstance();
    const bool gather = renderer.decodesPictures();
    if (gather) cache->beginGathering();
    if (runningScene_) runningScene_->visit(*drawing_);
    if (gather && cache->endGathering()) {
        // Pictures shown for the first time were decoded together; record with them.
        cache->loadGathered();
        drawing_->start(renderer, designSize_);
        if (runningScene_) runningScene_->visit(*drawing_);
    }
    // The kept record is usable only if the backend still holds the last frame and neither the
    // renderer nor the clear colour has changed since.
    const bool comparable = renderer.keepsLastFrame() && keptGeneration_ == rendererGeneration_ &&
                            keptClear_ == clearColor_;
    if (comparable) FrameRecord::findChangedAreas(*kept_, *drawing_, *changed_);
    const float frameArea = designSize_.width * designSize_.height;
    // Nothing changed, so the renderer is not asked to draw or present. Otherwise the changed area
    // decides: at 640 x 960 the limit is 368,640, so 240,000 is redrawn in parts and 400,000 as a
    // whole frame.
    if (comparable && changed_->empty()) {
        lastDrawChanged_ = false;
    } else if (comparable && changed_->totalArea() < kWholeFrameShare * frameArea) {
        renderer.beginKeptFrame();
        for (int i = 0; i < changed_->size(); ++i) {
            renderer.redrawArea(clearColor_, (*changed_)[i]);
            drawing_->replay(renderer, (*changed_)[i]);
        }
        renderer.endFrame();
        lastDrawChanged_ = true;
    } else {
        // Emptied because lastChangedAreas() reports partial redraws only.
        changed_->clear();
        renderer.beginFrame(clearColor_);
        drawing_->replay(renderer);
        renderer.endFrame();
        lastDrawChanged_ = true;
    }
    // Happens in all three cases, so the next frame is compared with this one and the older record
    // is reused for drawing.
    std::swap(kept_, drawing_);
    keptGeneration_ = rendererGeneration_;
    keptClear_ = clearColor_;
}

void Director::setPartialRedraw(bool on) {
    partialRedraw_ = on;
    keptGeneration_ = 0;
}

const ChangedAreas& Director::lastChangedAreas() const { return *changed_; }

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() { animating_ = true; }

void Director::end() { ended_ = true; }

int Director::addFrameHook(std::function<void()> hook) { return scheduler_->addFrameHook(std::move(hook)); }

void Director::removeFrameHook(int id) { scheduler_->removeFrameHook(id); }

void Director::reset() {
    if (pendingScene_) {
        pendingScene_->release();
        pendingScene_ = nullptr;
    }
    pending_ = Pending::None;
    // Only the running scene exits here; those below it already did when they were covered. Each
    // scene on the stack is then cleaned up and released, top first.
    if (runningScene_) runningScene_->onExit();
    for (auto it = sceneStack_.rbegin(); it != sceneStack_.rend(); ++it) {
        (*it)->cleanup();
        (*it)->release();
    }
    sceneStack_.clear();
    runningScene_ = nullptr;

    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    ActionManager* manager = actionManager_.get();
    scheduler_->scheduleUpdate(
        manager, [manager](float dt) { manager->update(dt); }, kActionManagerPriority, false);
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->setAccelerometerEnabled(false);
    eventDispatcher_->setAccelerometerInterval(1.f / 60.f);
    // Drained once before the caches are emptied, to let go of pooled objects, and again
    // afterwards for anything autoreleased while emptying them.
    AutoreleasePool::getInstance()->drain();

    SpriteFrameCache::getInstance()->removeSpriteFrames();
    BMFontConfiguration::purgeCache();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::getInstance()->drain();

    designSize_ = Size(640.f, 960.f);
    if (renderer_) renderer_->setDesignSize(designSize_);
    clearColor_ = Color4B(0, 0, 0, 255);
    // Also zeroes keptGeneration_, so the first frame after a reset is drawn whole.
    setPartialRedraw(partialRedrawByEnvironment());
    lastDrawChanged_ = false;
    animating_ = true;
    ended_ = false;
    totalFrames_ = 0;
}

}  // namespace engine

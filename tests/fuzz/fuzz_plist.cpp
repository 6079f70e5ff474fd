// Fuzz target: the property-list reader and its two consumers, the frame atlases and the
// particle files. Each input is one plist file; it is parsed, every value is read the
// lenient ways the consumers read values, and the same file is then loaded as a frame atlas
// (on the real block texture) and as a particle emitter that runs a few frames and draws.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzEnv.h"
#include "engine/Engine.h"
#include "engine/base/Plist.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// Reads every value as each consumer may: numbers, texts, and texts as geometry.
void readAll(const engine::PlistValue& value, int depth) {
    (void)value.asBool();
    (void)value.asInt();
    (void)value.asFloat();
    const std::string text = value.asString();
    (void)engine::parseVec2String(text);
    (void)engine::parseSizeString(text);
    (void)engine::parseRectString(text);
    if (depth > 80) return;
    if (value.isDict()) {
        for (const auto& [key, child] : value.asDict()) {
            (void)value[key];
            readAll(child, depth + 1);
        }
    } else if (value.isArray()) {
        for (const auto& child : value.asArray()) readAll(child, depth + 1);
    }
}

// The atlas's texture, beside the input file as "blocks.png" (the name the real atlas names).
void placeTexture() {
    static bool placed = false;
    if (placed) return;
    placed = true;
    std::error_code ec;
    std::filesystem::copy_file(std::string(GLIMZO_FUZZ_ASSETS) + "/plist/blocks.png",
                               fuzzenv::scratchDir() + "blocks.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    placeTexture();
    const std::string text = fuzzenv::asText(data, size);

    std::string error;
    const engine::PlistValue root = engine::parsePlist(text, &error);
    readAll(root, 0);

    const std::string path = fuzzenv::scratchDir() + "input.plist";
    fuzzenv::writeScratchFile("input.plist", data, size);

    // As a frame atlas: the texture the file names, then the real block texture.
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(path);
    frames->removeSpriteFramesFromFile(path);
    frames->addSpriteFramesWithFile(path, "plist/blocks.png");
    frames->removeSpriteFramesFromFile(path);

    // As a particle file: a tap's emitter, run for a few frames and drawn.
    {
        engine::ParticleSystem* system = engine::ParticleSystem::create(path);
        system->setPosition(engine::Vec2(320, 480));
        system->resetSystem();
        engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        for (int frame = 0; frame < 8; ++frame) {
            system->update(1.f / 60.f);
            system->draw(*renderer, engine::AffineTransform::identity(), 255);
        }
    }
    engine::AutoreleasePool::getInstance()->drain();
    return 0;
}

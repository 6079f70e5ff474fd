// Fuzz target: the BMFont reader. Each input is one ".fnt" file; it is loaded as the labels
// load a font (its pages resolved against the generated font pages) and used to lay out and
// draw texts of both string tables' kinds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzEnv.h"
#include "engine/Engine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/LabelBMFont.h"

namespace {

void placeFontFolder() {
    static bool placed = false;
    if (placed) return;
    placed = true;
    std::error_code ec;
    std::filesystem::create_directories(fuzzenv::scratchDir() + "fnt", ec);
    // "fnt/input.fnt" resolves here; the pages it names ("fnt/wb_0.png") in the asset tree.
    engine::FileUtils::getInstance()->addSearchPath(fuzzenv::scratchDir());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    placeFontFolder();
    engine::BMFontConfiguration::purgeCache();
    fuzzenv::writeScratchFile("fnt/input.fnt", data, size);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    engine::BMFontConfiguration* config = engine::BMFontConfiguration::getOrLoad("fnt/input.fnt");
    if (!config) {
        // A font that does not load is not cached: every label would parse it again, so one
        // label shows what the labels do with it.
        if (engine::LabelBMFont* label = engine::LabelBMFont::create("Stage 12", "fnt/input.fnt"))
            label->draw(*renderer, engine::AffineTransform::identity(), 255);
        engine::AutoreleasePool::getInstance()->drain();
        return 0;
    }
    (void)config->glyph('0');
    (void)config->kerning('A', 'V');
    // One label through both string tables' kinds of text, unbounded and then wrapped.
    engine::LabelBMFont* label =
        engine::LabelBMFont::create("Stage 12: 47500", "fnt/input.fnt", 0.f, engine::TextHAlignment::Center);
    label->draw(*renderer, engine::AffineTransform::identity(), 255);
    label->setString("第 12 关  目标 47500\n最高分 98765");
    label->setAlignment(engine::TextHAlignment::Right);
    label->draw(*renderer, engine::AffineTransform::identity(), 255);
    label->setWidth(120.f);
    label->draw(*renderer, engine::AffineTransform::identity(), 255);
    label->setString("Stage 12: 47500");
    label->setAlignment(engine::TextHAlignment::Center);
    label->draw(*renderer, engine::AffineTransform::identity(), 255);
    engine::AutoreleasePool::getInstance()->drain();
    engine::BMFontConfiguration::purgeCache();
    return 0;
}

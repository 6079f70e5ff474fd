// Fuzz target: the string table ("labelttf.properties"). Each input is the whole table
// file; it is loaded the way the game loads it at start-up, and every text the game formats
// is formatted with the arguments of the game's own calls, then converted for the labels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEnv.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/BMFontConfiguration.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"

namespace {

// Feeds a formatted text on as the labels do.
void show(const std::string& text) {
    const std::string converted = ResourcePath::G2U(text);
    (void)engine::decodeUtf8(converted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    // The table is the only asset this target reads, so the scratch folder is the asset root.
    engine::FileUtils::getInstance()->setAssetRoot(fuzzenv::scratchDir());
    fuzzenv::writeScratchFile("labelttf.properties", data, size);
    LanguageUtil::resetInstance();

    // Plain lookups, with and without a table.
    for (const char* key : {"MainLayerStr34", "AttendanceBook4", "GameItem_Hammer", "MainLayerStr38_max", ""})
        show(textForKey(key));
    if (LanguageUtil* table = LanguageUtil::getInstance()) {
        (void)table->getStrByKey("MainLayerStr35");
        (void)LanguageUtil::split(textForKey("MainLayerStr35"), ";\n=");
    }

    // Every formatted text, with the argument types the game passes.
    const int n = 7, score = 245, k = 3;
    show(formatKey("MainLayerStr35_", n, score, k));
    show(formatKey("MainLayerStr35", n, score));
    show(formatKey("MainLayerStr34", 98765));
    show(formatKey("MainLayerStr37", 12));
    show(formatKey("MainLayerStr38", 47500));
    show(formatKey("MainLayerStr38_act", 59));
    show(formatKey("StageStateSrt1_act", 0));
    show(formatKey("StageStateSrt1", 12));
    show(formatKey("StageStateSrt2", 47500));
    show(formatKey("ResultStateSrt2", 4));
    show(formatKey("ActiveItemStr1", 20));
    show(formatKey("LevelIndicatorStr1", 5));
    show(formatKey("AttendanceBook1", 3));
    const std::string item = textForKey("GameItem_Hammer");
    show(formatKey("AttendanceBook5", item.c_str(), 2));
    show(formatKey("AttendanceBook6", item.c_str(), 2));
    show(formatKey("MainLayerStr10", 4));
    show(formatKey("MainLayerStr8", 10));
    return 0;
}

// The event reward's words in both languages: one of a prop is singular, more are plural
// (English), and the popup's type picks the sentence around them.
#include "engine/platform/Device.h"
#include "game/online/LotteryDialog.h"
#include "progression/ProgressionFixture.h"

namespace {

class EventRewardText : public ProgressionFixture {
protected:
    void TearDown() override {
        ProgressionFixture::TearDown();
        engine::Device::setLanguageOverride("");
    }
    // A new run in `lang`, as the desktop runner's --lang starts one.
    void useLanguage(const std::string& lang) {
        beforeLayer = [lang] {
            if (lang == "en") {
                const std::string assets = GLIMZO_TEST_ASSETS;
                auto* files = engine::FileUtils::getInstance();
                files->setAssetRoot(assets + "/en");
                files->setSearchPaths({"Images", assets, "res"});
            }
            engine::Device::setLanguageOverride(lang);
            LanguageUtil::resetInstance();
        };
        restartProcess();
    }
};

TEST_F(EventRewardText, NamesTheCountInTheRightNumberInBothLanguages) {
    struct Case {
        const char* lang;
        int type, level, award, props;
        const char* text;
    };
    const Case cases[] = {
        {"en", 1, 3, 1, 3, "Stage 3 passed! Event reward: 1 colour brush"},
        {"en", 1, 3, 2, 3, "Stage 3 passed! Event reward: 2 colour brushes"},
        {"en", 0, 12, 1, 0, "Level 12 reached! Event reward: 1 lucky star"},
        {"en", 0, 12, 20, 0, "Level 12 reached! Event reward: 20 lucky stars"},
        {"en", 9, 2, 1, 1, "Event 9: 1 hammer"},
        {"en", 9, 2, 3, 2, "Event 9: 3 shuffles"},
        {"zh", 1, 3, 1, 3, "通过第3关！活动奖励：画笔×1"},
        {"zh", 0, 12, 20, 0, "达到12级！活动奖励：幸运星×20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        useLanguage(c.lang);
        EXPECT_EQ(eventRewardText(c.type, c.level, c.award, c.props), c.text);
    }
}

}  // namespace

// A board prop pressed with none in stock: the player is asked before ten lucky stars go,
// a no keeps them, and too few stars are answered with how many are missing.
#include <fstream>
#include <sstream>

#include "PlayLayerFixture.h"
#include "game/content/ResourcePath.h"

namespace {

// One row of the table the tests below loop over, so the three props are held to the same rules.
// `askKey` names the question's text, which takes the price as its number, and `started` tells
// from the layer's modes whether the prop really began, which is how a test separates a press that
// was answered from one that was only asked about.
struct PaidProp {
    const char* name;
    PROPTYPE type;
    const char* askKey;
    std::function<bool(const MainLayer&)> started;
};

const PaidProp kPaidProps[] = {
    {"hammer", PROP_HAMMER, "PropAskHammer", [](const MainLayer& l) { return l.propController().modes().isHammerMode(); }},
    {"shuffle", PROP_SHUFFLE, "PropAskShuffle", [](const MainLayer& l) { return l.propController().modes().isShuffling(); }},
    {"brush", PROP_PENCIL, "PropAskBrush", [](const MainLayer& l) { return l.propController().modes().isColorMode(); }},
};

}  // namespace

// The checkerboard alone has no move left and would let the stage end during the steps. Two red
// cells side by side in the bottom row give it one group, so play goes on while the props are
// tried.
class StarPurchase : public PlayLayerFixture {
protected:
    void SetUp() override {
        PlayLayerFixture::SetUp();
        enterPlayWithEmptyBoard();
        auto rows = checker();
        paint(rows, 0, 0, 'R');
        paint(rows, 0, 1, 'R');
        setBoard(rows);
    }
};

TEST_F(StarPurchase, EachPaidPropAsksAndOnlyAYesSpendsTheStars) {
    for (const PaidProp& prop : kPaidProps) {
        SCOPED_TRACE(prop.name);
        // Stock and stars are set anew for each prop, because the one before has spent ten stars.
        layer->propController().shop().setProp(prop.type, 0);
        layer->propController().shop().setProp(PROP_LUCKY_STAR, 20);

        press(layer->propController().bar().button(prop.type));
        ASSERT_NE(question(), nullptr) << "ten stars are not spent without asking";
        EXPECT_TRUE(showsText(question(), formatKey(prop.askKey, 10)));
        EXPECT_FALSE(prop.started(*layer));
        EXPECT_EQ(layer->props().luckyStars(), 20);
        // A press that got through would start the prop or put up a second question, and the
        // checks after the answer would fail.
        press(layer->propController().bar().button(prop.type));  // under the dialog: nothing
        answer(false);
        EXPECT_EQ(question(), nullptr);
        EXPECT_FALSE(prop.started(*layer));
        EXPECT_EQ(layer->props().luckyStars(), 20) << "no keeps the stars";
        EXPECT_EQ(storedInt("luckystars"), 20);

        // A no is not remembered: the same press asks again with the balance unchanged, unlike a
        // refusal for too few stars.
        press(layer->propController().bar().button(prop.type));
        answer(true);
        EXPECT_TRUE(prop.started(*layer));
        EXPECT_EQ(layer->props().luckyStars(), 10) << "yes spends the price";
        EXPECT_EQ(storedInt("luckystars"), 10);

        // Back to a resting board for the next prop.
        if (layer->propController().modes().isHammerMode()) layer->propController().hammer().endHammer();
        if (layer->propController().modes().isColorMode()) layer->propController().colorBrush().EndColorClicked();
        // The hammer and brush modes were ended by the calls above, but a shuffle ends only when
        // its moves are done; 30 frames are more than the 19 it needs.
        step(30);
        ASSERT_FALSE(prop.started(*layer));
    }
}

TEST_F(StarPurchase, InStockThePropStartsWithoutAQuestion) {
    for (const PaidProp& prop : kPaidProps) {
        SCOPED_TRACE(prop.name);
        // A single one in stock is enough to skip the question, and the 20 stars set next must
        // stay untouched although they would cover the price.
        layer->propController().shop().setProp(prop.type, 1);
        layer->propController().shop().setProp(PROP_LUCKY_STAR, 20);
        press(layer->propController().bar().button(prop.type));
        EXPECT_EQ(question(), nullptr);
        EXPECT_TRUE(prop.started(*layer));
        EXPECT_EQ(layer->props().luckyStars(), 20);
        if (layer->propController().modes().isHammerMode()) layer->propController().hammer().endHammer();
        if (layer->propController().modes().isColorMode()) layer->propController().colorBrush().EndColorClicked();
        step(30);
    }
}

TEST_F(StarPurchase, TooFewStarsSayHowManyAreMissing) {
    struct Case {
        int stars;
        int missing;
    };
    // The missing number is the price of ten less the balance: 10 - 0 = 10, 10 - 7 = 3, and 10 - 9
    // = 1 for the last balance that is still too small.
    for (const Case c : {Case{0, 10}, Case{7, 3}, Case{9, 1}}) {
        for (const PaidProp& prop : kPaidProps) {
            SCOPED_TRACE(std::string(prop.name) + " with " + std::to_string(c.stars));
            layer->propController().shop().setProp(prop.type, 0);
            layer->propController().shop().setProp(PROP_LUCKY_STAR, c.stars);
            press(layer->propController().bar().button(prop.type));
            // A question would be pointless here, as a yes could not be paid for; the note on the
            // layer takes its place.
            EXPECT_EQ(question(), nullptr);
            EXPECT_FALSE(prop.started(*layer));
            EXPECT_EQ(layer->props().luckyStars(), c.stars);
            EXPECT_TRUE(showsText(layer->getChildByTag(BoardView::kPriceNoteTag),
                                  ResourcePath::G2U(formatKey("PropStarsMissing", c.missing))));
        }
    }
}

TEST_F(StarPurchase, ARefusedPurchaseIsNotOfferedAgainUntilTheBalanceChanges) {
    layer->propController().shop().setProp(PROP_HAMMER, 0);
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 4);
    engine::Node* hammer = layer->propController().bar().button(PROP_HAMMER);
    press(hammer);
    engine::Node* note = layer->getChildByTag(BoardView::kPriceNoteTag);
    ASSERT_NE(note, nullptr);
    // Marks this very node. A new note would come without the name, while comparing addresses
    // could mislead if a new node were placed in the memory of the old one.
    note->setName("first refusal");
    // Leaves half a second at sixty frames a second between the presses, so the second is a press
    // of its own and the note is shown to last that long.
    step(30);
    press(hammer);
    step();
    engine::Node* after = layer->getChildByTag(BoardView::kPriceNoteTag);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getName(), "first refusal") << "the same note stays, no new one is put up";
    EXPECT_EQ(question(), nullptr);
    // Stars came in but still too few: the press is judged anew and says what is missing now.
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 8);
    press(hammer);
    EXPECT_TRUE(showsText(layer->getChildByTag(BoardView::kPriceNoteTag), ResourcePath::G2U(formatKey("PropStarsMissing", 2))));
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(layer->props().luckyStars(), 8);
}

// Needs no play layer: it reads the text files from the source tree into a table of its own, so
// both languages are checked whatever language the environment selects.
TEST(StarPurchaseTexts, BothTablesAskAndCountTheMissingStars) {
    for (const char* file : {"labelttf.en.properties", "labelttf.zh.properties"}) {
        SCOPED_TRACE(file);
        std::ifstream in(std::string(GLIMZO_SOURCE_DIR) + "/assets-src/text/" + file);
        // Stops at a file that cannot be opened; otherwise an empty table would report each key as
        // missing and hide the real cause.
        ASSERT_TRUE(in.good());
        std::stringstream text;
        text << in.rdbuf();
        LanguageUtil table;
        table.loadText(text.str());
        for (const char* key : {"PropAskHammer", "PropAskShuffle", "PropAskBrush", "PropStarsMissing"}) {
            const char* entry = table.getStrByKey(key);
            ASSERT_NE(entry, nullptr) << key;
            // The price or the missing count is put in at %d, so a translation that lost it would
            // show a sentence without its number.
            EXPECT_NE(std::string(entry).find("%d"), std::string::npos) << key << ": " << entry;
        }
        // The title takes no number, so it only has to be present and not empty.
        ASSERT_NE(table.getStrByKey("PropAskTitle"), nullptr);
        EXPECT_STRNE(table.getStrByKey("PropAskTitle"), "");
        if (std::string(file) == "labelttf.en.properties") {
            EXPECT_STREQ(table.getStrByKey("PropAskShuffle"), "Use %d stars for a shuffle?");
        }
    }
}

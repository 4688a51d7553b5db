// The settings drawer on the main screen: its tab, the language list that redraws the captions in
// the chosen language, the sound switch saved on the next frame, the dark layer's outside release,
// the test panel behind the native app's callback, and its picture in English.

#include <gtest/gtest.h>

#include "NodeUI/SettingPage.h"
#include "core/BridgeNames.h"
#include "engine/GameSetting.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "game/LayoutContract.h"
#include "game/MainScreenDialogs.h"

namespace cm {
namespace {

// Drives the settings drawer with taps on the started main screen and checks its position, its
// pictures, the live settings and the saved tables. A test loads a record first, slides the page
// in with its "btn" tab, and then works the parts inside it. The helpers look the page up by name
// at each call, so they work only once the main screen stands. The picture test has its own
// fixture and opens the drawer by a direct call.
struct SettingPageTest : test::MainScreenDialogs {
    SettingPage& page() { return dynamic_cast<SettingPage&>(*scene().getChildByName("SettingPage")); }
    Ref<Node> part(const char* name) { return page().child(name); }
    // A part with a "bg" child is tapped there, any other on itself. The 0.4 s afterwards let the
    // slide finish, so callers can compare final positions exactly.
    void press(const char* name) {
        Ref<Node> node = part(name);
        Ref<Node> back = node->getChildByName("bg");
        tapOn(back ? *back : *node);
        runFor(0.4);
    }
    // The page rests at -width/2 when closed and at width/2 when open, so the sign of x tells them
    // apart. It is meant for a page at rest: during a slide the sign changes halfway.
    bool pageIsOpen() { return page().getPositionX() > 0; }
};

TEST_F(SettingPageTest, TheTabSlidesThePageInAndOutAndTheListSwitchesTheLanguage) {
    ASSERT_TRUE(startWith(R"({"level": 3, "gold": "1000", "highestCarID": 2, "languageKey": "zh",
        "guide": {"newbieGuide": true}})"));
    const double width = page().m_width;
    EXPECT_DOUBLE_EQ(page().getPositionX(), -width / 2);
    EXPECT_FALSE(page().m_darkLayer->isVisible());
    press("btn");
    EXPECT_DOUBLE_EQ(page().getPositionX(), width / 2);
    EXPECT_TRUE(page().m_darkLayer->isVisible());
    EXPECT_TRUE(shows(*part("language")->child("text"), captionImage("Language", "zh")));

    press("language");
    ASSERT_TRUE(part("languagePop")->isVisible());
    // Held by reference, so the checks after the switch read the rows as they are then, not a copy
    // from before it.
    const auto& entries = page().m_languageBtns;
    // Asserted, not expected: the lines below index both entries and must not run on a shorter
    // list.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].languageKey, "zh");
    EXPECT_EQ(entries[1].languageKey, "en");
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(entries[1].node->child("text"))->getString(), "English");
    // Y grows upwards, so the first entry minus the second gives a positive step.
    EXPECT_DOUBLE_EQ(entries[0].node->getPositionY() - entries[1].node->getPositionY(),
                     SettingPage::kEntryStep);
    EXPECT_TRUE(shows(*entries[0].node->child("bg"), SettingPage::kSelectedEntryImage));
    EXPECT_TRUE(shows(*entries[1].node->child("bg"), SettingPage::kEntryImage));

    tapOn(*entries[1].node->child("bg"));
    runFor(0.4);
    EXPECT_EQ(legion().languageKey, "en");
    EXPECT_TRUE(shows(*part("language")->child("text"), captionImage("Language", "en")));
    EXPECT_TRUE(shows(*entries[1].node->child("bg"), SettingPage::kSelectedEntryImage));
    EXPECT_DOUBLE_EQ(entries[1].node->child("text")->getPositionX(), 10);
    // Choosing a language closes the list by itself, while the page stays open until its tab is
    // pressed again.
    EXPECT_FALSE(part("languagePop")->isVisible());
    EXPECT_EQ(savedTable("LegionData")["languageKey"].asText(), "en");

    press("btn");
    EXPECT_DOUBLE_EQ(page().getPositionX(), -width / 2);
    EXPECT_FALSE(page().m_darkLayer->isVisible());
}

TEST_F(SettingPageTest, TheSoundSwitchTurnsMusicAndEffectsTogetherAndIsSavedOnTheNextFrame) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    GameSetting& setting = GameSetting::getInstance();
    ASSERT_TRUE(setting.isOpenMusic);
    press("btn");
    tapOn(*part("sound")->child("bg"));
    // Single frames keep the two stages apart: after the first the live setting and the icon have
    // changed, after the second the saved table has followed.
    frame();
    EXPECT_FALSE(setting.isOpenMusic);
    EXPECT_FALSE(setting.isOpenSound);
    EXPECT_TRUE(shows(*part("sound")->child("icon"), SettingPage::kSoundOffImage));
    frame();
    EXPECT_FALSE(savedTable("GameSetting")["isOpenMusic"].truthy());
    EXPECT_FALSE(savedTable("GameSetting")["isOpenSound"].truthy());

    tapOn(*part("sound")->child("bg"));
    // Here 0.1 s covers both stages, the change and the save.
    runFor(0.1);
    EXPECT_TRUE(setting.isOpenMusic);
    EXPECT_TRUE(setting.isOpenSound);
    EXPECT_TRUE(shows(*part("sound")->child("icon"), SettingPage::kSoundOnImage));
    EXPECT_TRUE(savedTable("GameSetting")["isOpenMusic"].truthy());
}

TEST_F(SettingPageTest, AReleaseOnTheDarkLayerClosesThePageOnlyOutsideIt) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    press("btn");
    ASSERT_TRUE(pageIsOpen());
    // On the page's own background, away from its buttons.
    tap(static_cast<float>(page().m_width / 2), 700);
    runFor(0.4);
    EXPECT_TRUE(pageIsOpen());
    // This release falls outside the page and closes it; the earlier one, at half the page's
    // width, fell inside.
    tap(450, 600);
    runFor(0.4);
    EXPECT_FALSE(pageIsOpen());
    EXPECT_FALSE(page().m_darkLayer->isVisible());
}

TEST_F(SettingPageTest, TheTestPanelShowsOnlyAfterTheNativeCallbackAndItsLevelsRaiseNoLevelUp) {
    ASSERT_TRUE(startWith(R"({"level": 8, "exp": 3, "gold": "1000", "highestCarID": 2,
        "guide": {"newbieGuide": true}})"));
    // Starting the game asks the native app once for the test mode; the panel stays hidden until
    // the answer comes.
    EXPECT_EQ(app.callsNamed(bridge::kOpenTestMode).size(), 1u);
    press("btn");
    EXPECT_FALSE(page().m_testNode->isVisible());
    press("btn");

    app.sendCallback(bridge::kTestModeAllowed);
    // The callback alone shows nothing on a closed page; the panel appears with the next opening.
    EXPECT_FALSE(page().m_testNode->isVisible());
    press("btn");
    ASSERT_TRUE(page().m_testNode->isVisible());
    // The test buttons are found by their order in the panel: child 0 gives gold, child 1 levels.
    // Reordering them breaks this test.
    const Ref<Node> level = page().m_testNode->getChildren().at(1);
    tapOn(*level);
    runFor(1);
    // One press adds five levels, 8 + 5 = 13, and clears the 3 exp the record started with.
    EXPECT_EQ(legion().level, 13);
    EXPECT_EQ(legion().exp, 0);
    EXPECT_FALSE(isOpen("LevelUp"));
    EXPECT_EQ(savedTable("LegionData")["level"].asNumber(), 13);

    // Copied before the tap, as the check needs the old balance after the record has changed.
    const BigInt gold = legion().gold;
    tapOn(*page().m_testNode->getChildren().at(0));
    runFor(0.2);
    EXPECT_EQ(legion().gold, gold + BigInt(std::string_view("100aa")));
}

using SettingPagePictureTest = test::GameGlFixture;

TEST_F(SettingPagePictureTest, TheDrawerInEnglish) {
    save.legion = R"({"level": 5, "gold": "1000", "highestCarID": 2, "guide": {"newbieGuide": true},
        "languageKey": "en", "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    dynamic_cast<SettingPage&>(*g_scene()->getChildByName("SettingPage")).openSettingPage();
    // Lets the slide end, as a shot taken during it would show the drawer at some place in
    // between.
    runFor(0.5);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("settingPage.png"), 8, 0.01));
}

}  // namespace
}  // namespace cm

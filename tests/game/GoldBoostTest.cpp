// The gold boost on the started game: the dialog's video adds an hour that
// doubles the next lap's gold, its time text, the gold rain and stars while the
// boost runs, and the breathing panel once it is over (not during the
// tutorial).

#include <gtest/gtest.h>

#include <string>

#include "Dialogs/GoldBuff.h"
#include "NodeUI/GoldBuffTab.h"
#include "core/Setting.h"
#include "game/BoostDialogs.h"

namespace cm {
namespace {

// The car starts at x 492, y 512, on the right straight and so across the track from the finish
// sign on the left. It gets no lap gold until a test moves it there.
constexpr const char* kOneCarRunning =
    R"({"level": 3, "gold": "1000", "highestCarID": 2,
    "guide": {"newbieGuide": true},
    "stopCars": [{"carID": 1, "parkingID": 1, "isRunning": true}],
    "runCars": [{"carID": 1, "parkingID": 1, "x": 492, "y": 512}]})";

struct GoldBoostTest : test::BoostDialogs<GoldBuffTab, GoldBuff> {
    std::string tabName() const override { return "goldBuffTab"; }
    std::string dialogName() const override { return "GoldBuff"; }
    // The gold of one lap: the car is put out of the finish sign's box and back
    // into it.
    BigInt lapGold() {
        // A lap counts when the car enters the sign's box, so it must first be seen outside. One
        // frame runs with the car 20 units beyond the box, then one with it at mid-height. The
        // gold is read between the two, so that anything paid in the first frame is left out. A
        // car must be running from slot 1.
        RunCar& car = *scene().m_runCars.at(1);
        const Rect sign = car.m_finishRect;
        car.m_carSprite->setPosition(scene().m_leftX, sign.y + sign.height + 20);
        frame();
        const BigInt before = legion().gold;
        car.m_carSprite->setPosition(scene().m_leftX, sign.y + sign.height / 2);
        frame();
        return legion().gold - before;
    }
};

TEST_F(GoldBoostTest, AVideoAddsAnHourAndTheNextLapPaysDouble) {
    ASSERT_TRUE(startWith(kOneCarRunning));
    const BigInt plain = lapGold();
    // Without this check a lap that pays nothing would pass the test, since twice zero is still
    // zero.
    ASSERT_GT(plain, BigInt(0LL));
    openFromTab();
    EXPECT_EQ(text(dialog()->m_runtimeLabel), "00m00m00");
    EXPECT_EQ(text(dialog()->m_videoLabel), "+01m00m00");
    tapVideo();
    EXPECT_EQ(app.callsNamed("showVideo").size(), 1u);
    // Read before another frame runs, so the full hour is still there.
    EXPECT_EQ(legion().goldBuff.duration, 3600);
    frame();
    EXPECT_EQ(text(dialog()->m_runtimeLabel), "01m00m00");
    EXPECT_EQ(lapGold(), plain * 2);

    // A second video at once: two hours less the seconds passed.
    runFor(3);
    tapVideo();
    frame();
    EXPECT_EQ(text(dialog()->m_runtimeLabel), GoldBuff::formatRuntime(legion().goldBuff.duration));
    // Time is added to what is left and does not start over: 3600 + 3600 = 7200, less the 3
    // seconds run and one second of slack.
    EXPECT_GE(legion().goldBuff.duration, 7200 - 4);
    EXPECT_LT(legion().goldBuff.duration, 7200);
}

TEST_F(GoldBoostTest, TheTimeTextHasTwoDigitsPerPart) {
    // The parts are hours, minutes and seconds: 90 gives 0, 1 and 30, shown as 00m01m30. Fractions
    // are cut off, not rounded (59.9 shows 59), negative time shows as zero, and hours may grow to
    // three digits, as 360000 / 3600 = 100.
    const std::pair<double, const char*> cases[] = {
        {3600, "01m00m00"}, {90, "00m01m30"},   {0, "00m00m00"},       {-1, "00m00m00"},
        {59.9, "00m00m59"}, {7199, "01m59m59"}, {360000, "100m00m00"},
    };
    for (const auto& [seconds, shown] : cases) {
        EXPECT_EQ(GoldBuff::formatRuntime(seconds), shown) << seconds;
    }
}

TEST_F(GoldBoostTest, GoldRainsWhileTheBoostRunsAndThePanelBreathesOnceItEnds) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    runFor(0.1);
    EXPECT_TRUE(tab().m_isBreathing);
    EXPECT_FALSE(tab().m_isGoldRain);
    legion().addGoldBuffDuration();
    runFor(1.5);
    EXPECT_TRUE(tab().m_isGoldRain);
    EXPECT_FALSE(tab().m_isBreathing);
    // Breathing changes the panel's scale, so stopping it must also put the normal scale back;
    // otherwise the panel would stay at whatever size it had reached.
    EXPECT_NEAR(tab().getScale(), tab().m_scale, 1e-9);
    EXPECT_GT(scene().m_goldRainLayer->getChildrenCount(), 0);
    EXPECT_GT(tab().child("effectNode")->getChildrenCount(), 0);

    // The boost is cut to its last second instead of waiting out the hour. The run of 2.1 seconds
    // goes past its end, and the time left must stop at exactly 0, not below.
    legion().goldBuff.duration = 1;
    runFor(2.1);
    EXPECT_EQ(legion().goldBuff.duration, 0);
    EXPECT_FALSE(tab().m_isGoldRain);
    // Gold still falling is taken away when the boost ends.
    EXPECT_EQ(scene().m_goldRainLayer->getChildrenCount(), 0);
    EXPECT_TRUE(tab().m_isBreathing);
    // No stars start once the boost is over.
    runFor(1.5);
    // Stars already on their way had these 1.5 seconds to finish, so the node is empty unless new
    // ones were started.
    EXPECT_EQ(tab().child("effectNode")->getChildrenCount(), 0);
}

TEST_F(GoldBoostTest, DuringTheTutorialTheIdlePanelWaitsForItsEndToBreathe) {
    // The record does not mark newbieGuide as done, so the tutorial is still running. Setting the
    // mark below must be noticed on the next frame, without a restart.
    ASSERT_TRUE(startWith(R"({"level": 2, "highestCarID": 1, "stopCars": [{"carID": 1, "parkingID": 1}]})"));
    runFor(1);
    EXPECT_FALSE(tab().m_isBreathing);
    legion().setGuide("newbieGuide");
    frame();
    EXPECT_TRUE(tab().m_isBreathing);
}

TEST_F(GoldBoostTest, WithTheRemoteSwitchOffThePanelIsHiddenAndTheRecordStillDoublesLapGold) {
    save.legion = kOneCarRunning;
    ASSERT_TRUE(startGame());
    // The switch is changed between the two start steps, so that the main screen is built with it
    // already off. That is why startWith is not used here.
    g_setting().sdkConfig->get(Key("goldBuff")).asTable()->set("ad_switch", 0);
    ASSERT_TRUE(reachMainScreen());
    EXPECT_FALSE(tab().isVisible());
    tapOn(*tab().child("bg"));
    runFor(0.3);
    EXPECT_FALSE(isOpen("GoldBuff"));
    const BigInt plain = lapGold();
    legion().addGoldBuffDuration();
    runFor(2.1);
    // The boost's time runs down even though its panel is hidden.
    EXPECT_LT(legion().goldBuff.duration, 3600);
    EXPECT_EQ(lapGold(), plain * 2);
}

TEST_F(GoldBoostTest, WithoutNetworkTheVideoButtonOpensTheNoticeAndGrantsNothing) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    openFromTab();
    // The network is marked as lost after the dialog is open, so it is the video button itself
    // that has to check it.
    scene().m_isNetworkOk = false;
    tapVideo();
    runFor(0.3);
    EXPECT_TRUE(app.callsNamed("showVideo").empty());
    EXPECT_EQ(legion().goldBuff.duration, 0);
    EXPECT_TRUE(isOpen("ConnectNetworkTips"));
}

using GoldDialogPictureTest = test::GameGlFixture;

TEST_F(GoldDialogPictureTest, TheDialogWithAnHourLeft) {
    save.legion = R"({"level": 7, "gold": "1000", "highestCarID": 2, "guide": {"newbieGuide": true},
        "goldBuff": {"duration": 3600, "endTime": 1767761000},
        "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    // Opens the dialog by name, without a touch on the panel. The cast to a reference throws if
    // the current scene is not the main screen.
    dynamic_cast<GameScene&>(*g_scene()).openDialog("GoldBuff", DialogInfo{});
    runFor(0.5);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("goldBuff.png"), 8, 0.01));
}

}  // namespace
}  // namespace cm

// The speed boost on the started game: the panel's video dialog gives a level and its multiplier to
// the running cars at once and takes it away when the time runs out; the panel's countdown, ring and
// marker; the dial; the boost running on under a pausing dialog and across a restart; the tutorial
// step that grants the boost without a video; and the dial as drawn at level 5.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Dialogs/SpeedBuff.h"
#include "NodeUI/SpeedTab.h"
#include "core/EventDispatcher.h"
#include "core/Setting.h"
#include "engine/NodeAnimation.h"
#include "engine/Visible.h"
#include "game/BoostDialogs.h"
#include "game/GuideManager.h"

namespace cm {
namespace {

// Level 7 with cars 1 and 2 parked on slots 1 and 2, both running.
constexpr const char* kTwoCarsRunning = R"({"level": 7, "gold": "1000", "highestCarID": 2,
    "guide": {"newbieGuide": true},
    "stopCars": [{"carID": 1, "parkingID": 1, "isRunning": true}, {"carID": 2, "parkingID": 2, "isRunning": true}],
    "runCars": [{"carID": 1, "parkingID": 1, "x": 492, "y": 512}, {"carID": 2, "parkingID": 2, "x": 48, "y": 512}]})";

// The fixture names the panel and its dialog for the shared helpers, such as tab(), dialog(),
// openFromTab() and tapVideo(). The tests then read the boost straight from the legion's record.
struct SpeedBoostTest : test::BoostDialogs<SpeedTab, SpeedBuff> {
    std::string tabName() const override { return "speedTab"; }
    std::string dialogName() const override { return "SpeedBuff"; }
    const SpeedBuffData& boost() { return legion().speedBuff; }
    // Writes into the live sdkConfig table, so a test can flip a remote value while the game runs.
    // The block must already be there as a table, because the result of asTable() is used at once.
    static void setRemote(const char* block, const char* field, Value value) {
        g_setting().sdkConfig->get(Key(block)).asTable()->set(field, std::move(value));
    }
};

TEST_F(SpeedBoostTest, AVideoSpeedsTheRunningCarsUpAtOnceAndTheEndOfTheBoostSlowsThemDown) {
    ASSERT_TRUE(startWith(kTwoCarsRunning));
    ASSERT_EQ(scene().m_runCars.size(), 2u);
    EXPECT_FALSE(tab().m_runtimeLabel->isVisible());
    // Taken before the boost, so the later checks compare with this car's own speed and need no
    // figure from the car tables.
    const double plain = scene().m_runCars.at(1)->m_speed;

    openFromTab();
    tapVideo();
    EXPECT_EQ(app.callsNamed("showVideo").size(), 1u);
    EXPECT_EQ(boost().level, 1);
    EXPECT_EQ(boost().multiply, 2);
    // A few frames may have passed since the grant, hence the tolerance. The label cuts fractions,
    // so 149.98 s already reads 2'29" and both texts are accepted below.
    EXPECT_NEAR(boost().duration, 150, 0.1);
    for (const auto& [id, car] : scene().m_runCars) {
        EXPECT_TRUE(car->m_hasSpeedBuff) << id;
        EXPECT_EQ(car->m_speedMultiply, 2) << id;
    }
    EXPECT_NEAR(scene().m_runCars.at(1)->m_speed, 2 * plain, 1e-6);
    EXPECT_TRUE(tab().m_runtimeLabel->isVisible());
    const std::string shown = text(tab().m_runtimeLabel);
    EXPECT_TRUE(shown == "2'30\"" || shown == "2'29\"") << shown;
    EXPECT_TRUE(shows(*tab().child("multiplyIcon"), "GameScene/main_speed2.png"));
    EXPECT_TRUE(
        shows(*dialog()->m_csNode->child("dialNode")->child("textIcon"), "GameScene/speed_text2.png"));

    Identity probe;
    int ends = 0;
    // The listener holds a reference to the local counter. Counting the calls, rather than setting
    // a flag, shows that the end is announced once and not on each frame after zero.
    EventDispatcher::instance().addListener(probe, "legion_removeSpeedBuff",
                                            [&ends](const EventArgs&) { ++ends; });
    // The full 150 s and a margin of 0.2 s, so that frames also run after the boost has ended.
    runFor(150.2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(boost().level, 0);
    EXPECT_EQ(boost().duration, 0);
    for (const auto& [id, car] : scene().m_runCars) {
        EXPECT_FALSE(car->m_hasSpeedBuff) << id;
        EXPECT_EQ(car->m_speedMultiply, 1) << id;
    }
    EXPECT_NEAR(scene().m_runCars.at(1)->m_speed, plain, 1e-6);
    EXPECT_FALSE(tab().m_runtimeLabel->isVisible());
    EXPECT_FALSE(tab().m_lastDuration.has_value());
    // The next video starts again at level 1.
    tapVideo();
    // The dialog was left open, so a second video needs no new opening. Level 1 here, not 2, shows
    // that an expired boost leaves nothing to build on.
    EXPECT_EQ(boost().level, 1);
}

TEST_F(SpeedBoostTest, TheCountdownKeepsItsHours) {
    // Minutes do not wrap at 60: 3700 s is 61 * 60 + 40, shown as 61'40". Seconds get no leading
    // zero (65 gives 1'5"), fractions are cut (59.9 gives 0'59") and a negative time shows as
    // zero.
    const std::pair<double, const char*> cases[] = {
        {150, "2'30\""}, {65, "1'5\""}, {0, "0'0\""}, {-0.5, "0'0\""}, {59.9, "0'59\""}, {3700, "61'40\""},
    };
    for (const auto& [seconds, shown] : cases) {
        // The panel and the dialog each have their own formatter, and the two must agree on the
        // same countdown.
        EXPECT_EQ(SpeedTab::formatRuntime(seconds), shown) << seconds;
        EXPECT_EQ(SpeedBuff::formatRuntime(seconds), shown) << seconds;
    }
}

TEST_F(SpeedBoostTest, TheRingEmptiesWithTheBoostAndItsTotalStopsAtFourLevels) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    // The boost is granted directly on the legion, without dialog or video, since only the panel's
    // drawing is tested here.
    legion().setSpeedBuff(150);
    frames(2);
    Ref<Node> point = tab().child("progressBarNode")->child("point");
    EXPECT_NEAR(tab().m_progressBar->getPercent(), 100, 1);
    // A full ring has its marker at the top, 39 above the centre of the ring's node.
    EXPECT_NEAR(point->getPositionY(), 39, 0.5);
    runFor(75);
    EXPECT_NEAR(tab().m_progressBar->getPercent(), 50, 1);
    // Half the ring gone: the marker stands at the bottom.
    EXPECT_NEAR(point->getPositionX(), 0, 0.5);
    EXPECT_NEAR(point->getPositionY(), -39, 0.5);

    // Four more videos: level 5 at x4 with 675 s left, over a ring of 600 s that stays full for 75 s.
    for (int i = 0; i < 4; ++i) {
        legion().setSpeedBuff(150);
    }
    frame();
    EXPECT_EQ(boost().level, 5);
    EXPECT_EQ(boost().multiply, 4);
    // The total is 4 * 150 s, though five levels have been granted.
    EXPECT_NEAR(tab().m_progressTotal, 600, 1e-9);
    // 675 - 70 leaves 605 s, still more than the ring's 600, so it must read full.
    runFor(70);
    EXPECT_NEAR(tab().m_progressBar->getPercent(), 100, 0.1);
    // Ten seconds more leave 595 s, and 595 / 600 is about 99.2 percent: the ring has begun to
    // empty.
    runFor(10);
    EXPECT_LT(tab().m_progressBar->getPercent(), 99.5);

    // Levels 6 to 8, then a ninth video: still level 8 at x5, 150 s more.
    for (int i = 0; i < 4; ++i) {
        legion().setSpeedBuff(150);
    }
    frame();
    // Four grants on top of level 5 would make 9, so this checks the cap at 8.
    EXPECT_EQ(boost().level, 8);
    EXPECT_EQ(boost().multiply, 5);
    EXPECT_NEAR(tab().m_progressTotal, 600, 1e-9);
    EXPECT_TRUE(shows(*tab().child("multiplyIcon"), "GameScene/main_speed5.png"));
}

TEST_F(SpeedBoostTest, ARestartGoesOnFromTheSavedTimeAndTheLevelUpPauseKeepsTheBoostRunning) {
    save.legion = R"({"level": 7, "gold": "1000", "highestCarID": 2, "guide": {"newbieGuide": true},
        "speedBuff": {"level": 1, "multiply": 2, "duration": 100},
        "stopCars": [{"carID": 1, "parkingID": 1, "isRunning": true}],
        "runCars": [{"carID": 1, "parkingID": 1, "x": 492, "y": 512}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    // The saved 100 s are taken up as they stand, less the frames spent on reaching the main
    // screen.
    EXPECT_NEAR(boost().duration, 100, 0.5);
    EXPECT_TRUE(scene().m_runCars.at(1)->m_hasSpeedBuff);
    EXPECT_TRUE(tab().m_runtimeLabel->isVisible());

    DialogInfo info;
    info.carLimit = 1;
    open("LevelUp", info);
    ASSERT_TRUE(scene().m_isPauseGame);
    // A copy of the position, so it keeps the old value if the car moves.
    const Vec before = scene().m_runCars.at(1)->m_position;
    const double left = boost().duration;
    runFor(2);
    // The boost's clock goes on under the pause while the cars do not: two seconds are gone from
    // the boost, yet the position must match exactly, with no tolerance.
    EXPECT_NEAR(boost().duration, left - 2, 0.05);
    EXPECT_EQ(scene().m_runCars.at(1)->m_position.x, before.x);
    EXPECT_EQ(scene().m_runCars.at(1)->m_position.y, before.y);
}

TEST_F(SpeedBoostTest, TheDialPointsAtTheLevelsBarAndRestsWithoutABoost) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    openFromTab();
    SpeedBuff& d = *dialog();
    // Bars are numbered from 1 to kBarCount inclusive. With no boost each one is dim.
    for (int i = 1; i <= SpeedBuff::kBarCount; ++i) {
        EXPECT_EQ(d.bar(i)->getOpacity(), SpeedBuff::kDimOpacity) << i;
    }
    EXPECT_NEAR(d.needle()->getAngle(), SpeedBuff::kRestAngle, 1e-6);
    EXPECT_EQ(text(d.m_runtimeLabel), "0'0\"");
    EXPECT_EQ(text(d.m_videoLabel), "+2'30\"");

    for (int i = 0; i < 3; ++i) {
        legion().setSpeedBuff(150);
    }
    frame();
    for (int i = 1; i <= SpeedBuff::kBarCount; ++i) {
        // Compares two conditions, so it fails both for a dark bar up to 3 and for a lit bar above
        // it. It has to run right after the frame, before bar 3 blinks to dim.
        EXPECT_EQ(d.bar(i)->getOpacity() == 255, i <= 3) << i;
    }
    // The direction from the needle's position to bar 3, turned from radians into degrees to
    // compare with the needle's angle.
    const double towards = std::atan2(d.bar(3)->getPositionY() - d.needle()->getPositionY(),
                                      d.bar(3)->getPositionX() - d.needle()->getPositionX()) *
                           180 / 3.14159265358979323846;
    // The needle wobbles 2 degrees around the bar's direction.
    runFor(0.1);
    EXPECT_NEAR(d.needle()->getAngle(), towards, 2.01);
    EXPECT_TRUE(shows(*d.m_csNode->child("dialNode")->child("textIcon"), "GameScene/speed_text3.png"));
    // The level's bar blinks: dim for half of every second.
    runFor(1.6);
    // About 1.7 s after the bars lit up, bar 3 is in the dim half of its second. Bar 2 stays at
    // 255, because lower bars do not blink.
    EXPECT_EQ(d.bar(3)->getOpacity(), SpeedBuff::kDimOpacity);
    EXPECT_EQ(d.bar(2)->getOpacity(), 255);
}

TEST_F(SpeedBoostTest, ANarrowScreenMovesThePanelAndNarrowsTheDialogAndATouchBesideItClosesIt) {
    save.legion = test::kPlayedRecord;
    // Started in two steps instead of with startWith, so that the visible area can be replaced
    // before the main screen is built.
    ASSERT_TRUE(startGame());
    VisibleInputs area;
    area.w = area.frameWidth = 432;
    area.h = area.frameHeight = area.designHeight = 960;
    area.designWidth = 540;
    initVisible(area);
    ASSERT_TRUE(reachMainScreen());
    // The ratio is 0.8: the panel moves from x 64 to 51.2 and the background narrows from 460 to
    // 368.
    const double r = 432.0 / 540;
    EXPECT_NEAR(tab().getPositionX(), 64 * r, 1e-4);
    openFromTab();
    SpeedBuff& d = *dialog();
    Ref<Node> bg = d.m_csNode->child("bg");
    Ref<Node> close = d.m_csNode->child("close");
    EXPECT_NEAR(bg->getContentWidth(), 460 * r, 1e-4);
    // The left side is the button's right edge. It stands 12 inside the background's right edge,
    // 184 - 12 = 172 from the middle, and that margin of 12 is not scaled.
    EXPECT_NEAR(close->getPositionX() + 0.5 * close->getContentSize().width * close->getScale(),
                0.5 * 460 * r - 12, 1e-4);
    EXPECT_NEAR(d.m_csNode->child("dialNode")->getScale(), r, 1e-6);

    const Rect box = bg->getBoundingBox();
    // A point 20 below the middle of the background's lower edge, so outside the box.
    tap(static_cast<float>(box.x + box.width / 2), static_cast<float>(box.y - 20));
    runFor(0.5);
    EXPECT_FALSE(isOpen("SpeedBuff"));
}

TEST_F(SpeedBoostTest, WithoutNetworkTheVideoButtonOpensTheNoticeAndGrantsNothing) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    openFromTab();
    // Set after the dialog is open, so the refusal comes from the tap on the video button.
    scene().m_isNetworkOk = false;
    tapVideo();
    runFor(0.3);
    EXPECT_TRUE(app.callsNamed("showVideo").empty());
    EXPECT_EQ(boost().level, 0);
    EXPECT_TRUE(isOpen("ConnectNetworkTips"));
}

TEST_F(SpeedBoostTest, TutorialStepFourThousandOneGrantsTheBoostWithoutAVideoAndLeadsToTheCloseButton) {
    ASSERT_TRUE(startWith(R"({"level": 4, "highestCarID": 2, "stopCars": [{"carID": 1, "parkingID": 1}]})"));
    // Offline, an ordinary tap would open the network notice. The grant below therefore shows that
    // the tutorial's tap goes round the video and its network check.
    scene().m_isNetworkOk = false;
    // The step must be set before the dialog opens, as the finger is expected on the video button
    // as soon as it is open.
    scene().m_showingGuideId = SpeedBuff::kGuideID;
    openFromTab();
    EXPECT_TRUE(legion().guide["speedTab"]);
    GuideManager& guide = GuideManager::instance();
    ASSERT_TRUE(guide.hasFinger());
    EXPECT_EQ(guide.m_finger->getParent(), dialog()->m_csNode->child("videoBtn"));
    EXPECT_EQ(scene().m_showingGuideId, SpeedBuff::kGuideID);

    tapVideo();
    EXPECT_TRUE(app.callsNamed("showVideo").empty());
    EXPECT_FALSE(isOpen("ConnectNetworkTips"));
    EXPECT_EQ(boost().level, 1);
    // Two separate marks are kept: opening the dialog sets "speedTab", and only the tap on the
    // video button is checked to set "speedBuff".
    EXPECT_TRUE(legion().guide["speedBuff"]);
    EXPECT_TRUE(dialog()->m_isShowCloseGuide);
    ASSERT_TRUE(guide.hasFinger());
    const XY close = dialog()->m_csNode->child("close")->convertToWorldSpaceAR();
    EXPECT_NEAR(guide.m_finger->getPositionX(), close.x + 7, 0.01);
    EXPECT_NEAR(guide.m_finger->getPositionY(), close.y - 15, 0.01);

    // Closing the dialog ends the step: the finger goes and the id of the shown step is cleared.
    tapOn(*dialog()->m_csNode->child("close"));
    runFor(0.5);
    EXPECT_FALSE(guide.hasFinger());
    EXPECT_FALSE(isOpen("SpeedBuff"));
    EXPECT_FALSE(scene().m_showingGuideId.has_value());
}

TEST_F(SpeedBoostTest, TheIdlePanelBreathesAfterTheTutorialUntilABoostRuns) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    runFor(1.1);
    EXPECT_TRUE(tab().m_isBreathing);
    legion().setSpeedBuff(150);
    // The pulse ends at its next test point and the panel takes its entry scale again.
    runFor(3.5);
    EXPECT_FALSE(tab().m_isBreathing);
    EXPECT_NEAR(tab().getScale(), tab().m_scale, 1e-9);
    // A second wait, well within the 150 s, shows that the pulse does not start again while the
    // boost runs.
    runFor(3.5);
    EXPECT_NEAR(tab().getScale(), tab().m_scale, 1e-9);
}

TEST_F(SpeedBoostTest, TheRemoteSwitchOrTheTutorialKeepsThePanelFromBreathing) {
    ASSERT_TRUE(startWith(R"({"level": 4, "highestCarID": 2, "stopCars": [{"carID": 1, "parkingID": 1}]})"));
    // This record has no newbieGuide mark, so the tutorial counts as unfinished. The wait is
    // longer than the 1.1 s that are enough for breathing to start once nothing holds it back.
    runFor(2.1);
    EXPECT_FALSE(tab().m_isBreathing);
    legion().guide["newbieGuide"] = true;
    // With the tutorial now done, the switch alone holds the panel still. Turning it on again
    // below must start the breathing without a restart, which shows that nothing else was blocking
    // it.
    setRemote("speedTab", "ad_switch", 0);
    runFor(2.1);
    EXPECT_FALSE(tab().m_isBreathing);
    setRemote("speedTab", "ad_switch", 1);
    runFor(1.1);
    EXPECT_TRUE(tab().m_isBreathing);
}

using SpeedDialPictureTest = test::GameGlFixture;

TEST_F(SpeedDialPictureTest, TheDialAtLevelFive) {
    // A state that five videos could give: 5 * 150 = 750 s at x4.
    save.legion = R"({"level": 7, "gold": "1000", "highestCarID": 2, "guide": {"newbieGuide": true},
        "speedBuff": {"level": 5, "multiply": 4, "duration": 750},
        "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    auto& game = dynamic_cast<GameScene&>(*g_scene());
    Ref<Dialog> shown = game.openDialog("SpeedBuff", DialogInfo{}).dialog;
    runFor(0.4);
    // The picture holds the needle still on the bar.
    auto& dial = static_cast<SpeedBuff&>(*shown);
    // The refresh comes first, to set the bars and needle for level 5. Then the needle's actions
    // and the dialog's timers are stopped, since wobble or blinking would make the picture depend
    // on the moment it is taken.
    dial.updateUI();
    stopAllActions(*dial.needle());
    dial.m_timer->removeAllTimer();
    frame();
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("speedDialLevel5.png"), 8, 0.01));
}

}  // namespace
}  // namespace cm

// The lucky star: armed from level 7, made by its timer's draw or the desktop key, bouncing inside the
// screen for its time, and a touch that opens the drawn prize dialog once; the intervals its dialogs
// leave and the ten egg boxes of the gift-box prize.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/Setting.h"
#include "engine/Visible.h"
#include "game/MainScreenDialogs.h"

namespace cm {
namespace {

constexpr const char* kLevelSeven = R"({"level": 7, "gold": "1000", "diamond": "5", "highestCarID": 6,
    "guide": {"newbieGuide": true, "golddenPig": true},
    "stopCars": [{"carID": 5, "parkingID": 1}, {"carID": 6, "parkingID": 2}]})";

struct LuckyStarTest : test::MainScreenDialogs {
    static void setStarValue(const char* field, double value) {
        g_setting().sdkConfig->get(Key("luckyStar")).asTable()->set(field, value);
    }
    std::optional<TimerRecord> starTimer() { return scene().m_timer->getTimer(std::string("createStar")); }
    // Arms again with this interval, as a dialog's video or close button leaves it.
    void rearmWith(double interval) {
        scene().m_timer->removeTimer(std::string("createStar"));
        scene().setLuckyStarIntervalTime(interval);
        scene().setUpLuckyStar();
    }
    Ref<LuckyStar> star() { return scene().m_luckyStar; }
    double interval() { return scene().m_starIntervalTime.value_or(-1); }
    int pendingEggs() {
        int eggs = 0;
        for (const auto& [id, entry] : legion().rewardCar) {
            eggs += entry.egg.value_or(0);
        }
        return eggs;
    }
    // The log lines that are exactly this one.
    int logged(const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(LuckyStarTest, ArmedFromLevelSevenWithTheRemoteIntervalAndNotBelow) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    EXPECT_FALSE(starTimer());
    scene().setUpLuckyStar();
    EXPECT_FALSE(starTimer());
    for (int level = 3; level < 7; ++level) {
        legion().levelUp();
    }
    runFor(0.1);
    ASSERT_TRUE(starTimer());
    EXPECT_EQ(starTimer()->interval, 60);
}

TEST_F(LuckyStarTest, TheTimersDrawMakesAStarOrArmsAgain) {
    ASSERT_TRUE(startWith(kLevelSeven));
    ASSERT_TRUE(starTimer());
    setStarValue("ad_switch", 0);
    rearmWith(0.5);
    runFor(3);
    EXPECT_FALSE(star());
    EXPECT_TRUE(starTimer());

    setStarValue("ad_switch", 1);
    setStarValue("occurrence_prob", 100);
    runFor(0.6);
    ASSERT_TRUE(star());
    // With a star on screen the timer is not armed again.
    EXPECT_FALSE(starTimer());
}

TEST_F(LuckyStarTest, TheStarBouncesInsideTheScreenAndGoesAfterItsTimeArmingTheNext) {
    ASSERT_TRUE(startWith(kLevelSeven));
    pressKey("6");
    frame();
    ASSERT_TRUE(star());
    EXPECT_EQ(star()->getScale(), 0.5);
    const Visible& area = visible();
    const double startX = star()->getPositionX();
    EXPECT_GE(startX, 0.3 * area.width - 1);
    EXPECT_LE(startX, 0.7 * area.width);
    const double speedX = scene().m_starSpeedX;
    EXPECT_EQ(std::abs(speedX), 100);
    // Place it on the wall it flies to: the next frame turns it back and shows the hit.
    star()->setPositionX(speedX > 0 ? area.width - 20 : 20);
    const size_t children = scene().m_node->getChildrenCount();
    frame();
    EXPECT_EQ(scene().m_starSpeedX, -speedX);
    EXPECT_EQ(scene().m_node->getChildrenCount(), children + 1);
    for (int i = 0; i < 400 && star(); ++i) {
        frame();
        EXPECT_GE(star() ? star()->getPositionX() : 20, 20);
        EXPECT_LE(star() ? star()->getPositionY() : 20, area.height - 20);
    }
    runFor(8);
    EXPECT_FALSE(star());
    EXPECT_FALSE(scene().m_starParticle);
    ASSERT_TRUE(starTimer());
    EXPECT_EQ(starTimer()->interval, 60);
}

TEST_F(LuckyStarTest, PausingStopsTheFlightAndItsTime) {
    ASSERT_TRUE(startWith(kLevelSeven));
    scene().createLuckyStar();
    const XY at = star()->getPosition();
    scene().pauseGame();
    runFor(10);
    ASSERT_TRUE(star());
    EXPECT_EQ(star()->getPosition(), at);
    scene().resumeGame();
}

TEST_F(LuckyStarTest, ATouchIsAcceptedOnceAndWithEveryWeightZeroOpensNothingAndArmsAgain) {
    ASSERT_TRUE(startWith(kLevelSeven));
    for (const char* field : {"pig_ratio", "solt_ratio", "egg_ratio"}) {
        setStarValue(field, 0);
    }
    scene().createLuckyStar();
    scene().m_timer->removeTimer(std::string("createStar"));
    tapOn(*star());
    frame();
    EXPECT_TRUE(scene().m_hasOpenStarDialog);
    EXPECT_EQ(logged("logClickEvent luckStar_click"), 1);
    EXPECT_EQ(logged("loadFbVideo luckyStarPig"), 1);
    runFor(0.3);
    EXPECT_FALSE(star());
    EXPECT_TRUE(scene().m_dialogList.empty());
    EXPECT_FALSE(scene().m_hasOpenStarDialog);
    ASSERT_TRUE(starTimer());
}

TEST_F(LuckyStarTest, AStarMadeWhileADialogIsOpenRefusesItsTouch) {
    ASSERT_TRUE(startWith(kLevelSeven));
    scene().m_hasOpenStarDialog = true;
    scene().createLuckyStar();
    tapOn(*star());
    runFor(0.3);
    EXPECT_TRUE(star());
}

TEST_F(LuckyStarTest, TheIntervalADialogSetsHoldsForTheNextArmings) {
    ASSERT_TRUE(startWith(kLevelSeven));
    scene().m_timer->removeTimer(std::string("createStar"));
    scene().setLuckyStarIntervalTime(120);
    // A timer already running keeps its delay; the close's arming takes the new one.
    scene().onCloseStarPop();
    EXPECT_EQ(starTimer()->interval, 120);
    scene().m_timer->removeTimer(std::string("createStar"));
    scene().onCloseStarPop();
    EXPECT_EQ(starTimer()->interval, 120);
}

TEST_F(LuckyStarTest, TheEggPrizeQueuesTenEggBoxesThatDropOnTheFreeSlots) {
    ASSERT_TRUE(startWith(kLevelSeven));
    scene().rewardGoldEgg();
    EXPECT_EQ(pendingEggs(), 10);
    runFor(3);
    int standing = 0;
    for (const auto& [slot, box] : scene().m_giftBoxs) {
        standing += box->m_type == "egg" ? 1 : 0;
    }
    EXPECT_GT(standing, 0);
    EXPECT_EQ(standing + pendingEggs(), 10);
}

}  // namespace
}  // namespace cm

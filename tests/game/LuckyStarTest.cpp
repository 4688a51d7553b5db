// The lucky star: armed from level 7, made by its timer's draw or the desktop key, bouncing inside the
// screen for its time, and a touch that opens the drawn prize dialog once; the intervals its dialogs
// leave, the golden pig's taps and countdown, the gift box's ten eggs and the slot's spin and prize.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "Dialogs/LuckyStar_GiftBox.h"
#include "Dialogs/LuckyStar_GolddenPig.h"
#include "Dialogs/LuckyStar_Slot.h"
#include "core/MathExt.h"
#include "core/Setting.h"
#include "engine/Visible.h"
#include "game/MainScreenDialogs.h"
#include "host/FrameFontLabel.h"

namespace cm {
namespace {

// Level 7 is the lowest at which the star timer is armed, so a scene started from this record
// already has one running. Tests that check for an arming of their own remove that timer first.
constexpr const char* kLevelSeven = R"({"level": 7, "gold": "1000", "diamond": "5", "highestCarID": 6,
    "guide": {"newbieGuide": true, "golddenPig": true},
    "stopCars": [{"carID": 5, "parkingID": 1}, {"carID": 6, "parkingID": 2}]})";

// Drives the star and its three prize dialogs through the running main screen. The dialog helpers
// fetch their dialog by name on each call and dereference it, so they may be called only while it
// is open.
struct LuckyStarTest : test::MainScreenDialogs {
    // Writes into the live remote config, where the scene's next draw finds the value. The delay
    // of a timer already armed does not change with it.
    static void setStarValue(const char* field, double value) {
        g_setting().sdkConfig->get(Key("luckyStar")).asTable()->set(field, value);
    }
    // Empty when no timer of this name is running, which is how the tests tell an armed scene from
    // an unarmed one.
    std::optional<TimerRecord> starTimer() { return scene().m_timer->getTimer(std::string("createStar")); }
    // Arms again with this interval, as a dialog's video or close button leaves it.
    void rearmWith(double interval) {
        // The running timer has to go first, since a new interval does not alter the delay it was
        // armed with.
        scene().m_timer->removeTimer(std::string("createStar"));
        scene().setLuckyStarIntervalTime(interval);
        scene().setUpLuckyStar();
    }
    Ref<LuckyStar> star() { return scene().m_luckyStar; }
    // An interval that was never set reads as -1, which matches none of the expected 60, 80 or
    // 120.
    double interval() { return scene().m_starIntervalTime.value_or(-1); }
    // Counts the eggs still queued over all cars. A box that has dropped onto a slot is no longer
    // in this sum, so tests that let time pass add the standing boxes to it.
    int pendingEggs() {
        int eggs = 0;
        for (const auto& [id, entry] : legion().rewardCar) {
            eggs += entry.egg.value_or(0);
        }
        return eggs;
    }
    // The dialog as a star opens it: the flag of an open star dialog set.
    Ref<Dialog> openFromStar(const std::string& name) {
        // A touched star raises this flag itself; raising it by hand lets a test see that closing
        // the dialog lowers it again.
        scene().m_hasOpenStarDialog = true;
        return open(name, {});
    }
    LuckyStar_GolddenPig& pig() {
        return dynamic_cast<LuckyStar_GolddenPig&>(*scene().getDialog("LuckyStar_GolddenPig"));
    }
    Ref<Node> pigChild(const char* name) { return pig().m_csNode->child(name); }
    LuckyStar_Slot& slot() { return dynamic_cast<LuckyStar_Slot&>(*scene().getDialog("LuckyStar_Slot")); }
    // Opens the slot as a star does and runs past its drop-in.
    LuckyStar_Slot& openSlot() {
        openFromStar("LuckyStar_Slot");
        runFor(0.9);
        return slot();
    }
    Ref<Node> lever() { return slot().m_csNode->child("switchNode")->child("button"); }
    // Where the drawn item rests when the reel has stopped on it.
    static double stopHeight(const LuckyStar_Slot& s) {
        // On the same scale as itemHeight, so that the two can be compared directly: half an item
        // below m_centerY, shifted by the stop offset.
        return s.m_centerY - LuckyStar_Slot::kItemHeight / 2 + LuckyStar_Slot::kStopOffset;
    }
    // The log lines that are exactly this one.
    int logged(const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(LuckyStarTest, ArmedFromLevelSevenWithTheRemoteIntervalAndNotBelow) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    EXPECT_FALSE(starTimer());
    // Asking for the timer outright must fail too, so the level is checked inside setUpLuckyStar
    // and not left to its callers.
    scene().setUpLuckyStar();
    EXPECT_FALSE(starTimer());
    // Four level-ups, for levels 3 to 6, lead to level 7. Nothing here calls setUpLuckyStar, so
    // the level-up itself has to arm the timer.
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
    // At 0.5 s an interval this leaves room for several draws. With the switch at 0 each one must
    // make no star and arm the timer again.
    runFor(3);
    EXPECT_FALSE(star());
    EXPECT_TRUE(starTimer());

    setStarValue("ad_switch", 1);
    setStarValue("occurrence_prob", 100);
    // The timer left running by the loop of failed draws picks up the new values: its next draw
    // comes within 0.5 s and cannot miss at 100.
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
    // The star starts in the middle stretch, between 30 and 70 % of the width, with one unit of
    // slack at the lower end.
    EXPECT_GE(startX, 0.3 * area.width - 1);
    EXPECT_LE(startX, 0.7 * area.width);
    const double speedX = scene().m_starSpeedX;
    EXPECT_EQ(std::abs(speedX), 100);
    // Place it on the wall it flies to: the next frame turns it back and shows the hit.
    star()->setPositionX(speedX > 0 ? area.width - 20 : 20);
    // The hit effect is one more child of the scene's node, so the count has to be taken before
    // the frame in which the star turns.
    const int children = scene().m_node->getChildrenCount();
    frame();
    EXPECT_EQ(scene().m_starSpeedX, -speedX);
    EXPECT_EQ(scene().m_node->getChildrenCount(), children + 1);
    // It stays inside the walls for the rest of its 8 s.
    for (int i = 0; i < 600 && star(); ++i) {
        const XY at = star()->getPosition();
        EXPECT_TRUE(at.x >= 20 && at.x <= area.width - 20 && at.y >= 20 && at.y <= area.height - 20) << i;
        frame();
    }
    // The loop ends when the star goes or after 600 frames; the limit makes a star that never
    // leaves fail here instead of holding up the run.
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
    // Longer than the star's 8 s, so a lifetime that went on counting during the pause would have
    // removed it.
    runFor(10);
    ASSERT_TRUE(star());
    EXPECT_EQ(star()->getPosition(), at);
    scene().resumeGame();
}

TEST_F(LuckyStarTest, ATouchIsAcceptedOnceAndWithEveryWeightZeroOpensNothingAndArmsAgain) {
    ASSERT_TRUE(startWith(kLevelSeven));
    // With no weight above zero the draw has nothing to choose, which leads to the path where a
    // touch is accepted but no dialog follows.
    for (const char* field : {"pig_ratio", "solt_ratio", "egg_ratio"}) {
        setStarValue(field, 0);
    }
    scene().createLuckyStar();
    // Removed so that the timer found at the end can only have been armed after the touch.
    scene().m_timer->removeTimer(std::string("createStar"));
    tapOn(*star());
    frame();
    // The flag is up at once, before a dialog could exist, and it is what makes a star refuse
    // further touches.
    EXPECT_TRUE(scene().m_hasOpenStarDialog);
    EXPECT_EQ(logged("logClickEvent luckStar_click"), 1);
    EXPECT_EQ(logged("loadFbVideo luckyStarPig"), 1);
    runFor(0.3);
    EXPECT_FALSE(star());
    EXPECT_TRUE(scene().m_dialogList.empty());
    // No dialog opened, so no close will lower the flag. The scene has to do it here, or later
    // stars would refuse their touch.
    EXPECT_FALSE(scene().m_hasOpenStarDialog);
    ASSERT_TRUE(starTimer());
}

TEST_F(LuckyStarTest, AStarMadeWhileADialogIsOpenRefusesItsTouch) {
    ASSERT_TRUE(startWith(kLevelSeven));
    // The flag alone decides: no dialog is really open, and the star still stays on screen after
    // the tap.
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
    // The second round shows that the interval is kept and not used up by the first arming.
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
    // How many boxes find a free slot is left open, but a box only moves from the queue to a slot,
    // so both counts together stay at ten.
    EXPECT_EQ(standing + pendingEggs(), 10);
}

TEST_F(LuckyStarTest, TheDesktopKeyMakesAStarWhoseTapOpensTheSeededPrizeOnce) {
    ASSERT_TRUE(startWith(kLevelSeven));
    pressKey("6");
    frame();
    ASSERT_TRUE(star());
    tapOn(*star());
    frame();
    // A second tap before the dialog opens is refused.
    tapOn(*star());
    runFor(0.3);
    EXPECT_FALSE(star());
    EXPECT_EQ(logged("logClickEvent luckStar_click"), 1);
    ASSERT_EQ(scene().m_dialogList.size(), 1u);
    const std::string opened = scene().m_dialogList.front()->dialogName();
    // The default weights give the pig or the gift box, never the slot.
    EXPECT_TRUE(opened == "LuckyStar_GolddenPig" || opened == "LuckyStar_GiftBox") << opened;
    EXPECT_TRUE(scene().m_hasOpenStarDialog);
}

TEST_F(LuckyStarTest, TheWeightsChooseTheDialog) {
    ASSERT_TRUE(startWith(kLevelSeven));
    // With one of the two weights at 1 and the other at 0 the choice is certain. The slot's weight
    // keeps its default, under which it is not drawn.
    for (const auto& [pigWeight, eggWeight, name] :
         {std::tuple{1, 0, "LuckyStar_GolddenPig"}, std::tuple{0, 1, "LuckyStar_GiftBox"}}) {
        setStarValue("pig_ratio", pigWeight);
        setStarValue("egg_ratio", eggWeight);
        scene().createLuckyStar();
        tapOn(*star());
        runFor(0.4);
        EXPECT_TRUE(isOpen(name)) << name;
        scene().closeDialog(name);
        // The close has to finish and lower the flag before the next round, or the next star would
        // refuse its tap.
        runFor(0.5);
        EXPECT_FALSE(scene().m_hasOpenStarDialog);
    }
}

TEST_F(LuckyStarTest, ThreeTapsOnThePigAddThreeTimesAndTheVideoPaysTheTotalOnce) {
    ASSERT_TRUE(startWith(kLevelSeven));
    openFromStar("LuckyStar_GolddenPig");
    const BigInt base = legion().getGoldByTouchPig();
    for (int tapNo = 1; tapNo <= 3; ++tapNo) {
        const BigInt before = pig().m_collectGold;
        tapOn(*pigChild("pig"));
        // Outlasts the pig's cool-down between taps, so that each of the three taps counts.
        runFor(0.3);
        EXPECT_GT(pig().m_collectGold, before) << tapNo;
    }
    const BigInt total = pig().m_collectGold;
    // The limit is thirty times the base for the three taps together, which is ten times the base
    // a tap.
    EXPECT_LE(total, base * BigInt{30LL});
    EXPECT_TRUE(legion().guide["golddenPig"]);
    // The counter rolls to the total from 1 s after the last tap, for 1 s.
    runFor(2.1);
    EXPECT_EQ(pig().m_countLabel->nativeAs<host::FrameFontLabel>()->string(), total.toUnit());
    EXPECT_FALSE(pigChild("button")->isVisible());

    // The countdown runs out, the pig shakes, and the prize page offers the total.
    runFor(4.6);
    EXPECT_TRUE(pig().m_isPrizeShown);
    ASSERT_TRUE(pigChild("button")->isVisible());
    EXPECT_FALSE(pigChild("pig")->isVisible());
    const BigInt gold = legion().gold;
    tapOn(*pigChild("button")->child("bg"));
    runFor(0.5);
    EXPECT_EQ(legion().gold, gold + total);
    EXPECT_FALSE(isOpen("LuckyStar_GolddenPig"));
    // A finished video shortens the wait for the next star to 80, where the close button sets 120.
    EXPECT_EQ(interval(), 80);
    EXPECT_FALSE(scene().m_hasOpenStarDialog);
    EXPECT_EQ(logged("logClickEvent star_goldpig_clickadbutton"), 1);
}

TEST_F(LuckyStarTest, APigTapIsRefusedWithinItsCoolDownAndDuringTheShake) {
    ASSERT_TRUE(startWith(kLevelSeven));
    openFromStar("LuckyStar_GolddenPig");
    tapOn(*pigChild("pig"));
    frame();
    const BigInt once = pig().m_collectGold;
    // One frame after the first tap, well within the cool-down, so the total must stay as it is.
    tapOn(*pigChild("pig"));
    frame();
    EXPECT_EQ(pig().m_collectGold, once);
    // Lands in the short phase between the countdown and the prize page. The two asserts below
    // guard that timing, as in another phase the refused tap would say nothing about the shake.
    runFor(5);
    ASSERT_TRUE(pig().m_isPigDead);
    ASSERT_FALSE(pig().m_isPrizeShown);
    tapOn(*pigChild("pig"));
    frame();
    EXPECT_EQ(pig().m_collectGold, once);
}

TEST_F(LuckyStarTest, APigTapIsJudgedWhenItBeginsSoAReleaseDuringTheShakeStillAdds) {
    ASSERT_TRUE(startWith(kLevelSeven));
    openFromStar("LuckyStar_GolddenPig");
    runFor(4.5);
    const Rect box = pigChild("pig")->getBoundingBox();
    // The centre is worked out once, so press and release fall on the same point even though the
    // pig is shaking by the time of the release.
    const auto x = static_cast<float>(box.x + box.width / 2);
    const auto y = static_cast<float>(box.y + box.height / 2);
    touchBegan(x, y);
    runFor(0.4);
    ASSERT_TRUE(pig().m_isPigDead);
    // Holding the touch adds nothing; the gold comes with the release, although the pig is already
    // dead by then.
    EXPECT_TRUE(pig().m_collectGold.isZero());
    touchEnded(x, y);
    frame();
    EXPECT_FALSE(pig().m_collectGold.isZero());
}

TEST_F(LuckyStarTest, APigNeverTappedClosesAfterItsShakeAndLeavesTheInterval) {
    ASSERT_TRUE(startWith(kLevelSeven));
    // Without this the timer from the start of the scene could pass for the one that the close
    // must arm.
    scene().m_timer->removeTimer(std::string("createStar"));
    openFromStar("LuckyStar_GolddenPig");
    // With nothing collected there is no prize page to offer: the dialog closes by itself, still
    // open here and gone half a second later.
    runFor(5.4);
    EXPECT_TRUE(isOpen("LuckyStar_GolddenPig"));
    runFor(0.5);
    EXPECT_FALSE(isOpen("LuckyStar_GolddenPig"));
    // Closing by itself counts neither as a finished video nor as a refusal, so the interval is
    // neither 80 nor 120.
    EXPECT_EQ(interval(), 60);
    EXPECT_FALSE(scene().m_hasOpenStarDialog);
    EXPECT_TRUE(starTimer());
}

TEST_F(LuckyStarTest, ClosingThePigLogsItsPhaseAndSetsTheFailInterval) {
    ASSERT_TRUE(startWith(kLevelSeven));
    for (const bool onPrizePage : {false, true}) {
        // Set back in each round; otherwise the second would start with the 120 left by the first
        // and its check would hold without the close doing anything.
        scene().setLuckyStarIntervalTime(60);
        openFromStar("LuckyStar_GolddenPig");
        // Both rounds need a tap, since a pig never tapped closes by itself without reaching the
        // prize page.
        tapOn(*pigChild("pig"));
        // 0.3 s stays within the countdown, while 6.2 s runs through it and the shake to the prize
        // page.
        runFor(onPrizePage ? 6.2 : 0.3);
        ASSERT_TRUE(isOpen("LuckyStar_GolddenPig"));
        ASSERT_EQ(pig().m_isPrizeShown, onPrizePage);
        const BigInt gold = legion().gold;
        tapOn(*pigChild("close"));
        runFor(0.3);
        EXPECT_FALSE(isOpen("LuckyStar_GolddenPig"));
        EXPECT_EQ(interval(), 120);
        // What the tap collected is lost with the close; only the video pays it out.
        EXPECT_EQ(legion().gold, gold);
        // The log covers both rounds, but each phase has a line of its own, so each is found
        // exactly once.
        EXPECT_EQ(logged(onPrizePage ? "logClickEvent star_goldpig_clickclosebutton"
                                     : "logClickEvent star_goldpig_close"),
                  1);
        runFor(0.3);
    }
}

TEST_F(LuckyStarTest, TheGiftBoxVideoQueuesTenEggsAndCloses) {
    ASSERT_TRUE(startWith(kLevelSeven));
    openFromStar("LuckyStar_GiftBox");
    EXPECT_EQ(logged("logClickEvent star_chest_activate"), 1);
    auto& box = dynamic_cast<LuckyStar_GiftBox&>(*scene().getDialog("LuckyStar_GiftBox"));
    tapOn(*box.m_csNode->child("button")->child("bg"));
    runFor(0.5);
    EXPECT_FALSE(isOpen("LuckyStar_GiftBox"));
    EXPECT_EQ(interval(), 80);
    EXPECT_FALSE(scene().m_hasOpenStarDialog);
    // Some of the ten may already have dropped onto slots in the half second, so queued and
    // standing eggs are added up.
    int cars = pendingEggs();
    for (const auto& [slot, standing] : scene().m_giftBoxs) {
        cars += standing->m_type == "egg" ? 1 : 0;
    }
    EXPECT_EQ(cars, 10);
}

TEST_F(LuckyStarTest, TheGiftBoxCloseButtonPaysNothingAndSetsTheFailInterval) {
    ASSERT_TRUE(startWith(kLevelSeven));
    openFromStar("LuckyStar_GiftBox");
    auto& box = dynamic_cast<LuckyStar_GiftBox&>(*scene().getDialog("LuckyStar_GiftBox"));
    tapOn(*box.m_csNode->child("close"));
    runFor(0.5);
    EXPECT_FALSE(isOpen("LuckyStar_GiftBox"));
    EXPECT_EQ(interval(), 120);
    EXPECT_EQ(pendingEggs(), 0);
    EXPECT_EQ(logged("logClickEvent star_chest_clickclosebutton"), 1);
}

TEST_F(LuckyStarTest, TheSlotsLastSegmentFromTheStartIsItsDrawnPlaceTimesTheItemHeightPlusAFixedRun) {
    ASSERT_TRUE(startWith(kLevelSeven));
    LuckyStar_Slot& s = openSlot();
    ASSERT_GE(s.m_diamondIndex, 1);
    ASSERT_LE(s.m_diamondIndex, 6);
    // Places 1 to 6 pay 5 to 10 diamonds; place 3, for example, pays 7.
    EXPECT_EQ(s.m_rewardDiamond, s.m_diamondIndex + 4);
    for (int place = 1; place <= 6; ++place) {
        // Set by hand so that all six places are covered and not just the drawn one. Places count
        // from 1, the items in the list from 0.
        s.m_targeItem = s.m_diamondItems.at(static_cast<size_t>(place - 1));
        // Place 1 gives the fixed run of 760.5 alone, place 3 gives 256 + 760.5 = 1016.5 and place
        // 6 gives 640 + 760.5 = 1400.5.
        EXPECT_DOUBLE_EQ(s.endDistance(), 128.0 * (place - 1) + 760.5) << place;
    }
}

// Every draw at the bottom or the top of its range.
struct EdgeRandom final : mathx::RandomSource {
    bool top = false;
    long long draw(long long lo, long long hi) override { return top ? hi : lo; }
};

TEST_F(LuckyStarTest, TheLeverSpinsTheReelOntoTheDrawnAmountWithEitherEnding) {
    ASSERT_TRUE(startWith(kLevelSeven));
    for (const bool backOut : {false, true}) {
        LuckyStar_Slot& s = openSlot();
        ASSERT_FALSE(s.m_listNode->isVisible());
        EdgeRandom edge;
        edge.top = backOut;
        // Installed only after the slot is open, so the prize is drawn as usual and just the draws
        // made after the pull are forced to an edge.
        mathx::setRandomSource(&edge);
        tapOn(*lever());
        runFor(0.5);
        // Taken out before the asserts: a failing one leaves the function, and the pointer to the
        // local source would outlive it.
        mathx::setRandomSource(nullptr);
        ASSERT_TRUE(s.m_canSlotRoll);
        // The bottom of the range gives the plain ending and the top the one that backs out, so
        // the two rounds cover both.
        ASSERT_EQ(s.m_isBackOut, backOut);
        // A second pull does nothing.
        const double y = s.m_listNode->getPositionY();
        tapOn(*lever());
        runFor(6.6);
        EXPECT_FALSE(s.m_canSlotRoll);
        EXPECT_LT(s.m_listNode->getPositionY(), y);
        // Whichever ending was drawn, the chosen item has to come to rest at the same height.
        EXPECT_NEAR(s.itemHeight(*s.m_targeItem), stopHeight(s), 0.01) << backOut;
        EXPECT_TRUE(s.m_targeItem->isVisible());
        scene().closeDialog("LuckyStar_Slot");
        runFor(0.5);
    }
}

TEST_F(LuckyStarTest, TheSlotPaysTheDrawnDiamondsForAFinishedVideoOnly) {
    // The phone's answers come after the call, finished or not.
    usePlatform(Platform::Android);
    ASSERT_TRUE(startWith(kLevelSeven));
    LuckyStar_Slot& s = openSlot();
    const int prize = s.m_rewardDiamond;
    tapOn(*lever());
    runFor(7.2);
    // The reel has stopped by now, but the prize page comes only after a further pause; it then
    // takes the place of the slot's own node.
    EXPECT_FALSE(s.m_rewardNode);
    runFor(1.5);
    ASSERT_TRUE(s.m_rewardNode);
    EXPECT_FALSE(s.m_csNode->isVisible());
    const BigInt diamonds = legion().diamond;
    Ref<Node> collect = s.m_rewardNode->child("button")->child("bg");

    test::PhoneAnswers unfinished;
    // Stands for a video closed before its end, for which nothing may be paid.
    unfinished.closeState = "Close";
    app.answerAsPhone(unfinished);
    tapOn(*collect);
    runFor(0.2);
    // The answer waits until it is sent here, so the tap alone can neither pay nor close.
    app.sendPending();
    runFor(0.3);
    EXPECT_TRUE(isOpen("LuckyStar_Slot"));
    EXPECT_EQ(legion().diamond, diamonds);
    // An unfinished video leaves the dialog open for another try, with the interval at the 120 of
    // a refusal; the finished one below replaces it with 80.
    EXPECT_EQ(interval(), 120);

    app.answerAsPhone();
    tapOn(*collect);
    runFor(0.2);
    app.sendPending();
    runFor(0.5);
    EXPECT_EQ(legion().diamond, diamonds + BigInt{static_cast<long long>(prize)});
    EXPECT_FALSE(isOpen("LuckyStar_Slot"));
    EXPECT_EQ(interval(), 80);
    EXPECT_FALSE(scene().m_hasOpenStarDialog);
}

TEST_F(LuckyStarTest, ClosingTheSlotDuringTheSpinPaysNothingAndSetsTheFailInterval) {
    ASSERT_TRUE(startWith(kLevelSeven));
    LuckyStar_Slot& s = openSlot();
    // Dragging the knob down pulls the lever as a tap does.
    const Rect knob = lever()->getBoundingBox();
    const auto x = static_cast<float>(knob.x + knob.width / 2);
    const auto y = static_cast<float>(knob.y + knob.height / 2);
    // Screen height counts upwards, so y - 60 is a pull downwards.
    drag(x, y, x, y - 60, 4);
    runFor(2);
    ASSERT_TRUE(s.m_canSlotRoll);
    const BigInt diamonds = legion().diamond;
    tapOn(*s.m_csNode->child("close"));
    // Runs well past the time the reel would have needed, so a spin that went on after the close
    // would show its effects here.
    runFor(8);
    EXPECT_FALSE(isOpen("LuckyStar_Slot"));
    EXPECT_EQ(legion().diamond, diamonds);
    EXPECT_EQ(interval(), 120);
    EXPECT_EQ(logged("logClickEvent star_slot_close"), 1);
}

using LuckyStarPicturesTest = test::GameGlFixture;

// The picture tests run on another fixture, which takes its record through save.legion before the
// game starts and not through startWith.
constexpr const char* kPictureRecord = R"({"level": 7, "gold": "1000", "highestCarID": 6,
    "guide": {"newbieGuide": true, "golddenPig": true},
    "stopCars": [{"carID": 5, "parkingID": 1}, {"carID": 6, "parkingID": 2}]})";

TEST_F(LuckyStarPicturesTest, ThePigCountingDownAfterTwoTaps) {
    save.legion = kPictureRecord;
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    auto& scene = dynamic_cast<GameScene&>(*g_scene());
    scene.openDialog("LuckyStar_GolddenPig");
    runFor(0.4);
    auto& pig = dynamic_cast<LuckyStar_GolddenPig&>(*scene.getDialog("LuckyStar_GolddenPig"));
    const Rect box = pig.m_csNode->child("pig")->getBoundingBox();
    for (int i = 0; i < 2; ++i) {
        tap(static_cast<float>(box.x + box.width / 2), static_cast<float>(box.y + box.height / 2));
        runFor(0.3);
    }
    // With the 0.3 s after the last tap this makes 1.9 s, which falls in the last tenth of the
    // counter's roll from 1 s to 2 s.
    runFor(1.6);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("luckyStarPig.png"), 8, 0.01));
}

TEST_F(LuckyStarPicturesTest, TheSlotMidSpin) {
    save.legion = kPictureRecord;
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    auto& scene = dynamic_cast<GameScene&>(*g_scene());
    scene.openDialog("LuckyStar_Slot");
    // Past the slot's drop-in, so that the lever is at rest where its box is read.
    runFor(1.3);
    auto& slot = dynamic_cast<LuckyStar_Slot&>(*scene.getDialog("LuckyStar_Slot"));
    const Rect knob = slot.m_csNode->child("switchNode")->child("button")->getBoundingBox();
    tap(static_cast<float>(knob.x + knob.width / 2), static_cast<float>(knob.y + knob.height / 2));
    // Short of the roughly 7 s after the pull at which the lever test expects the reel to stand
    // still.
    runFor(5.5);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("luckyStarSlotSpin.png"), 8, 0.01));
}

}  // namespace
}  // namespace cm

// The main screen on the started game: saved cars lap and pay, the counters follow, a touch boosts a
// running car, the grid's shape by level, the fit to a narrow screen, and cars taken off the track.

#include "game/GameScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/SceneManager.h"
#include "engine/Visible.h"
#include "game/GuideManager.h"
#include "host/FrameFontLabel.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "screen/ScreenRegistry.h"
#include "support/GameFixture.h"

namespace cm {
namespace {

// Car 1 parked on slot 1 and running from the middle of the right straight.
constexpr const char* kOneCarRunning = R"({"level": 1, "gold": "200", "guide": {"newbieGuide": true},
    "stopCars": [{"carID": 1, "parkingID": 1, "isRunning": true}],
    "runCars": [{"carID": 1, "parkingID": 1, "x": 492, "y": 512}]})";

class GameSceneTest : public test::GameFixture {
protected:
    GameScene& scene() { return dynamic_cast<GameScene&>(*g_scene()); }
    LegionData& legion() { return *Player::instance().m_legion; }
    static std::string text(const Ref<LabelFrame>& label) {
        return label->nativeAs<host::FrameFontLabel>()->string();
    }
    // The game on a screen `width` wide: its visible area is in place before the main screen is made.
    bool startAtWidth(double width) {
        if (!startGame()) {
            return false;
        }
        VisibleInputs area;
        area.w = width;
        area.h = 960;
        area.designWidth = 540;
        area.designHeight = 960;
        area.frameWidth = width;
        area.frameHeight = 960;
        initVisible(area);
        return reachMainScreen();
    }
    // The middle of the car's touch square.
    void tapCar(const RunCar& car) {
        const Rect box = car.m_carSprite->getBoundingBox();
        tap(box.x + 20, box.y + 20);
    }
};

TEST_F(GameSceneTest, SavedCarLapsAndPaysTwiceInTenSeconds) {
    save.legion = kOneCarRunning;
    ASSERT_TRUE(startGame());
    runFor(0.4);
    EXPECT_NE(runningSceneName(), "GameScene");
    ASSERT_TRUE(reachMainScreen());
    EXPECT_EQ(text(scene().m_limitLabel), "1/3");

    // The first lap: the tip shows, the flag follows a second later.
    int frame = 0;
    while (legion().gold == BigInt(200LL) && frame++ < 400) {
        this->frame();
    }
    ASSERT_EQ(legion().gold, BigInt(225LL));
    EXPECT_FALSE(legion().guide["showFinishTips"]);
    runFor(1.1);
    EXPECT_TRUE(legion().guide["showFinishTips"]);

    while (nullBackend.renderedFrames() < 600) {
        this->frame();
    }
    EXPECT_EQ(legion().gold, BigInt(250LL));
    EXPECT_EQ(text(scene().m_goldLabel), "250");
    EXPECT_EQ(scene().m_runCars.size(), 1u);
    EXPECT_EQ(scene().m_runCarCount, 1);
    EXPECT_EQ(text(scene().m_limitLabel), "1/3");
    // 25 gold a lap of 5.85 s, whole gold per second, no bonus.
    EXPECT_EQ(text(scene().m_perGoldLabel), "4");
}

TEST_F(GameSceneTest, TouchWindAndSpeedBoostsSetTheSpeedAndOnlyPrestigeCarsTakeATouchUnderTheSpeedBoost) {
    save.legion = kOneCarRunning;
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    runFor(2);
    RunCar& car = *scene().m_runCars.at(1);
    const double base = car.m_speed;
    tapCar(car);
    EXPECT_DOUBLE_EQ(car.m_speed, 2 * base);
    EXPECT_TRUE(car.m_hasTouchBuff);
    EXPECT_NE(car.m_carSprite->getChildByName("SkillCharge"), nullptr);
    runFor(1.4);
    EXPECT_DOUBLE_EQ(car.m_speed, 2 * base);
    runFor(0.2);
    EXPECT_DOUBLE_EQ(car.m_speed, base);
    EXPECT_FALSE(car.m_hasTouchBuff);

    // The wind boost adds its ratio.
    car.strongWindSpeedUp(5, 1, 0.25);
    EXPECT_DOUBLE_EQ(car.m_speed, 1.25 * base);
    runFor(1.1);
    EXPECT_DOUBLE_EQ(car.m_speed, base);

    // Under the speed boost the touch is refused: no second boost, no effect.
    legion().speedBuff.multiply = 3;
    legion().speedBuff.duration = 60;
    scene().updateCarsSpeed();
    EXPECT_DOUBLE_EQ(car.m_speed, 3 * base);
    runFor(1);
    tapCar(car);
    EXPECT_DOUBLE_EQ(car.m_speed, 3 * base);
    EXPECT_FALSE(car.m_hasTouchBuff);

    // A prestige car ignores the speed boost and still takes the touch boost.
    RunCarInfo info;
    info.carID = 31;
    info.x = 48;
    info.y = 600;
    auto prestige = RunCar::create(scene(), info);
    scene().m_prestigeCars[31] = prestige;
    runFor(0.5);
    const double own = prestige->m_speed;
    EXPECT_DOUBLE_EQ(own, 1978.4 / 4.8);
    EXPECT_NE(prestige->m_streakNode, nullptr);
    tapCar(*prestige);
    EXPECT_TRUE(prestige->m_hasTouchBuff);
    EXPECT_DOUBLE_EQ(prestige->m_speed, 2 * own);
}

TEST_F(GameSceneTest, ACarRestoredInTheFinishAreaEarnsAtItsFirstUniformStep) {
    save.legion = R"({"level": 1, "gold": "200",
        "stopCars": [{"carID": 1, "parkingID": 1, "isRunning": true}],
        "runCars": [{"carID": 1, "parkingID": 1, "x": 48, "y": 600}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    // Put the car inside the sign's box, as a save from inside it would.
    RunCar& car = *scene().m_runCars.at(1);
    const Rect sign = car.m_finishRect;
    car.m_carSprite->setPosition(scene().m_leftX, sign.y + sign.height / 2);
    frames(2);
    EXPECT_EQ(legion().gold, BigInt(225LL));
    // Staying inside counts once.
    frames(2);
    EXPECT_EQ(legion().gold, BigInt(225LL));
    // Leaving and entering again counts another: 25 x (1 + 0.2) x 2 under the gold boost.
    scene().m_goldRewardRatio = 0.2;
    legion().goldBuff.duration = 60;
    car.m_carSprite->setPosition(scene().m_leftX, sign.y + sign.height + 20);
    frame();
    EXPECT_FALSE(car.m_isFinished);
    car.m_carSprite->setPosition(scene().m_leftX, sign.y + sign.height / 2);
    frame();
    EXPECT_EQ(legion().gold, BigInt(285LL));
}

TEST_F(GameSceneTest, ACarTakenOffTheTrackStopsAtOnce) {
    save.legion = kOneCarRunning;
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    runFor(2);
    std::weak_ptr<RunCar> car = scene().m_runCars.at(1);
    const Ref<Sprite> sprite = car.lock()->m_carSprite;
    scene().removeRunCar(1);
    EXPECT_TRUE(car.expired());
    EXPECT_FALSE(sprite->alive());
    EXPECT_TRUE(legion().runCars.empty());
    EXPECT_FALSE(legion().stopCars.at(1).isRunning);
    runFor(10);
    EXPECT_EQ(legion().gold, BigInt(200LL));
    EXPECT_EQ(scene().m_runCarCount, 0);
    EXPECT_EQ(text(scene().m_limitLabel), "0/3");
    // A second removal of the slot does nothing.
    scene().removeRunCar(1);
    EXPECT_EQ(scene().m_runCarCount, 0);
}

TEST_F(GameSceneTest, LevelSixteenHasThirteenSlotsThreeOnTop) {
    save.legion = R"({"level": 16})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    const auto& slots = scene().m_parkingList;
    ASSERT_EQ(slots.size(), 13u);
    EXPECT_EQ(scene().m_parkingCount, 12);
    EXPECT_TRUE(scene().m_hasThreeRolParking);
    EXPECT_TRUE(slots[12]->m_isPlusSign);
    // One row of three, then five rows of two, from the top down.
    const double top = slots[0]->getPositionY();
    EXPECT_DOUBLE_EQ(slots[1]->getPositionY(), top);
    EXPECT_DOUBLE_EQ(slots[2]->getPositionY(), top);
    EXPECT_DOUBLE_EQ(slots[1]->getPositionX(), 270);
    for (size_t i = 3; i < 13; i += 2) {
        EXPECT_DOUBLE_EQ(slots[i]->getPositionY(), slots[i + 1]->getPositionY()) << i;
        EXPECT_LT(slots[i]->getPositionY(), slots[i - 1]->getPositionY()) << i;
        EXPECT_LT(slots[i]->getPositionX(), 270);
        EXPECT_GT(slots[i + 1]->getPositionX(), 270);
    }
    // Level 16 allows ten cars on the track.
    EXPECT_EQ(text(scene().m_limitLabel), "0/10");
}

TEST_F(GameSceneTest, ANarrowScreenScalesTheRunwayAndMovesTheCounters) {
    ASSERT_TRUE(startAtWidth(480));
    GameScene& s = scene();
    const double scale = 480.0 / 540;
    Ref<Node> runway = s.m_node->child("runway");
    EXPECT_NEAR(runway->getScaleX(), scale, 1e-6);
    EXPECT_DOUBLE_EQ(runway->getPositionX(), 240);
    EXPECT_NEAR(s.m_leftX, 240 - 444 * scale / 2, 1e-9);
    EXPECT_NEAR(s.finishSign()->getPositionX(), s.m_leftX, 1e-4);
    Ref<Node> levelNode = s.m_node->child("levelNode");
    Ref<Node> barBg = levelNode->child("expbarBg");
    EXPECT_NEAR(s.m_node->child("goldNode")->getPositionX(),
                levelNode->getPositionX() + barBg->getContentSize().width * barBg->getScale() + 42, 1e-4);
    EXPECT_DOUBLE_EQ(s.m_node->child("perGoldNode")->getPositionX(), 240);
}

TEST_F(GameSceneTest, AWideScreenKeepsTheRunwayAndCentresTheCounters) {
    ASSERT_TRUE(startAtWidth(600));
    GameScene& s = scene();
    EXPECT_DOUBLE_EQ(s.m_node->child("runway")->getScaleX(), 1);
    EXPECT_DOUBLE_EQ(s.m_rightX - s.m_leftX, 444);
    EXPECT_DOUBLE_EQ(s.m_node->child("levelNode")->getPositionX(), 140);
    EXPECT_DOUBLE_EQ(s.m_node->child("goldNode")->getPositionX(), 330);
    EXPECT_DOUBLE_EQ(s.m_node->child("bg")->getContentSize().width, 600);
}

// Parked cars on slots 1..count of a record at `level`, none running.
std::string parkedCars(int level, int count) {
    std::string stop;
    for (int i = 1; i <= count; ++i) {
        stop += (i > 1 ? "," : "") + std::string(R"({"carID": 1, "parkingID": )") + std::to_string(i) + "}";
    }
    return R"({"level": )" + std::to_string(level) + R"(, "stopCars": [)" + stop + "]}";
}

RunCarInfo sendFrom(int parkingID, double y = 512) {
    RunCarInfo info;
    info.carID = 1;
    info.parkingID = parkingID;
    info.x = 492;
    info.y = y;
    return info;
}

TEST_F(GameSceneTest, SendingCarsFillsTheArrowsUpToTheLimitAndEndsTheTutorial) {
    save.legion = parkedCars(1, 4);
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    EXPECT_EQ(text(s.m_limitLabel), "0/3");
    s.addRunCar(sendFrom(1, 400));
    EXPECT_EQ(text(s.m_limitLabel), "1/3");
    EXPECT_TRUE(legion().guide["takeOff1"]);
    EXPECT_FALSE(legion().guide["newbieGuide"]);
    EXPECT_EQ(legion().runCars.at(1).y, 400);
    s.addRunCar(sendFrom(2));
    EXPECT_TRUE(legion().guide["takeOff2"]);
    EXPECT_TRUE(legion().guide["newbieGuide"]);
    s.addRunCar(sendFrom(3));
    // The fourth meets the limit: a tip, and the car stays parked.
    const int tipsBefore = s.getChildrenCount();
    s.addRunCar(sendFrom(4));
    EXPECT_EQ(s.m_runCarCount, 3);
    EXPECT_EQ(legion().runCars.count(4), 0u);
    EXPECT_EQ(s.getChildrenCount(), tipsBefore + 1);
    EXPECT_EQ(text(s.m_limitLabel), "3/3");
    // A car dropped at the foot of the start area climbs from standstill.
    RunCar& low = *s.m_runCars.at(1);
    EXPECT_TRUE(low.m_isSpeedUping);
    EXPECT_DOUBLE_EQ(low.m_carSprite->getPositionY(), 400);
    // A full track of three gives no bonus.
    EXPECT_FALSE(s.m_hasFillLimitBuff);
}

TEST_F(GameSceneTest, NoCarLeavesWhileAMergeStepShowsAndASlotWithoutACarSendsNothing) {
    save.legion = parkedCars(1, 2);
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    for (int step : {2001, 6001}) {
        s.m_showingGuideId = step;
        s.addRunCar(sendFrom(1));
        EXPECT_EQ(s.m_runCarCount, 0) << step;
    }
    s.m_showingGuideId.reset();
    s.addRunCar(sendFrom(3));
    EXPECT_EQ(s.m_runCarCount, 0);
    EXPECT_TRUE(legion().runCars.empty());
}

TEST_F(GameSceneTest, AFullTrackFromLimitSixRaisesTheGoldRatioUntilACarComesBack) {
    save.legion = parkedCars(7, 6);
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    ASSERT_EQ(s.m_limitCount, 6);
    for (int slot = 1; slot <= 6; ++slot) {
        s.addRunCar(sendFrom(slot));
    }
    EXPECT_TRUE(s.m_hasFillLimitBuff);
    EXPECT_DOUBLE_EQ(*s.m_goldRewardRatio, 0.1);
    s.removeRunCar(6);
    EXPECT_FALSE(s.m_hasFillLimitBuff);
    EXPECT_DOUBLE_EQ(*s.m_goldRewardRatio, 0);
}

TEST_F(GameSceneTest, HandlingEndsAHintAndItsFlagsClearAfterTheIdleTime) {
    save.legion = parkedCars(3, 1);
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    GuideManager& guide = GuideManager::instance();

    // Dragging a parked car leaves a hint standing; any other handling ends it.
    s.m_showingGuideId = 8001;
    guide.createFinger();
    s.updateHandleState(true, true);
    EXPECT_TRUE(guide.hasFinger());
    EXPECT_TRUE(s.m_isHandling.takeOff && s.m_isHandling.mergeCar);
    s.updateHandleState(true);
    EXPECT_FALSE(guide.hasFinger());
    EXPECT_FALSE(s.m_showingGuideId);

    s.updateHandleState(false);
    runFor(9.8);
    EXPECT_TRUE(s.m_isHandling.takeOff);
    runFor(0.3);
    EXPECT_FALSE(s.m_isHandling.takeOff);
    EXPECT_FALSE(s.m_isHandling.mergeCar);
    // A new touch before the time cancels the clearing.
    s.updateHandleState(false);
    runFor(5);
    s.updateHandleState(true);
    runFor(6);
    EXPECT_TRUE(s.m_isHandling.takeOff);
}

TEST_F(GameSceneTest, AFingerOnAGoneNodeCountsAsNoneAndTheMaskStaysDuringTheChain) {
    save.legion = parkedCars(1, 1);
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    GuideManager& guide = GuideManager::instance();
    // The chain's first step goes, so that the test's finger is the only one.
    guide.removeFinger();
    guide.removeClippingNode();
    Ref<Node> holder = Node::create();
    s.addChild(*holder);
    guide.createFinger(holder.get(), 10, 20);
    ASSERT_TRUE(guide.hasFinger());
    EXPECT_DOUBLE_EQ(guide.m_finger->getPositionX(), 10);
    const Ref<Node> first = guide.m_finger;
    guide.createFinger();
    EXPECT_EQ(guide.m_finger, first);
    // The holder closes, as a dialog does; its subtree is gone by the frame's end.
    holder->removeFromParent();
    frame();
    EXPECT_FALSE(guide.hasFinger());
    guide.createFinger();
    EXPECT_TRUE(guide.hasFinger());
    EXPECT_NE(guide.m_finger, first);

    // During the newbie chain the mask outlives the step's finger; step 3002 takes it along.
    guide.showMaskLayer(100, 200, 1.5, 20);
    ASSERT_TRUE(guide.hasMask());
    EXPECT_DOUBLE_EQ(guide.m_highLightArea->getPositionY(), 180);
    s.m_showingGuideId = 1001;
    guide.removeFinger();
    EXPECT_TRUE(guide.hasMask());
    EXPECT_FALSE(s.m_showingGuideId);
    s.m_showingGuideId = 3002;
    guide.removeFinger();
    EXPECT_FALSE(guide.hasMask());

    // A touch inside the see-through spot reaches what lies below; others are swallowed.
    guide.showMaskLayer(300, 300);
    const Rect spot = guide.m_highLightArea->getBoundingBox();
    s.addRunCar(sendFrom(1));
    RunCar& car = *s.m_runCars.at(1);
    const Rect box = car.m_carSprite->getBoundingBox();
    tap(box.x + 20, box.y + 20);
    EXPECT_FALSE(car.m_hasTouchBuff);
    EXPECT_FALSE(spot.isContainsXY(box.x + 20, box.y + 20));
    const Rect now = car.m_carSprite->getBoundingBox();
    guide.showMaskLayer(now.x + 20, now.y + 20, 2, 0);
    tap(now.x + 20, now.y + 20);
    EXPECT_TRUE(car.m_hasTouchBuff);
}

TEST_F(GameSceneTest, LeavingTheMainScreenDropsItsApplicationListener) {
    save.legion = parkedCars(1, 1);
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    std::weak_ptr<SceneNode> old = g_scene();
    SceneManager::getInstance().switchTo("TestScene");
    ASSERT_TRUE(reachScene("TestScene"));
    pressKey("L");
    EXPECT_EQ(legion().level, 1);
}

TEST_F(GameSceneTest, AVipPlayerHasMoreSlotsAndPlacesAndTheTabKeepsItsLabelsWhileHidden) {
    save.legion = R"({"level": 1, "gold": "12345", "isVip": true})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    EXPECT_EQ(text(s.m_limitLabel), "0/5");
    ASSERT_EQ(s.m_parkingList.size(), 7u);
    // The two VIP slots stand just below the plus slot.
    EXPECT_TRUE(s.m_parkingList[6]->m_isPlusSign);
    EXPECT_DOUBLE_EQ(*s.m_goldRewardRatio, 0.1);
    EXPECT_FALSE(s.m_node->child("attrTab")->isVisible());
    EXPECT_EQ(text(s.m_discountLabel), "+10%");
    EXPECT_EQ(text(s.m_rewardLabel), "+10%");
    EXPECT_EQ(text(s.m_goldLabel), "12.3k");
    EXPECT_DOUBLE_EQ(s.m_node->child("goldNode")->child("bg")->getContentSize().width,
                     s.m_goldLabel->getContentSize().width * 0.2 + 150);
}

TEST_F(GameSceneTest, TheEndOfVipSendsTheLowestSurplusCarsBack) {
    // Level 4 allows four cars, six with VIP; six run, cars 1..6 on slots 6..1.
    std::string stop;
    std::string run;
    for (int slot = 1; slot <= 6; ++slot) {
        const std::string car = std::to_string(7 - slot);
        const std::string at = std::to_string(slot);
        stop += (slot > 1 ? "," : "") + std::string(R"({"carID": )") + car + R"(, "parkingID": )" + at +
                R"(, "isRunning": true})";
        run += (slot > 1 ? "," : "") + std::string(R"({"carID": )") + car + R"(, "parkingID": )" + at +
               R"(, "x": 48, "y": 500})";
    }
    save.legion = R"({"level": 4, "isVip": true, "stopCars": [)" + stop + R"(], "runCars": [)" + run + "]}";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    ASSERT_EQ(s.m_runCarCount, 6);
    s.removeVipLimit();
    EXPECT_EQ(s.m_runCarCount, 4);
    EXPECT_EQ(s.m_runCars.count(6), 0u);  // car 1
    EXPECT_EQ(s.m_runCars.count(5), 0u);  // car 2
    EXPECT_EQ(legion().runCars.size(), 4u);
    EXPECT_FALSE(legion().stopCars.at(6).isRunning);
    EXPECT_FALSE(s.m_stopCars.at(6)->m_isRunning);
    EXPECT_FALSE(s.m_stopCars.at(5)->m_isRunning);
}

TEST_F(GameSceneTest, TheLowestCarIsFoundAmongTheCarsOnTheGridNotTheRecordsOfGoneSlots) {
    save.legion = R"({"level": 1, "guide": {"newbieGuide": true}, "stopCars": [{"carID": 4}, {"carID": 3}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    // A record left on a slot the grid does not have, as after a lapsed VIP.
    legion().stopCars[15] = StopCarData{1, 15, false, nullptr};
    const GameScene::LowestCar lowest = scene().findLowestCarID();
    EXPECT_EQ(lowest.carID, 3);
    EXPECT_EQ(lowest.parkingID, 2);
}

TEST_F(GameSceneTest, ARunningCarOnAVipSlotMovesToAnEmptySlotAndRunsOnFromItsPlace) {
    // Level 1: four slots, 5 and 6 are VIP; car 7 runs from slot 6, slot 3 is the first empty one.
    save.legion = R"({"level": 1, "isVip": true, "guide": {"newbieGuide": true},
        "stopCars": [{"carID": 3}, {"carID": 4}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    s.addStopCar(7, 6);
    RunCarInfo run;
    run.carID = 7;
    run.parkingID = 6;
    run.x = 48;
    run.y = 500;
    s.addRunCar(run);
    ASSERT_EQ(legion().runCars.count(6), 1u);
    s.removeVipParking();
    ASSERT_EQ(s.m_stopCars.count(6), 0u);
    ASSERT_EQ(s.m_stopCars.count(3), 1u);
    EXPECT_EQ(s.m_stopCars.at(3)->m_carID, 7);
    EXPECT_TRUE(s.m_stopCars.at(3)->m_isRunning);
    ASSERT_EQ(legion().runCars.count(3), 1u);
    EXPECT_EQ(legion().runCars.at(3).x, 48.0);
    EXPECT_EQ(legion().runCars.at(3).y, 500.0);
}

TEST_F(GameSceneTest, PausedPlayHoldsTheCarsAndALongFrameMovesThemByItsWholeLength) {
    save.legion = kOneCarRunning;
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    runFor(2);
    GameScene& s = scene();
    RunCar& car = *s.m_runCars.at(1);
    s.pauseGame();
    const XY held = car.m_carSprite->getPosition();
    runFor(1);
    EXPECT_EQ(car.m_carSprite->getPosition(), held);
    s.resumeGame();
    // On the top straight: half a second of travel at 338 units a second, while timers see 0.1 s.
    car.m_carSprite->setPosition(300, 862);
    frame(0.5f);
    EXPECT_NEAR(car.m_carSprite->getPositionX(), 300 - car.m_speed * 0.5, 1e-3);
    EXPECT_NEAR(car.m_speed, 1978.4 / 5.85, 1e-9);
}

// A stand-in for a dialog that is not built yet.
template <class Self>
struct StandInDialog : Dialog {
    void initNode(const DialogInfo&) override {
        m_csNode = Node::create();
        addChild(*m_csNode);
    }
};

TEST_F(GameSceneTest, TheLevelUpDialogWaitsForTheCarUnlockedDialog) {
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    DialogInfo unlocked;
    unlocked.carID = 2;
    s.openDialog("UnlockCar", unlocked);
    legion().levelUp();
    runFor(1);
    EXPECT_EQ(s.getDialog("LevelUp"), nullptr);
    EXPECT_TRUE(s.m_timer->getTimer(std::string("openLevelUpDialog")));
    s.closeDialog("UnlockCar");
    runFor(1);
    EXPECT_NE(s.getDialog("LevelUp"), nullptr);
    EXPECT_FALSE(s.m_timer->getTimer(std::string("openLevelUpDialog")));
    EXPECT_EQ(s.m_dialogList.size(), 1u);
}

TEST_F(GameSceneTest, DesktopKeysPauseForShortRunsAndResume) {
    save.legion = kOneCarRunning;
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    runFor(2);
    RunCar& car = *scene().m_runCars.at(1);
    for (int press = 0; press < 2; ++press) {
        pressKey("P");
        runFor(0.2);
        const XY held = car.m_carSprite->getPosition();
        runFor(1);
        EXPECT_EQ(car.m_carSprite->getPosition(), held) << press;
    }
    pressKey("T");
    const XY before = car.m_carSprite->getPosition();
    runFor(0.5);
    EXPECT_NE(car.m_carSprite->getPosition(), before);
    pressKey("L");
    EXPECT_EQ(legion().level, 2);
}

TEST_F(GameSceneTest, ANewSlotIsFlaggedOnceAndThePlusSlotOpensItsOfferAfterTheTutorial) {
    save.legion = R"({"level": 2})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    GameScene& s = scene();
    s.resetParking(true);
    ASSERT_EQ(s.m_newParkingID, 5);
    const int children = s.m_node->getChildrenCount();
    s.showNewParkingFlag();
    EXPECT_EQ(s.m_node->getChildrenCount(), children + 1);
    EXPECT_FALSE(s.m_newParkingID);
    s.showNewParkingFlag();
    EXPECT_EQ(s.m_node->getChildrenCount(), children + 1);
    runFor(2);
    EXPECT_EQ(s.m_node->getChildrenCount(), children);

    // The plus slot answers only once the newbie chain is done (its mask taken away here).
    GuideManager::instance().removeFinger();
    GuideManager::instance().removeClippingNode();
    const Ref<ParkingSlot> plus = s.m_parkingList.back();
    ASSERT_TRUE(plus->m_isPlusSign);
    const XY at = plus->getPosition();
    tap(at.x, at.y);
    runFor(0.5);
    EXPECT_EQ(s.getDialog("CreateParkingDialog"), nullptr);
    legion().guide["newbieGuide"] = true;
    tap(at.x, at.y);
    runFor(0.5);
    EXPECT_NE(s.getDialog("CreateParkingDialog"), nullptr);
}

}  // namespace
}  // namespace cm

// The main screen on the started game: saved cars lap and pay, the counters follow, a touch boosts a
// running car, the grid's shape by level, the fit to a narrow screen, and cars taken off the track.

#include "game/GameScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/SceneManager.h"
#include "engine/Visible.h"
#include "host/FrameFontLabel.h"
#include "player/Player.h"
#include "support/GameFixture.h"

namespace cm {
namespace {

// Car 1 parked on slot 1 and running from the middle of the right straight.
constexpr const char* kOneCarRunning = R"({"level": 1, "gold": "200",
    "stopCars": [{"carID": 1, "parkingID": 1, "isRunning": true}],
    "runCars": [{"carID": 1, "parkingID": 1, "x": 492, "y": 512}]})";

class GameSceneTest : public test::GameFixture {
protected:
    GameScene& scene() { return dynamic_cast<GameScene&>(*g_scene()); }
    LegionData& legion() { return *Player::instance().m_legion; }
    static std::string text(const Ref<LabelFrame>& label) {
        return label->nativeAs<host::FrameFontLabel>()->string();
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

TEST_F(GameSceneTest, ATouchDoublesTheSpeedForATimeUnlessTheSpeedBoostRuns) {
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

    // Under the speed boost the touch is refused: no second boost, no effect.
    legion().speedBuff.multiply = 3;
    legion().speedBuff.duration = 60;
    scene().updateCarsSpeed();
    EXPECT_DOUBLE_EQ(car.m_speed, 3 * base);
    runFor(1);
    tapCar(car);
    EXPECT_DOUBLE_EQ(car.m_speed, 3 * base);
    EXPECT_FALSE(car.m_hasTouchBuff);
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
    ASSERT_TRUE(startGame());
    // The visible area of a 480-wide screen, in place before the main screen is made.
    VisibleInputs narrow;
    narrow.w = 480;
    narrow.h = 960;
    narrow.designWidth = 540;
    narrow.designHeight = 960;
    narrow.frameWidth = 480;
    narrow.frameHeight = 960;
    initVisible(narrow);
    ASSERT_TRUE(reachMainScreen());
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

}  // namespace
}  // namespace cm

// Gift boxes and reward cars on the started game: the periodic drop once car 4 exists, a box's life and
// its opening by touch, saved boxes after a restart, and pending reward cars that wait for a free slot.

#include <gtest/gtest.h>

#include <string>

#include "game/GameScene.h"
#include "game/MainScreenDialogs.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Player.h"
#include "support/GameFixture.h"
#include "support/SourceDir.h"

namespace cm {
namespace {

// Seconds a standing box waits before it opens by itself. The tests below add kOpening to it to
// work out when the car shows.
constexpr double kBoxLife = 10;
// The shake before the car shows.
constexpr double kOpening = 0.81;

class GiftBoxTest : public test::MainScreenDialogs {
protected:
    // Touches the box 30 units in from its x and y, so the touch lands inside the picture and not
    // on its edge. A box must already stand on the slot, because at() throws for a missing key.
    void tapBox(int parkingID) {
        const Rect box = scene().m_giftBoxs.at(parkingID)->getBoundingBox();
        tap(static_cast<float>(box.x + 30), static_cast<float>(box.y + 30));
    }
    // Takes the expected experience from the car table, so the tests keep holding when the table's
    // numbers change. The ID must be in the table: the result of find() is used without a check.
    static int expOf(int carID) { return CarListMeta::get().find(carID)->exp; }
    // Fills every free slot with car 2.
    void fillGrid() {
        // The loop ends because addStopCar takes the very slot that was just reported free; once
        // the grid is full the optional is empty.
        while (std::optional<int> id = scene().getEmptyParkingSpace()) {
            scene().addStopCar(2, *id);
        }
    }
};

TEST_F(GiftBoxTest, TheDropStartsAtCarFourOrCarThreeAfterAPrestige) {
    struct Case {
        const char* record;
        bool drops;
    };
    // Without a prestige the drop needs car 4, and with one it needs car 3. The last row shows
    // that a prestige alone is not enough: car 2 is still too low.
    const Case cases[] = {
        {R"({"level": 3, "highestCarID": 3, "guide": {"newbieGuide": true}})", false},
        {R"({"level": 3, "highestCarID": 4, "guide": {"newbieGuide": true}})", true},
        {R"({"level": 3, "highestCarID": 3, "prestigeTime": 1, "guide": {"newbieGuide": true}})", true},
        {R"({"level": 3, "highestCarID": 2, "prestigeTime": 1, "guide": {"newbieGuide": true}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_TRUE(startWith(c.record));
        const auto timer = scene().m_timer->getTimer(std::string("setupNewBoxs"));
        EXPECT_EQ(timer.has_value(), c.drops);
        if (timer) {
            // The interval differs from run to run, so its rule is checked instead of one value: a
            // whole number from 30 to 40, both ends included.
            EXPECT_GE(timer->interval, 30);
            EXPECT_LE(timer->interval, 40);
            EXPECT_EQ(timer->interval, static_cast<int>(timer->interval));
        }
        // Each row needs a game of its own, so the fixture is taken down and set up again by hand.
        // SetUp comes last because the test framework calls TearDown once more after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(GiftBoxTest, TheMergeThatMakesCarFourArmsTheDrop) {
    ASSERT_TRUE(startWith(R"({"level": 3, "highestCarID": 3, "guide": {"newbieGuide": true},
        "stopCars": [{"carID": 3, "parkingID": 1}, {"carID": 3, "parkingID": 2}]})"));
    GameScene& s = scene();
    EXPECT_FALSE(s.m_timer->getTimer(std::string("setupNewBoxs")));
    // Car 3 on slot 1 is dragged onto the equal car on slot 2. Their merge gives the record's
    // first car 4, which is what has to start the timer without a restart.
    const Rect from = s.m_stopCars.at(1)->m_carSprite->getBoundingBox();
    const Rect to = s.parkingSlot(2)->getBoundingBox();
    drag(static_cast<float>(from.x + 30), static_cast<float>(from.y + 30), static_cast<float>(to.x + 30),
         static_cast<float>(to.y + 30));
    runFor(0.6);
    ASSERT_EQ(legion().highestCarID, 4);
    EXPECT_TRUE(s.m_timer->getTimer(std::string("setupNewBoxs")));
}

TEST_F(GiftBoxTest, ABoxFallsOnTheLowestFreeSlotAndOpensByItselfAfterItsLife) {
    ASSERT_TRUE(startWith(R"({"level": 3, "highestCarID": 4, "guide": {"newbieGuide": true},
        "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})"));
    GameScene& s = scene();
    // The period is read from the timer because it varies. The two runs below stop half a second
    // before and half a second after its end.
    const double period = s.m_timer->getTimer(std::string("setupNewBoxs"))->interval;
    runFor(period - 0.5);
    EXPECT_TRUE(s.m_giftBoxs.empty());
    runFor(1);
    ASSERT_EQ(s.m_giftBoxs.count(3), 1u);
    const int carID = s.m_giftBoxs.at(3)->m_carID;
    EXPECT_GE(carID, 1);
    EXPECT_EQ(legion().giftBoxs.at(3).type, "normal");
    // A box takes its slot just as a car does: slots 1 and 2 hold cars and slot 3 the box, so the
    // next free one is 4.
    EXPECT_FALSE(s.parkingSlot(3)->m_isEmpty);
    EXPECT_EQ(s.getEmptyParkingSpace(), 4);
    const int exp = legion().exp;

    // The box has stood for about half a second, so these 9.81 seconds end about 10.3 after the
    // drop, short of the 10.81 at which the car shows. The 1.5 seconds that follow carry the game
    // past that point.
    runFor(kBoxLife + kOpening - 1);
    EXPECT_EQ(s.m_stopCars.count(3), 0u);
    runFor(1.5);
    EXPECT_TRUE(s.m_giftBoxs.empty());
    EXPECT_EQ(legion().giftBoxs.count(3), 0u);
    ASSERT_EQ(s.m_stopCars.count(3), 1u);
    EXPECT_EQ(s.m_stopCars.at(3)->m_carID, carID);
    // Experience is paid when the box opens, for the car that was inside it; the value to compare
    // with was read while the box still stood.
    EXPECT_EQ(legion().exp, exp + expOf(carID));
}

TEST_F(GiftBoxTest, AGridRebuildWhileABoxDropsTakesItsShadowAwayAndTheBoxStandsOnItsSlot) {
    ASSERT_TRUE(startWith(R"({"level": 3, "guide": {"newbieGuide": true}})"));
    GameScene& s = scene();
    s.addGiftBox(2, 1, "", false);
    ASSERT_EQ(s.m_bottomShadows.count(1), 1u);
    // Holding a reference keeps the shadow object in memory after the rebuild has emptied the map,
    // so alive() can still be asked.
    const Ref<Sprite> shadow = s.m_bottomShadows.at(1);
    s.resetParking();
    EXPECT_TRUE(s.m_bottomShadows.empty());
    EXPECT_FALSE(shadow->alive());
    // Long enough for the drop to end. The box must then stand exactly on its slot, although the
    // grid was rebuilt while it was falling.
    runFor(1.2);
    EXPECT_EQ(s.m_giftBoxs.at(1)->getPosition(), s.parkingSlot(1)->getPosition());
}

TEST_F(GiftBoxTest, ABoxOpenedWhileItStillBouncesTakesItsDropShadowWithIt) {
    ASSERT_TRUE(startWith(R"({"level": 3, "highestCarID": 4, "guide": {"newbieGuide": true}})"));
    GameScene& s = scene();
    // Counted before the box exists, so that a node left behind in the layer shows up at the end
    // even when the shadow map is already empty.
    const int before = s.m_parkingLayer->getChildrenCount();
    s.addGiftBox(2, 1, "", false);
    EXPECT_EQ(s.m_bottomShadows.count(1), 1u);
    // Landed, not yet done bouncing: the touch opens it.
    runFor(0.3);
    tapBox(1);
    runFor(kOpening + 0.5);
    ASSERT_EQ(s.m_stopCars.count(1), 1u);
    EXPECT_TRUE(s.m_bottomShadows.empty());
    // The car's own nodes join the layer; the shadow does not stay behind.
    s.removeStopCar(1);
    EXPECT_EQ(s.m_parkingLayer->getChildrenCount(), before);
}

TEST_F(GiftBoxTest, ASavedBoxStandsAgainAndATouchOpensItOnce) {
    ASSERT_TRUE(startWith(R"({"level": 3, "highestCarID": 4, "guide": {"newbieGuide": true},
        "stopCars": [{"carID": 1, "parkingID": 1}],
        "giftBoxs": [{"carID": 4, "type": "normal"}, {"carID": 3, "type": "normal"}]})"));
    GameScene& s = scene();
    // Saved boxes are listed by slot. The box on the car's slot is not shown and keeps its record.
    EXPECT_EQ(s.m_giftBoxs.count(1), 0u);
    EXPECT_EQ(legion().giftBoxs.count(1), 1u);
    ASSERT_EQ(s.m_giftBoxs.count(2), 1u);
    const XY slot = s.parkingSlot(2)->getPosition();
    EXPECT_EQ(s.m_giftBoxs.at(2)->getPosition(), slot);
    // The saved entry holds no remaining life, so a box put back by a restart begins a full one.
    // The tolerance leaves room for time that has already passed since the start.
    EXPECT_NEAR(s.m_giftBoxs.at(2)->m_life, kBoxLife, 0.1);

    // A paused game keeps its boxes' lives.
    s.pauseGame();
    // Longer than a whole life, so a box whose time ran on during the pause would be dead by now.
    runFor(kBoxLife + 1);
    EXPECT_FALSE(s.m_giftBoxs.at(2)->m_isDead);
    s.resumeGame();

    const int exp = legion().exp;
    tapBox(2);
    runFor(0.3);
    // The second touch comes 0.3 seconds into the opening of 0.81. It must not open the box again,
    // which would show below as experience paid twice.
    tapBox(2);
    runFor(kOpening);
    ASSERT_EQ(s.m_stopCars.count(2), 1u);
    EXPECT_EQ(s.m_stopCars.at(2)->m_carID, 3);
    EXPECT_EQ(legion().exp, exp + expOf(3));
    EXPECT_EQ(legion().giftBoxs.count(2), 0u);
}

TEST_F(GiftBoxTest, PendingRewardCarsArriveEggFirstAndWaitForAFreeSlot) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    GameScene& s = scene();
    legion().addRewardCar(3, "colorBox", true);
    // The egg is added after the colour box and still has to arrive first, so the order of arrival
    // does not follow the order of adding.
    legion().addRewardCar(3, "egg");
    runFor(0.6);
    ASSERT_EQ(s.m_giftBoxs.count(3), 1u);
    EXPECT_EQ(s.m_giftBoxs.at(3)->m_type, "egg");
    runFor(0.5);
    // An egg stands 10 units above its slot, unlike a normal box, which stands exactly on it.
    EXPECT_EQ(s.m_giftBoxs.at(3)->getPosition().y, s.parkingSlot(3)->getPosition().y + 10);
    ASSERT_EQ(s.m_giftBoxs.count(4), 1u);
    EXPECT_EQ(s.m_giftBoxs.at(4)->m_type, "colorBox");
    // A reward stops being pending as soon as its box is placed, not when the box opens: both
    // boxes still stand here.
    EXPECT_TRUE(legion().rewardCar.empty());

    // A full grid keeps the car pending; a merge frees a slot and it lands there.
    runFor(kBoxLife + 1);
    // The egg and the colour box have opened into cars by now. With the other slots filled too, a
    // box seen from here on can come from the new car 5 alone.
    fillGrid();
    legion().addRewardCar(5, "colorBox");
    runFor(2);
    EXPECT_TRUE(s.m_giftBoxs.empty());
    EXPECT_EQ(legion().rewardCar.at(5).box, 1);
    // The reward dialog's own way of placing a box must respect the full grid as well, not just
    // the periodic one.
    s.showRewardAction(XY{270, 480});
    runFor(0.1);
    EXPECT_TRUE(s.m_giftBoxs.empty());

    s.removeStopCar(1);
    runFor(0.6);
    ASSERT_EQ(s.m_giftBoxs.count(1), 1u);
    EXPECT_EQ(s.m_giftBoxs.at(1)->m_carID, 5);
    EXPECT_TRUE(legion().rewardCar.empty());
}

TEST_F(GiftBoxTest, ACarOffAVipSlotOfAFullGridLandsOnceASlotFrees) {
    ASSERT_TRUE(
        startWith(R"({"level": 3, "highestCarID": 2, "isVip": true, "guide": {"newbieGuide": true}})"));
    GameScene& s = scene();
    fillGrid();
    // Car 1 is never swapped for a lower car: it has no place left.
    const int vipSlot = s.getLevelParkingCount() + 1;
    ASSERT_NE(s.parkingSlot(vipSlot), nullptr);
    s.removeStopCar(vipSlot);
    s.addStopCar(1, vipSlot);
    // Ending VIP takes the slot away from under car 1. With the grid full of car 2 it cannot move
    // elsewhere, so it is kept as a pending reward instead of being lost.
    s.m_isVip = false;
    s.removeVipParking();
    ASSERT_EQ(legion().rewardCar.count(1), 1u);
    runFor(1);
    EXPECT_TRUE(s.m_giftBoxs.empty());

    // Slot 1 is freed here, and the box that lands on it holds car 1; the two numbers agree by
    // chance.
    s.removeStopCar(1);
    runFor(0.6);
    ASSERT_EQ(s.m_giftBoxs.count(1), 1u);
    EXPECT_EQ(s.m_giftBoxs.at(1)->m_carID, 1);
    EXPECT_EQ(legion().rewardCar.count(1), 0u);
}

TEST_F(GiftBoxTest, TheRewardDialogsBoxLandsHiddenAndShowsAfterTheIconFlight) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    GameScene& s = scene();
    legion().addRewardCar(4, "colorBox", true);
    s.showRewardAction(XY{270, 480});
    // After two frames the box already holds slot 3 but is hidden, so the slot is taken while the
    // icon is still on its way.
    frames(2);
    ASSERT_EQ(s.m_giftBoxs.count(3), 1u);
    EXPECT_FALSE(s.m_giftBoxs.at(3)->isVisible());
    runFor(1.5);
    EXPECT_TRUE(s.m_giftBoxs.at(3)->isVisible());
}

// The three kinds of box standing where a restart put them: a gift box, a colour box and an egg, the
// egg raised above its slot.
using GiftBoxPictureTest = test::GameGlFixture;

TEST_F(GiftBoxPictureTest, SavedBoxesOfEachKindStandOnTheirSlots) {
    // No cars are saved, so slots 1 to 3 are free and the three entries stand on them in the order
    // listed.
    save.legion = R"({"level": 3, "highestCarID": 4, "guide": {"newbieGuide": true},
        "giftBoxs": [{"carID": 2, "type": "normal"}, {"carID": 3, "type": "colorBox"},
                     {"carID": 4, "type": "egg"}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    frames(30);
    EXPECT_TRUE(
        cm::testing::matchesGolden(shot(), test::sourcePath("tests/game/golden/giftBoxes.png"), 8, 0.002));
}

}  // namespace
}  // namespace cm

// The portal: its exits at width 540, a car's passage from the entry to the exit, the cars and
// trails hidden under its layer while it is open, and its closing that waits for a car inside.

#include "game/Portal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/MathExt.h"
#include "game/MainScreenDialogs.h"
#include "game/RunCar.h"
#include "game/ScriptedDraws.h"
#include "host/Node.h"
#include "player/Metadata/PrestigeCarLevelMeta.h"

namespace cm {
namespace {

constexpr int kPortalCar = 34;

TEST(PortalExitTest, ExitsAtWidth540) {
    const TrackGeometry track = TrackGeometry::compute(540);
    const Rect bottom(0, 0, 540, 342);
    const Rect rightToTop(270, 0, 270, 682);
    const Rect rightWhole(270, 0, 270, 960);
    struct Row {
        int pos;
        Vec end;
        Vec transfer;
        std::vector<Rect> regions;
        double effectAngle;
    };
    const std::vector<Row> rows = {
        {1, Vec(270, 162), Vec(250, 162), {Rect(0, 0, 270, 342)}, -180},
        {2, Vec(492, 342), Vec(487, 332), {bottom}, -90},
        {3, Vec(492, 682), Vec(492, 662), {bottom, rightToTop}, -90},
        {4, Vec(270, 862), Vec(290, 862), {bottom, rightWhole}, 0},
        {5, Vec(48, 682), Vec(53, 692), {bottom, rightWhole, Rect(0, 682, 540, 278)}, 90},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pos);
        const Portal::Exit exit = Portal::exitOf(row.pos, track, 540, 960);
        EXPECT_EQ(exit.endPos, row.end);
        EXPECT_EQ(exit.transferPos, row.transfer);
        EXPECT_EQ(exit.regions, row.regions);
        EXPECT_EQ(Portal::effectAngle(exit.endPos, 540, track.m_midHeight), row.effectAngle);
    }
    EXPECT_EQ(Portal::entryOf(track), Vec(48, 342));
    EXPECT_EQ(Portal::effectAngle(Portal::entryOf(track), 540, track.m_midHeight), 90);
}

using test::ScriptedDraws;

class PortalTest : public test::MainScreenDialogs {
protected:
    void SetUp() override {
        MainScreenDialogs::SetUp();
        ASSERT_TRUE(startWith(test::kPlayedRecord));
    }

    // The Portal car on the track with the values of a skill level; it opens 10 s after a fresh unlock.
    Portal& putPortalCar(int skillLevel, bool isFirstUnlock = true) {
        RunCarInfo info;
        info.carID = kPortalCar;
        info.isFirstUnlock = isFirstUnlock;
        // On the bottom straight, far from the entry and from every exit's rect.
        info.x = 300;
        info.y = 162;
        auto car = RunCar::create(scene(), info);
        scene().m_prestigeCars[kPortalCar] = car;
        auto* portal = dynamic_cast<Portal*>(car->m_skill.get());
        EXPECT_NE(portal, nullptr);
        const SkillAttr* attr = PrestigeCarLevelMeta::get().find("Portal", skillLevel);
        EXPECT_NE(attr, nullptr);
        portal->updateSkillAttr(*attr);
        return *portal;
    }
    // An ordinary car of slot 1 running from the point.
    RunCar& runCarAt(double x, double y) {
        RunCarInfo info;
        info.carID = 1;
        info.parkingID = 1;
        info.x = x;
        info.y = y;
        scene().createRunCar(info);
        return *scene().m_runCars.at(1);
    }
    void openNow(Portal& portal) {
        portal.m_cd = 0;
        frame();
        ASSERT_TRUE(portal.isOpen());
    }
    static bool hangsUnder(const Node& node, const Node& parent) {
        Ref<Node> p = node.getParent();
        return p && p->native() == parent.native();
    }
};

TEST_F(PortalTest, AFreshUnlockOpensAfterTenSecondsAndHidesItsCarsUnderTheLayer) {
    Portal& portal = putPortalCar(1);
    RunCar& car = *scene().m_prestigeCars.at(kPortalCar);
    runFor(9.9);
    EXPECT_FALSE(portal.isOpen());
    EXPECT_EQ(scene().m_portal, nullptr);
    runFor(0.2);
    ASSERT_TRUE(portal.isOpen());
    EXPECT_EQ(scene().m_portal, &portal);
    EXPECT_FALSE(portal.m_isFirstUnlock);
    EXPECT_TRUE(hangsUnder(*portal.m_clippingNode, *scene().m_carLayer));
    EXPECT_EQ(portal.m_clippingNode->m_stencil, portal.m_drawNode);
    EXPECT_TRUE(hangsUnder(*car.m_node, *portal.m_clippingNode));
    ASSERT_TRUE(car.m_streakNode);
    EXPECT_TRUE(hangsUnder(*car.m_streakNode, *portal.m_clippingNode));
    // Both effects stand on the parking layer, the exit turned about.
    ASSERT_TRUE(portal.m_startPortal && portal.m_endPortal);
    EXPECT_TRUE(hangsUnder(*portal.m_startPortal, *scene().m_parkingLayer));
    EXPECT_EQ(portal.m_startPortal->getPosition(), (XY{48, 342}));
    EXPECT_EQ(portal.m_endPortal->getPosition(), (XY{270, 162}));
    EXPECT_NEAR(portal.m_endPortal->getScale(), Portal::kEffectScale, 1e-6);
    EXPECT_EQ(portal.m_startRect, Rect(23, 317, 50, 50));
    EXPECT_EQ(portal.m_endRect, Rect(245, 137, 50, 50));
}

TEST_F(PortalTest, DrawsByChanceAndAFailedDrawRestartsTheCoolDown) {
    ScriptedDraws draws;
    mathx::setRandomSource(&draws);
    // Level 1: cool-down 30 s, chance 0.75.
    Portal& portal = putPortalCar(1, false);
    EXPECT_EQ(portal.m_cd, 30);
    portal.m_cd = 0;
    draws.next = {751};
    frame();
    EXPECT_FALSE(portal.isOpen());
    EXPECT_EQ(portal.m_cd, 30);
    portal.m_cd = 0;
    draws.next = {750};
    frame();
    EXPECT_TRUE(portal.isOpen());
    mathx::setRandomSource(nullptr);
}

TEST_F(PortalTest, ACarEnteringTheEntryComesOutAtTheExit) {
    // Level 13: exit 5, the upper end of the left straight.
    Portal& portal = putPortalCar(13);
    openNow(portal);
    RunCar& car = runCarAt(48, 420);
    EXPECT_TRUE(hangsUnder(*car.m_node, *portal.m_clippingNode));
    double lowest = 1000;
    bool transferred = false;
    for (int i = 0; i < 60 && !transferred; ++i) {
        frame();
        lowest = std::min(lowest, static_cast<double>(car.m_position.y));
        transferred = car.m_position.y > 600;
    }
    ASSERT_TRUE(transferred);
    // It left the left straight inside the entry's rect and reappeared just below the exit point.
    EXPECT_GT(lowest, 317);
    EXPECT_NEAR(car.m_position.x, 48, 6);
    EXPECT_LT(car.m_position.y, 692);
    EXPECT_TRUE(car.m_hasEnterPortal);
    runFor(0.25);
    EXPECT_FALSE(car.m_hasEnterPortal);
}

TEST_F(PortalTest, TheExitWaitsForACarInsideThenAllCarsGoBackToTheCarLayer) {
    // Level 1: open 2.5 s, cool-down 30 s.
    Portal& portal = putPortalCar(1);
    openNow(portal);
    RunCarInfo ghost;
    ghost.carID = 36;
    ghost.isPhantom = true;
    ghost.lapCount = 5;
    ghost.x = 492;
    ghost.y = 600;
    // A phantom made while open hangs under the layer too.
    scene().m_phantoms["1"] = RunCar::create(scene(), ghost);
    RunCar& phantom = *scene().m_phantoms.at("1");
    EXPECT_TRUE(hangsUnder(*phantom.m_node, *portal.m_clippingNode));
    RunCar& inside = runCarAt(492, 400);
    inside.m_hasEnterPortal = true;

    runFor(2.6);
    // The entry closes at once; the exit stays while a car is inside, and the cars outside are back in
    // sight.
    EXPECT_TRUE(portal.m_isStartPortalDead);
    EXPECT_FALSE(portal.m_isDead);
    EXPECT_EQ(scene().m_portal, &portal);
    EXPECT_TRUE(hangsUnder(*scene().m_prestigeCars.at(kPortalCar)->m_node, *scene().m_carLayer));
    EXPECT_TRUE(hangsUnder(*inside.m_node, *portal.m_clippingNode));
    runFor(1);
    EXPECT_EQ(scene().m_portal, &portal);

    inside.m_hasEnterPortal = false;
    frame();
    EXPECT_TRUE(portal.m_isDead);
    runFor(0.45);
    EXPECT_EQ(scene().m_portal, &portal);
    runFor(0.1);
    EXPECT_EQ(scene().m_portal, nullptr);
    EXPECT_FALSE(portal.isOpen());
    // The cool-down restarted at the close and has run since.
    EXPECT_GT(portal.m_cd, 29.8);
    for (RunCar* car : {&inside, &phantom, scene().m_prestigeCars.at(kPortalCar).get()}) {
        EXPECT_TRUE(hangsUnder(*car->m_node, *scene().m_carLayer));
        EXPECT_EQ(car->m_node->native()->localZOrder(), car->m_carID + 1);
    }
    const Ref<MotionStreak>& trail = scene().m_prestigeCars.at(kPortalCar)->m_streakNode;
    ASSERT_TRUE(trail);
    EXPECT_TRUE(hangsUnder(*trail, *scene().m_node));
    EXPECT_EQ(trail->native()->localZOrder(), RunCar::kStreakZOrder);
    // The phantom keeps running and counting its laps.
    EXPECT_FALSE(phantom.m_isDead);
    const int laps = phantom.m_lapCount;
    runFor(3.2);
    EXPECT_EQ(phantom.m_lapCount, laps - 1);
}

TEST_F(PortalTest, PhantomsRunningAtTheOpeningStayInSight) {
    RunCarInfo ghost;
    ghost.carID = 36;
    ghost.isPhantom = true;
    ghost.lapCount = 5;
    scene().m_phantoms["1"] = RunCar::create(scene(), ghost);
    Portal& portal = putPortalCar(1);
    openNow(portal);
    EXPECT_TRUE(hangsUnder(*scene().m_phantoms.at("1")->m_node, *scene().m_carLayer));
}

TEST_F(PortalTest, DestroyingItsCarClosesAnOpenPortalAtOnce) {
    Portal& portal = putPortalCar(1);
    openNow(portal);
    RunCar& car = runCarAt(492, 400);
    ASSERT_TRUE(hangsUnder(*car.m_node, *portal.m_clippingNode));
    scene().m_prestigeCars.at(kPortalCar)->destroy();
    EXPECT_EQ(scene().m_portal, nullptr);
    EXPECT_TRUE(hangsUnder(*car.m_node, *scene().m_carLayer));
    // The frames after run without it.
    runFor(1);
    EXPECT_EQ(scene().m_portal, nullptr);
}

// Exit 3 open: the car on the right straight is hidden, the one on the left straight runs towards the
// entry, the portal's car laps the top.
using PortalPictureTest = test::GameGlFixture;

TEST_F(PortalPictureTest, TheTrackWithAnOpenPortal) {
    save.legion = R"({"level": 3, "highestCarID": 2, "guide": {"newbieGuide": true},
        "stopCars": [{"carID": 1, "parkingID": 1, "isRunning": true},
                     {"carID": 2, "parkingID": 2, "isRunning": true}],
        "runCars": [{"carID": 1, "parkingID": 1, "x": 48, "y": 600},
                    {"carID": 2, "parkingID": 2, "x": 492, "y": 300}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    auto& scene = dynamic_cast<GameScene&>(*g_scene());
    RunCarInfo info;
    info.carID = kPortalCar;
    info.isFirstUnlock = true;
    info.x = 300;
    info.y = 862;
    auto car = RunCar::create(scene, info);
    scene.m_prestigeCars[kPortalCar] = car;
    auto& portal = dynamic_cast<Portal&>(*car->m_skill);
    portal.updateSkillAttr(*PrestigeCarLevelMeta::get().find("Portal", 7));
    portal.m_cd = 0;
    frame();
    ASSERT_TRUE(portal.isOpen());
    scene.pauseGame();
    runFor(1);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("portal_open.png"), 8, 0.002));
}

}  // namespace
}  // namespace cm

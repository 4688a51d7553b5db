// The skills' rules, with the cars held still (the game paused) and the skill stepped by hand: the fire
// trail's payments, the thunder's timing, targets, cap and refusals, the wind's area and whom it speeds.

#include <deque>

#include <gtest/gtest.h>

#include "core/MathExt.h"
#include "game/FireTrack.h"
#include "game/MainScreenDialogs.h"
#include "game/Portal.h"
#include "game/StrongWind.h"
#include "game/Thunder.h"

namespace cm {
namespace {

constexpr float kStep = 1.0f / 60;

// Hands out the scripted draws first, then seeded ones; counts every draw.
class ScriptedRandom final : public mathx::RandomSource {
public:
    explicit ScriptedRandom(std::deque<long long> values) : m_values(std::move(values)) { m_rest.seed(7); }
    long long draw(long long lo, long long hi) override {
        ++draws;
        if (m_values.empty()) {
            return m_rest.draw(lo, hi);
        }
        const long long v = m_values.front();
        m_values.pop_front();
        EXPECT_TRUE(v >= lo && v <= hi) << v << " outside " << lo << ".." << hi;
        return v;
    }
    int draws = 0;

private:
    std::deque<long long> m_values;
    mathx::StdRandom m_rest;
};

// Puts the source in place for the scope.
struct UseRandom {
    explicit UseRandom(mathx::RandomSource& source) { mathx::setRandomSource(&source); }
    ~UseRandom() { mathx::setRandomSource(nullptr); }
};

class SkillsTest : public test::MainScreenDialogs {
protected:
    void SetUp() override {
        MainScreenDialogs::SetUp();
        ASSERT_TRUE(startWith(R"({"level": 12, "gold": "0", "highestCarID": 9, "guide": {"newbieGuide": true},
            "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 6, "parkingID": 2},
                         {"carID": 3, "parkingID": 3}, {"carID": 4, "parkingID": 4}]})"));
        // Cars stand still; skill steps are taken by hand.
        scene().pauseGame();
    }

    std::shared_ptr<RunCar> prestige(int carID, double x, double y, bool isFirstUnlock = false) {
        RunCarInfo info;
        info.carID = carID;
        info.x = x;
        info.y = y;
        info.isFirstUnlock = isFirstUnlock;
        auto car = RunCar::create(scene(), info);
        scene().m_prestigeCars[carID] = car;
        return car;
    }
    std::shared_ptr<RunCar> ordinary(int parkingID, double x, double y) {
        RunCarInfo info;
        info.carID = 1;
        info.parkingID = parkingID;
        info.x = x;
        info.y = y;
        auto car = RunCar::create(scene(), info);
        scene().m_runCars[parkingID] = car;
        return car;
    }
    std::shared_ptr<RunCar> phantom(const std::string& key, double x, double y) {
        RunCarInfo info;
        info.carID = 36;
        info.parentID = 35;
        info.lapCount = 3;
        info.key = key;
        info.x = x;
        info.y = y;
        scene().createPhantom(info);
        return scene().m_phantoms.at(key);
    }
    template <class T>
    static T& skillOf(const std::shared_ptr<RunCar>& car) {
        return dynamic_cast<T&>(*car->m_skill);
    }
    // The skill stepped as its car steps it, the screen's frames running beside.
    void stepSkill(Skill& skill, double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) {
            frame(kStep);
            skill.update(kStep);
        }
    }
};

// ---- The fire trail

TEST_F(SkillsTest, FlamesPayEveryCarButTheirOwnOncePerPause) {
    auto fire = prestige(31, 300, 872);
    FireTrack& skill = skillOf<FireTrack>(fire);
    skill.updateSkillAttr(SkillAttr{{2, 0.5}, {}});
    auto inside = ordinary(1, 300, 872);
    auto outside = ordinary(2, 300, 700);
    auto other = prestige(33, 302, 870);
    auto ghost = phantom("1", 298, 874);

    stepSkill(skill, 0.15);
    ASSERT_EQ(skill.m_fireEffects.size(), 1U);
    const FireTrack::Flame& flame = skill.m_fireEffects.begin()->second;
    EXPECT_EQ(flame.node->getParent(), scene().m_parkingLayer);
    EXPECT_TRUE(flame.m_rect.isContainsXY(300, 872));
    // The pay needs a step after the flame is laid.
    stepSkill(skill, kStep);
    for (const auto& car : {inside, other, ghost}) {
        EXPECT_DOUBLE_EQ(car->m_fireSkillCD, 2) << car->m_carID;
    }
    EXPECT_DOUBLE_EQ(fire->m_fireSkillCD, 0);
    EXPECT_DOUBLE_EQ(outside->m_fireSkillCD, 0);
    const BigInt once = legion().gold;
    EXPECT_EQ(once, legion().getFinishLapGold(1) * 0.5 + legion().getFinishLapGold(33) * 0.5 +
                        legion().getFinishLapGold(36) * 0.5);

    // Inside more flames while its pause runs: no second pay; once it has run out, paid again.
    stepSkill(skill, 0.5);
    EXPECT_GE(skill.m_fireEffects.size(), 2U);
    EXPECT_EQ(legion().gold, once);
    inside->m_fireSkillCD = 0;
    stepSkill(skill, kStep);
    EXPECT_EQ(legion().gold, once + legion().getFinishLapGold(1) * 0.5);

    // A flame gone from the screen pays no more.
    for (auto& [handle, live] : skill.m_fireEffects) {
        live.node->removeFromParent();
    }
    inside->m_fireSkillCD = 0;
    skill.update(0);
    EXPECT_TRUE(skill.m_fireEffects.empty());
    EXPECT_DOUBLE_EQ(inside->m_fireSkillCD, 0);
}

// Portal car 34 freshly unlocked opens at its first step; destroying the car closes it at once.
TEST_F(SkillsTest, FlamesLaidWhileAPortalIsOpenHideUnderItsLayerAndLeaveWithIt) {
    auto fire = prestige(31, 300, 872);
    FireTrack& skill = skillOf<FireTrack>(fire);
    auto portalCar = prestige(34, 300, 162, true);
    Portal& portal = skillOf<Portal>(portalCar);
    portal.updateSkillAttr(*PrestigeCarLevelMeta::get().find("Portal", 1));
    portal.m_cd = 0;
    portal.update(kStep);
    ASSERT_TRUE(portal.isOpen());
    ASSERT_EQ(scene().m_portal, &portal);

    stepSkill(skill, 0.15);
    ASSERT_EQ(skill.m_fireEffects.size(), 1U);
    EXPECT_EQ(skill.m_fireEffects.begin()->second.node->getParent()->native(),
              portal.m_clippingNode->native());

    auto inside = ordinary(1, 300, 872);
    portalCar->destroy();
    ASSERT_EQ(scene().m_portal, nullptr);
    skill.update(0);
    EXPECT_TRUE(skill.m_fireEffects.empty());
    EXPECT_DOUBLE_EQ(inside->m_fireSkillCD, 0);
    // The next flames go on the parking layer again.
    stepSkill(skill, 0.15);
    ASSERT_FALSE(skill.m_fireEffects.empty());
    EXPECT_EQ(skill.m_fireEffects.begin()->second.node->getParent()->native(),
              scene().m_parkingLayer->native());
}

// ---- The thunder

class ThunderTest : public SkillsTest {
protected:
    std::shared_ptr<RunCar> thunderCar(bool isFirstUnlock) {
        auto car = prestige(33, 492, 512, isFirstUnlock);
        // Targets 1..5, raise 1..1; cool-down 20, chance 0.3.
        skillOf<Thunder>(car).updateSkillAttr(SkillAttr{{20, 0.3, 1, 5, 1}, {}});
        return car;
    }
    int carOn(int parkingID) { return legion().stopCars.at(parkingID).carID; }
};

TEST_F(ThunderTest, AFreshUnlockStrikesTenSecondsInWithoutADrawThenWaitsTheCoolDown) {
    auto car = thunderCar(true);
    Thunder& thunder = skillOf<Thunder>(car);
    ScriptedRandom random({0, 1});  // the first candidate (slot 1), raised by 1
    {
        UseRandom use(random);
        thunder.update(9.5f);
        EXPECT_EQ(random.draws, 0);
        thunder.update(0.5f);
    }
    // No chance drawn: only the pick and the raise.
    EXPECT_EQ(random.draws, 2);
    EXPECT_FALSE(thunder.m_isFirstUnlock);
    EXPECT_EQ(carOn(1), 2);
    ASSERT_NE(thunder.m_thunderAnim, nullptr);
    EXPECT_EQ(thunder.m_thunderAnim->getParent(), scene().m_carLayer);
    const XY slot = scene().parkingSlot(1)->getPosition();
    EXPECT_EQ(thunder.m_endPos, slot);
    const XY mid = thunder.m_thunderAnim->getPosition();
    EXPECT_NEAR(mid.x, (492 + slot.x) / 2, 0.01);
    EXPECT_NEAR(mid.y, (512 + slot.y) / 2, 0.01);

    // While the bolt shows (18 frames of 0.02 s), no draw; when it ends, the full cool-down.
    stepSkill(thunder, 0.7);
    EXPECT_EQ(thunder.m_thunderAnim, nullptr);
    EXPECT_NEAR(thunder.m_cd, 20, 0.2);
    EXPECT_EQ(carOn(1), 2);
}

TEST_F(ThunderTest, StrikesOnlyCarsInRangeThatAreFreeAndNeverAbove30) {
    auto car = thunderCar(false);
    Thunder& thunder = skillOf<Thunder>(car);
    // Slot 1 (car 1) is dragged, slot 3 (car 3) busy with a swap, car 6 out of range: car 4 is the one.
    scene().m_stopCars.at(1)->m_isTouching = true;
    scene().parkingSlot(3)->m_isSelected = true;
    thunder.m_cd = 0;
    ScriptedRandom random({1, 0, 1});  // chance passes (1 <= 300), the only candidate, raise 1
    {
        UseRandom use(random);
        thunder.update(kStep);
    }
    EXPECT_EQ(random.draws, 3);
    EXPECT_EQ(carOn(4), 5);
    EXPECT_EQ(carOn(1), 1);
    EXPECT_EQ(carOn(3), 3);

    // The raise stops at 30.
    stepSkill(thunder, 0.7);
    thunder.updateSkillAttr(SkillAttr{{20, 1, 1, 30, 5}, {}});
    legion().updateStopCar(28, 2);
    scene().m_stopCars.at(2)->m_carID = 28;
    scene().m_stopCars.at(1)->m_isTouching = false;
    scene().parkingSlot(3)->m_isSelected = false;
    scene().m_stopCars.at(4)->m_isSelected = false;
    thunder.m_cd = 0;
    ScriptedRandom high({1, 5});  // slot 2 of [1, 2, 3, 4], raise 5
    {
        UseRandom use(high);
        thunder.update(kStep);
    }
    EXPECT_EQ(carOn(2), 30);
}

TEST_F(ThunderTest, RefusalsRestartTheCoolDownButNoTargetDrawsAgainNextFrame) {
    auto car = thunderCar(false);
    Thunder& thunder = skillOf<Thunder>(car);
    struct Case {
        const char* what;
        long long chanceDraw;
        bool inPortal;
    };
    for (const Case& c : {Case{"failed draw", 301, false}, Case{"inside a portal passage", 1, true}}) {
        car->m_hasEnterPortal = c.inPortal;
        thunder.m_cd = 0;
        ScriptedRandom random({c.chanceDraw});
        {
            UseRandom use(random);
            thunder.update(kStep);
        }
        EXPECT_EQ(random.draws, 1) << c.what;
        EXPECT_DOUBLE_EQ(thunder.m_cd, 20) << c.what;
        EXPECT_EQ(thunder.m_thunderAnim, nullptr) << c.what;
    }
    car->m_hasEnterPortal = false;

    // Nothing in range: nothing shown, the cool-down stays at 0 and the next frame draws again.
    thunder.updateSkillAttr(SkillAttr{{20, 0.3, 20, 24, 1}, {}});
    thunder.m_cd = 0;
    ScriptedRandom random({1, 1});
    {
        UseRandom use(random);
        thunder.update(kStep);
        thunder.update(kStep);
    }
    EXPECT_EQ(random.draws, 2);
    EXPECT_DOUBLE_EQ(thunder.m_cd, 0);
    EXPECT_EQ(thunder.m_thunderAnim, nullptr);
}

// ---- The wind

TEST_F(SkillsTest, TheWindAreaFollowsTheZoneTable) {
    auto car = prestige(32, 492, 512);
    const StrongWind& wind = skillOf<StrongWind>(car);
    struct Case {
        double x, y, cornerX, cornerY;
    };
    // At width 540: straights at x 48 and 492, the track's middle at y 512.
    const Case cases[] = {
        {492, 400, 442, 425},  // right straight
        {48, 600, -2, 375},    // left straight
        {100, 100, -125, 0},   // lower left, below 165
        {150, 300, 0, 325},    // lower left
        {400, 100, 175, 0},    // lower right, below 165
        {450, 300, 250, 100},  // lower right
        {400, 900, 425, 800},  // upper right, above 835
        {450, 700, 400, 475},  // upper right
        {100, 900, 125, 800},  // upper left, above 835
        {100, 700, 100, 700},  // upper left
        {270, 900, 270, 900},  // on x = W/2: the last row
        {100, 512, 100, 512},  // on the track's middle off the straights: the last row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wind.getAreaCorner(c.x, c.y, 540), Vec(c.cornerX, c.cornerY)) << c.x << ", " << c.y;
    }
}

TEST_F(SkillsTest, TheWindSpeedsOrdinaryCarsOncePerPausePhantomsEveryFrameAndNoPrestigeCar) {
    auto car = prestige(32, 492, 400);
    StrongWind& wind = skillOf<StrongWind>(car);
    wind.updateSkillAttr(SkillAttr{{30, 0.25, 0.5}, {}});
    // The area: 442..642 by 425..625.
    auto inside = ordinary(1, 492, 500);
    auto paused = ordinary(2, 480, 520);
    paused->m_windSkillCD = 5;
    auto outside = ordinary(3, 492, 300);
    auto ghost = phantom("1", 470, 450);
    auto other = prestige(31, 470, 600);

    wind.update(kStep);
    EXPECT_EQ(wind.m_airTrackRect, Rect(442, 425, 200, 200));
    EXPECT_DOUBLE_EQ(inside->m_windSkillCD, 30);
    EXPECT_DOUBLE_EQ(inside->m_windBuffDuration, 0.5);
    EXPECT_TRUE(inside->m_hasWindBuff);
    EXPECT_DOUBLE_EQ(paused->m_windSkillCD, 5);
    EXPECT_FALSE(outside->m_hasWindBuff);
    EXPECT_FALSE(other->m_hasWindBuff);
    EXPECT_DOUBLE_EQ(other->m_windSkillCD, 0);
    // A phantom takes the call every frame, its pause set or not.
    EXPECT_DOUBLE_EQ(ghost->m_windSkillCD, 30);
    ghost->m_windBuffDuration = 0.1;
    wind.update(kStep);
    EXPECT_DOUBLE_EQ(ghost->m_windBuffDuration, 0.5);
}

}  // namespace
}  // namespace cm

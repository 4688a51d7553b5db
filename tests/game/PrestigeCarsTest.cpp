// Prestige cars on the main screen: restored from the record with their skill values, fed again on a
// prestige level, flown in after an unlock, and the phantom cars' list.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/FireTrack.h"
#include "game/MainScreenDialogs.h"
#include "game/Phantom.h"
#include "game/Thunder.h"
#include "player/Metadata/PrestigeCarLevelMeta.h"

namespace cm {
namespace {

// The record's prestige cars: a list indexed by car id, so 30 empty places come first.
std::string prestigeList(const std::string& car31, const std::string& car33) {
    std::string list = "[";
    for (int i = 1; i <= 30; ++i) {
        list += "null, ";
    }
    return list + car31 + ", null, " + car33 + "]";
}

// Past the tutorial, with car 1 parked and two prestige cars: the fire car saved on the top straight,
// the thunder car (skill level 2 from prestige level 12) never moved.
const std::string kTwoPrestigeCars =
    R"({"level": 12, "gold": "100000000000", "diamond": "5",
    "highestCarID": 3, "guide": {"newbieGuide": true},
    "stopCars": [{"carID": 1, "parkingID": 1}], "prestigeCars": )" +
    prestigeList(R"({"carID": 31, "level": 1, "skillLevel": 5, "x": 300, "y": 872})",
                 R"({"carID": 33, "level": 12, "skillLevel": 2})") +
    "}";

// Prestige car 31 unlocked and saved on the top straight, with car 1 running 100 behind it.
const std::string kFireCarAhead =
    R"({"level": 10, "gold": "0", "highestCarID": 1, "guide": {"newbieGuide": true},
    "stopCars": [{"carID": 1, "parkingID": 1, "isRunning": true}],
    "runCars": [{"carID": 1, "parkingID": 1, "x": 400, "y": 862}], "prestigeCars": )" +
    prestigeList(R"({"carID": 31, "level": 1, "skillLevel": 1, "x": 300, "y": 862})", "null") + "}";

class PrestigeCarsTest : public test::MainScreenDialogs {
protected:
    template <class T>
    T& skillOf(int carID) {
        return dynamic_cast<T&>(*scene().m_prestigeCars.at(carID)->m_skill);
    }
    // Phantoms "1" and "2" of car 35, two laps each, on the left straight.
    void addTwoPhantoms() {
        RunCarInfo info;
        info.carID = 36;
        info.parentID = 35;
        info.lapCount = 2;
        info.x = 48;
        info.y = 600;
        for (const char* key : {"1", "2"}) {
            info.key = key;
            scene().createPhantom(info);
        }
    }
};

TEST_F(PrestigeCarsTest, TheRecordsCarsRunWithTheValuesOfTheirSkillLevels) {
    ASSERT_TRUE(startWith(kTwoPrestigeCars));
    ASSERT_EQ(scene().m_prestigeCars.size(), 2U);
    const RunCar& fire = *scene().m_prestigeCars.at(31);
    EXPECT_EQ(fire.m_carSprite->getPosition(), XY(300, 872));
    EXPECT_EQ(fire.m_type, RunCar::kPrestige);
    EXPECT_DOUBLE_EQ(skillOf<FireTrack>(31).m_rewardRatio, 0.6);
    EXPECT_DOUBLE_EQ(skillOf<FireTrack>(31).m_skillCD, 2);
    // Never moved: from the middle of the right straight.
    const XY start = scene().m_prestigeCars.at(33)->m_carSprite->getPosition();
    EXPECT_EQ(start.x, static_cast<float>(scene().m_rightX));
    EXPECT_NEAR(start.y, scene().m_midHeight, 1);
    const Thunder& thunder = skillOf<Thunder>(33);
    EXPECT_EQ(thunder.m_maxTargetLevel, 6);
    EXPECT_NEAR(thunder.m_cd, 20, 0.05);
    EXPECT_FALSE(thunder.m_isFirstUnlock);
}

TEST_F(PrestigeCarsTest, ARecordWithoutPrestigeCarsPutsNone) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    EXPECT_TRUE(scene().m_prestigeCars.empty());
    scene().updateSkillAttr(31);
    scene().setupPrestigeCars(31);
    EXPECT_TRUE(scene().m_prestigeCars.empty());
}

TEST_F(PrestigeCarsTest, APrestigeLevelRestartsADrawnSkillsCoolDownAndFeedsTheFramesLastCar) {
    ASSERT_TRUE(startWith(kTwoPrestigeCars));
    runFor(5);
    Thunder& thunder = skillOf<Thunder>(33);
    ASSERT_LT(thunder.m_cd, 16);
    FireTrack& fire = skillOf<FireTrack>(31);
    fire.m_rewardRatio = 9;

    // Both levelled in one frame: one deferred event, and only the last car is fed. Car 33 at prestige
    // level 13 stays at skill level 2.
    ASSERT_TRUE(legion().levelUpPrestigeCar(31).value().ok);
    ASSERT_TRUE(legion().levelUpPrestigeCar(33).value().ok);
    frame();
    EXPECT_EQ(legion().prestigeCars.at(33).skillLevel, 2);
    EXPECT_NEAR(thunder.m_cd, 20, 0.02);
    EXPECT_DOUBLE_EQ(fire.m_rewardRatio, 9);
}

TEST_F(PrestigeCarsTest, AnUnlockedCarFliesInAfterTheDialogsCloseAndStrikesSurely) {
    ASSERT_TRUE(startWith(kTwoPrestigeCars));
    scene().m_prestigeCars.erase(33);
    open("Evaluate", {});
    ASSERT_TRUE(isOpen("Evaluate"));
    scene().showUnlockPrestigeCar({33, XY(270, 300)});
    runFor(0.3);
    EXPECT_FALSE(isOpen("Evaluate"));
    runFor(0.95);
    EXPECT_EQ(scene().m_prestigeCars.count(33), 0U);
    runFor(0.1);
    ASSERT_EQ(scene().m_prestigeCars.count(33), 1U);
    const RunCar& car = *scene().m_prestigeCars.at(33);
    EXPECT_EQ(car.m_carSprite->getPosition().x, static_cast<float>(scene().m_rightX));
    EXPECT_GE(car.m_carSprite->getPosition().y, static_cast<float>(scene().m_midHeight));
    const Thunder& thunder = skillOf<Thunder>(33);
    EXPECT_TRUE(thunder.m_isFirstUnlock);
    EXPECT_NEAR(thunder.m_cd, Skill::kFirstUnlockCD, 0.1);
    EXPECT_EQ(thunder.m_maxTargetLevel, 6);
}

TEST_F(PrestigeCarsTest, PhantomsCountAndLeaveWhenTheirLapsAreSpent) {
    ASSERT_TRUE(startWith(kTwoPrestigeCars));
    addTwoPhantoms();
    ASSERT_EQ(scene().m_phantomCount, 2);
    EXPECT_TRUE(scene().m_phantoms.at("1")->m_isPhantom);
    EXPECT_EQ(scene().m_phantoms.at("1")->m_skill, nullptr);

    scene().m_phantoms.at("1")->m_lapCount = 0;
    frame();
    EXPECT_EQ(scene().m_phantoms.count("1"), 0U);
    EXPECT_EQ(scene().m_phantomCount, 1);
    scene().removePhantom("1");
    EXPECT_EQ(scene().m_phantomCount, 1);
    // The last one leaves though the Phantom car is not unlocked.
    scene().removePhantom("2");
    EXPECT_EQ(scene().m_phantomCount, 0);
    EXPECT_TRUE(scene().m_phantoms.empty());
}

TEST_F(PrestigeCarsTest, TheLastPhantomToLeaveRestartsThePhantomCarsCoolDown) {
    ASSERT_TRUE(startWith(kTwoPrestigeCars));
    RunCarInfo parent;
    parent.carID = 35;
    parent.x = 48;
    parent.y = 400;
    scene().m_prestigeCars[35] = RunCar::create(scene(), parent);
    Phantom& skill = skillOf<Phantom>(35);
    skill.updateSkillAttr(*PrestigeCarLevelMeta::get().find("Phantom", 1));
    addTwoPhantoms();
    skill.m_cd = 3;
    scene().removePhantom("1");
    EXPECT_DOUBLE_EQ(skill.m_cd, 3);
    scene().removePhantom("2");
    EXPECT_DOUBLE_EQ(skill.m_cd, 30);
}

// Car 1 is slower: it drives through the flames of the last 1.2 s for about 5 s, and is paid as it
// enters them and then every 2 s, never more often; the fire car is never paid by its own flames.
TEST_F(PrestigeCarsTest, TheFireCarsFlamesPayTheCarBehindOncePerPause) {
    ASSERT_TRUE(startWith(kFireCarAhead));
    ASSERT_EQ(scene().m_prestigeCars.count(31), 1U);
    const RunCar& fire = *scene().m_prestigeCars.at(31);
    EXPECT_NEAR(fire.m_carSprite->getPosition().x, 300, 15);
    EXPECT_EQ(fire.m_carSprite->getPosition().y, 862);
    const RunCar& behind = *scene().m_runCars.at(1);

    std::vector<double> paidAt;
    double last = behind.m_fireSkillCD;
    double t = 0;
    for (int i = 0; i < 8 * 60; ++i) {
        frame();
        t += 1.0 / 60;
        if (behind.m_fireSkillCD > last) {
            paidAt.push_back(t);
        }
        last = behind.m_fireSkillCD;
        EXPECT_LE(fire.m_fireSkillCD, 0);
    }
    ASSERT_EQ(paidAt.size(), 3U);
    EXPECT_LT(paidAt[0], 0.6);
    for (size_t i = 1; i < paidAt.size(); ++i) {
        EXPECT_NEAR(paidAt[i] - paidAt[i - 1], 2, 0.05);
    }
}

// The fire car's trail on the top straight, half a lap after the start, with car 1 behind it.
using PrestigeCarsPictureTest = test::GameGlFixture;

TEST_F(PrestigeCarsPictureTest, TheTrackWithFlames) {
    save.legion = kFireCarAhead;
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    frames(45);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), golden("fireTrack.png"), 8, 0.002));
}

}  // namespace
}  // namespace cm

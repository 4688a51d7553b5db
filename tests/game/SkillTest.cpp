// The skill a prestige car makes by its row's name: made with the car, stepped after it has moved,
// destroyed with it, and the makers' refusals.

#include "game/Skill.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "game/MainScreenDialogs.h"
#include "game/RunCar.h"

namespace cm {
namespace {

// Counts what its car asks of it.
struct ProbeSkill : Skill {
    // The car owns its skill and the test never holds the probe itself, so the results are static
    // and can still be read after the car is destroyed. SetUp clears the two counters before each
    // test.
    static inline int s_updates = 0;
    static inline int s_destroys = 0;
    static inline bool s_firstUnlock = false;
    static inline double s_cdAfterUpdate = -1;
    void init() override {
        Skill::init();
        s_firstUnlock = m_info.isFirstUnlock;
        // Shorter than one 0.1 s step: the first update would take it to -0.05, which shows
        // whether the base stops at 0.
        m_cd = 0.05;
    }
    void update(float delta) override {
        // The base runs the cool-down first, so the value recorded below is the one after this
        // step.
        Skill::update(delta);
        ++s_updates;
        s_cdAfterUpdate = m_cd;
    }
    void destroy() override { ++s_destroys; }
};

class SkillTest : public test::MainScreenDialogs {
protected:
    void SetUp() override {
        ProbeSkill::s_updates = 0;
        ProbeSkill::s_destroys = 0;
        // Car 31's row names "FireTrack": the probe stands in for it.
        addMakers = [] {
            // The registry refuses a name it already has, so it is emptied before the probe is
            // added under a real skill's name.
            clearSkillMakers();
            addSkillMaker("FireTrack", [](RunCar& car, const SkillInfo& info) -> std::unique_ptr<Skill> {
                return Skill::create<ProbeSkill>(car, info);
            });
        };
        MainScreenDialogs::SetUp();
    }
};

TEST_F(SkillTest, APrestigeCarCarriesItsSkillFromMakingToDestroy) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    RunCarInfo info;
    info.carID = 31;
    info.isFirstUnlock = true;
    auto car = RunCar::create(scene(), info);
    ASSERT_NE(car->m_skill, nullptr);
    EXPECT_EQ(car->m_skill->m_scene, &scene());
    EXPECT_TRUE(ProbeSkill::s_firstUnlock);

    car->update(0.1f);
    car->update(0.1f);
    EXPECT_EQ(ProbeSkill::s_updates, 2);
    // The cool-down stops at 0.
    EXPECT_EQ(ProbeSkill::s_cdAfterUpdate, 0);

    car->destroy();
    // A destroyed car passes no more steps to its skill: the update count stays at 2.
    car->update(0.1f);
    EXPECT_EQ(ProbeSkill::s_destroys, 1);
    EXPECT_EQ(ProbeSkill::s_updates, 2);
}

TEST_F(SkillTest, OrdinaryCarsAndPhantomsCarryNone) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    RunCarInfo ordinary;
    ordinary.carID = 1;
    ordinary.parkingID = 1;
    EXPECT_EQ(RunCar::create(scene(), ordinary)->m_skill, nullptr);
    RunCarInfo phantom;
    // Car 31 would carry a skill, as the test above shows; being a phantom is what leaves this one
    // without.
    phantom.carID = 31;
    phantom.isPhantom = true;
    phantom.lapCount = 1;
    EXPECT_EQ(RunCar::create(scene(), phantom)->m_skill, nullptr);
}

TEST_F(SkillTest, MakersRefuseTwiceAndUnknownNames) {
    ASSERT_TRUE(startWith(test::kPlayedRecord));
    // SetUp's maker already holds this name, so the second registration throws.
    EXPECT_THROW(
        addSkillMaker("FireTrack", [](RunCar&, const SkillInfo&) { return std::unique_ptr<Skill>(); }),
        std::logic_error);
    // An empty maker is refused when it is added, not later when a car asks for its skill.
    EXPECT_THROW(addSkillMaker("Empty", SkillMaker()), std::logic_error);
    RunCarInfo info;
    info.carID = 1;
    auto car = RunCar::create(scene(), info);
    // An unknown name does not throw: the caller gets null and the error log names the skill.
    EXPECT_EQ(createSkill("NoSuchSkill", *car, {}), nullptr);
    EXPECT_TRUE(loggedErrorContaining("no skill named NoSuchSkill"));
}

}  // namespace
}  // namespace cm

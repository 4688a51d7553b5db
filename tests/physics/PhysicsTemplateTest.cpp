/*
 * Checks the preset table that PhysicsTemplate builds: its names, the category, mask and group
 * bits the presets share, and a few body settings. Category bits come from a registry shared by
 * the whole process, so the fixture resets it around each test. One test builds a fresh map,
 * another fills the registry first to make build() fail, and the last goes through at(), which
 * hands out references to shared presets.
 */
#include "physics/PhysicsTemplate.h"

#include <string>

#include <gtest/gtest.h>

#include "physics/CollisionBits.h"
#include "physics/PhysicsError.h"

namespace cm::physics {
namespace {

class PhysicsTemplateTest : public ::testing::Test {
protected:
    // The registry counts names from every earlier caller, so leftovers from another test would
    // change the sizes and the bits expected below.
    void SetUp() override { resetCollisionBits(); }
    void TearDown() override { resetCollisionBits(); }
};

TEST_F(PhysicsTemplateTest, NineteenPresetsWithSharedCategoriesAndMatchingMasks) {
    PresetMap presets = PhysicsTemplate::build();
    EXPECT_EQ(presets.size(), 19u);
    for (const char* name : {"Dynamic", "DamageAttack", "Grenade", "FireBall", "Role", "Robot", "Monster",
                             "Ally", "Box", "FixedMachine", "Neutral", "Trap", "EscapeTrap", "DeathlyArea",
                             "Block", "Ground", "Wall", "Loot", "MoveBlock"}) {
        EXPECT_EQ(presets.count(name), 1u) << name;
    }
    // Nineteen presets need just twelve categories because several share one, as Ally does with
    // Role, and EscapeTrap and DeathlyArea do with Trap.
    EXPECT_EQ(categoryList().size(), 12u);

    auto shape = [&](const char* n) { return presets.at(n).shape; };
    EXPECT_EQ(shape("Ground").maskBits, 0xFFFF);
    EXPECT_EQ(shape("Wall").maskBits, 0xFFFF);
    EXPECT_EQ(shape("Dynamic").categoryBits, 0x0001);
    EXPECT_EQ(shape("Dynamic").maskBits, 0xFFFF);
    EXPECT_EQ(shape("Ally").categoryBits, shape("Role").categoryBits);
    EXPECT_EQ(shape("FixedMachine").categoryBits, shape("Monster").categoryBits);
    EXPECT_EQ(shape("EscapeTrap").categoryBits, shape("Trap").categoryBits);
    EXPECT_EQ(shape("DeathlyArea").categoryBits, shape("Trap").categoryBits);
    EXPECT_NE(shape("Role").maskBits & shape("Ground").categoryBits, 0);
    EXPECT_EQ(shape("Role").groupIndex, getGroupBit("Character"));
    EXPECT_EQ(shape("Box").groupIndex, getXGroupBit("Box"));
    EXPECT_GT(shape("Box").groupIndex, 0);

    const Preset& grenade = presets.at("Grenade");
    EXPECT_EQ(grenade.body.angularVelocity, 10);
    EXPECT_EQ(grenade.body.angularDamping, 1);
    EXPECT_EQ(grenade.body.active, 0);
    EXPECT_EQ(presets.at("MoveBlock").body.type, BODY_TYPE_KINEMATIC);
    EXPECT_FLOAT_EQ(presets.at("Loot").body.gravityScale, 0.5f);
    EXPECT_EQ(presets.at("Wall").body.awake, 1);
}

TEST_F(PhysicsTemplateTest, BuildingAfterTwelveOtherNamesFailsAtTheSeventeenth) {
    for (int i = 0; i < 12; ++i) {
        getCategory("other" + std::to_string(i));
    }
    // Sixteen categories fit. Twelve are taken, so build() can add four of its own and throws at
    // the next new name; those four stay registered, which is why the list ends at 16.
    EXPECT_THROW(PhysicsTemplate::build(), PhysicsError);
    EXPECT_EQ(categoryList().size(), 16u);
}

TEST_F(PhysicsTemplateTest, SharedPresetsAreBuiltOnceAndLookedUpByName) {
    const Preset& a = PhysicsTemplate::at("Role");
    // Comparing addresses shows that the second lookup returns the same object and not an equal
    // copy.
    EXPECT_EQ(&a, &PhysicsTemplate::at("Role"));
    EXPECT_THROW(PhysicsTemplate::at("Nope"), PhysicsError);
}

}  // namespace
}  // namespace cm::physics

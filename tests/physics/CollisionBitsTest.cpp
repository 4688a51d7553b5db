/*
 * Checks the registries that turn names into collision bits and group numbers, then the records
 * and helpers that describe bodies, shapes, point lists and borders. The registries are shared
 * state that grows on first use, so the tests on them go through a fixture that resets it. The
 * definition tests work on local values alone and use plain TEST.
 */
#include "physics/CollisionBits.h"

#include <string>

#include <gtest/gtest.h>

#include "physics/Definitions.h"
#include "physics/PhysicsError.h"

namespace cm::physics {
namespace {

// Resetting before as well as after each test makes the first name asked for get 0x0001, whatever
// ran earlier in the process.
class CollisionBitsTest : public ::testing::Test {
protected:
    void SetUp() override { resetCollisionBits(); }
    void TearDown() override { resetCollisionBits(); }
};

TEST_F(CollisionBitsTest, BitsAreHandedOutInFirstUseOrderUpToSixteen) {
    EXPECT_EQ(getCategory("Ground"), 0x0001);
    EXPECT_EQ(getCategory("Role"), 0x0002);
    EXPECT_EQ(getCategory("Wall"), 0x0004);
    EXPECT_EQ(getCategory("Ground"), 0x0001);
    EXPECT_EQ(categoryList().size(), 3u);
    // Three names are taken, so these twelve use up bits 3 to 14 and leave 1 << 15 = 0x8000 for
    // the next one.
    for (int i = 3; i < 15; ++i) {
        getCategory("name" + std::to_string(i));
    }
    EXPECT_EQ(getCategory("sixteenth"), 0x8000);
    EXPECT_THROW(getCategory("seventeenth"), PhysicsError);
    // The refused name must not be left in the list, so the size stays at sixteen after the throw.
    EXPECT_EQ(categoryList().size(), 16u);
    EXPECT_EQ(categoryList().count("seventeenth"), 0u);
}

TEST_F(CollisionBitsTest, MasksCombineAndToggleByName) {
    EXPECT_EQ(getMaskBitOr({}), 0);
    int ground = getCategory("Ground");
    // A repeated name is combined with OR, not added: 1 | 1 stays 1.
    EXPECT_EQ(getMaskBitOr({"Ground", "Ground"}), ground);
    // "Wall" is first used here, so building a mask registers unknown names too; otherwise at() on
    // the next line would throw.
    int both = getMaskBitOr({"Ground", "Wall"});
    EXPECT_EQ(both, ground | categoryList().at("Wall"));
    // Toggling twice restores the mask: with Ground 1 and Wall 2, 3 ^ 2 = 1 and 1 ^ 2 = 3.
    EXPECT_EQ(getMaskBitXOr(getMaskBitXOr(both, {"Wall"}), {"Wall"}), both);
    EXPECT_EQ(getMaskBitXOr(both, {"Wall"}), ground);
}

TEST_F(CollisionBitsTest, GroupRegistriesAreSeparate) {
    // One registry counts down from -1 and the other up from 1, so the same name holds a number in
    // each.
    EXPECT_EQ(getGroupBit("Character"), -1);
    EXPECT_EQ(getGroupBit("Trap"), -2);
    EXPECT_EQ(getGroupBit("Character"), -1);
    EXPECT_EQ(getXGroupBit("Character"), 1);
    EXPECT_EQ(getXGroupBit("Box"), 2);
}

TEST(DefinitionsTest, MakersApplyDefaultsAndDesignatedRecordsDoNot) {
    ShapeDef onlyDensity{.density = 4};
    EXPECT_EQ(onlyDensity.friction, 0);
    EXPECT_EQ(onlyDensity.categoryBits, 0);
    EXPECT_EQ(onlyDensity.maskBits, 0);
    ShapeDef base = DefaultShapeDef();
    EXPECT_FLOAT_EQ(base.friction, 0.2f);
    EXPECT_EQ(base.categoryBits, 0x0001);
    EXPECT_EQ(base.maskBits, 0xFFFF);

    // The callback edits a record that already has the static body's defaults, so the fields it
    // leaves alone keep them.
    BodyDef dynamic = StaticBodyDef([](BodyDef& d) { d.type = BODY_TYPE_DYNAMIC; });
    EXPECT_EQ(dynamic.type, BODY_TYPE_DYNAMIC);
    EXPECT_EQ(dynamic.allowSleep, 1);
    EXPECT_EQ(dynamic.active, 1);
    EXPECT_EQ(dynamic.gravityScale, 1);
    EXPECT_EQ(DynamicBodyDef().type, BODY_TYPE_DYNAMIC);
    EXPECT_EQ(BodyDef{}.gravityScale, 0);
}

TEST(DefinitionsTest, PointListFillsInOrderAndRefusesOverflow) {
    const float three[] = {1, 2, 3, 4, 5, 6};
    // Six floats make three points; vertex() counts from zero, and the unused fourth point stays
    // zero.
    PointList list = makePointList(three);
    EXPECT_EQ(list.vertex(2), (Vec{5, 6}));
    EXPECT_EQ(list.x4, 0);
    // Eighteen floats are nine points, more than a list takes; the three floats below leave an x
    // without its y.
    float nine[18] = {};
    EXPECT_THROW(makePointList(nine), PhysicsError);
    const float odd[] = {1, 2, 3};
    EXPECT_THROW(makePointList(odd), PhysicsError);
}

TEST(DefinitionsTest, Borders) {
    BorderInfo box;
    getBoxShapeBorder(box, 40, 20);
    EXPECT_FLOAT_EQ(box.leftX, -20);
    EXPECT_FLOAT_EQ(box.leftY, 10);
    EXPECT_FLOAT_EQ(box.rightX, 20);
    EXPECT_FLOAT_EQ(box.minY, -10);
    EXPECT_EQ(box.maxY, 10.0f);
    // The {0, 0} anchor puts the lower-left corner at the origin instead of the centre, and {5, 1}
    // then shifts the box: x runs from 0 + 5 to 40 + 5, and y starts at 0 + 1.
    getBoxShapeBorder(box, 40, 20, {0, 0}, {5, 1});
    EXPECT_FLOAT_EQ(box.leftX, 5);
    EXPECT_FLOAT_EQ(box.rightX, 45);
    EXPECT_FLOAT_EQ(box.minY, 1);

    BorderInfo poly;
    // Two vertices share each extreme x, and the expected leftY and rightY are those of the vertex
    // at y 0. Unlike a box, a polygon leaves maxY unset.
    const float square[] = {0, 0, 10, 0, 10, 10, 0, 10};
    getPolygonBorder(poly, square);
    EXPECT_EQ(poly.leftX, 0);
    EXPECT_EQ(poly.leftY, 0);
    EXPECT_EQ(poly.rightX, 10);
    EXPECT_EQ(poly.rightY, 0);
    EXPECT_EQ(poly.minY, 0);
    EXPECT_FALSE(poly.maxY.has_value());
    EXPECT_THROW(getPolygonBorder(poly, {}), PhysicsError);
}

}  // namespace
}  // namespace cm::physics

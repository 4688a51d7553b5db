/*
 * Steps tween records by hand and checks what they write to their target. A record is created from
 * a kind name, a duration, values and an optional ease; each update adds to its elapsed time,
 * writes the eased value and returns whether the tween has ended. Most tests use a plain fake that
 * stores what it receives, and the last ones drive a real engine node. Bad input is expected to be
 * logged and to leave a defined result.
 */
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ActionFixture.h"
#include "support/HostFixture.h"

namespace cm::test {
namespace {

struct FakeBody {
    double x = 0, y = 0, angle = 0;
    void setXY(double nx, double ny) {
        x = nx;
        y = ny;
    }
    void setAngle(double degrees) { angle = degrees; }
};

Action::Record make(std::string_view kind, double duration, std::vector<Action::Value> values,
                    std::string_view ease = {}) {
    std::optional<Action::Record> r = Action::create(kind, ease, duration, values);
    EXPECT_TRUE(r.has_value());
    // If creation failed, the expectation above has recorded it, and a default record lets the
    // test go on without reading an empty optional.
    return r.value_or(Action::Record{});
}

// What the tweens write to, one member per kind.
struct FakeTarget {
    // Starts outside the range the tweens write, so a value that was never set is easy to tell
    // from a zero. Updates look for these members by name, so the names must stay as they are.
    int opacity = -1;
    std::string text;
    double factor = -1;
    double m_motionScale = -1;
    std::unique_ptr<FakeBody> m_body = std::make_unique<FakeBody>();
    Vec m_position;
    void setOpacity(int o) { opacity = o; }
    void setString(std::string s) { text = std::move(s); }
    void setFactor(double f) { factor = f; }
};

// Error lines captured (the fixture's own table and graph go unused).
struct TweenTest : host::testing::HostFixture {
    FakeTarget target;
    bool logged(std::string_view text) const { return loggedErrorContaining(text); }
};

TEST_F(TweenTest, FadeEndsOnTheStepThatReachesItsDurationAndThenHolds) {
    Action::Record fade = make("FadeAction", 1, {0.0, 255.0});
    std::vector<bool> ended;
    for (int i = 0; i < 3; ++i) {
        // The elapsed time goes 0.4, 0.8, 1.2: the third step passes the duration of 1 and is held
        // at the end value, 255, not carried on to 306.
        ended.push_back(Action::update(fade, target, 0.4));
    }
    EXPECT_EQ(ended, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(target.opacity, 255);
    // A marker value: updates after the end still return true but must not write to the target
    // again.
    target.opacity = 7;
    EXPECT_TRUE(Action::update(fade, target, 0.4));
    EXPECT_EQ(target.opacity, 7);
}

TEST_F(TweenTest, ValueKindsReceiveTheEasedValue) {
    Action::Record number = make("TextNumberAction", 10, {0.0, 127.0});
    Action::update(number, target, 1);
    EXPECT_EQ(target.text, "12");  // 12.7: the whole part
    Action::Record blur = make("BlurAction", 2, {1.0, 3.0}, "SineOut");
    Action::update(blur, target, 1);
    // Half way through, SineOut gives sin(45°) = sqrt(0.5), so the factor is about 1 + 2 * 0.707 =
    // 2.414.
    EXPECT_NEAR(target.factor, 1 + 2 * std::sqrt(0.5), 1e-9);
    Action::Record motion = make("MotionAction", 2, {0.0, 4.0});
    Action::update(motion, target, 0.5);
    EXPECT_DOUBLE_EQ(target.m_motionScale, 1);
}

TEST_F(TweenTest, CircleTurnsTheBodyAboutTheCentre) {
    for (int face : {1, -1}) {
        SCOPED_TRACE(face);
        Action::Record circle = make("CircleAction", 1, {10.0, 0.0, 10.0, 90.0});
        // A reference into the variant, so the fields set below change the very record that is
        // passed to update.
        auto& c = std::get<Action::CircleAction>(circle);
        c.face = face;
        c.angle0 = 30;
        EXPECT_TRUE(Action::update(circle, target, 1));
        EXPECT_NEAR(target.m_body->x, 0, 1e-5);
        EXPECT_NEAR(target.m_body->y, 10 * face, 1e-5);
        EXPECT_NEAR(target.m_position.y, 10 * face, 1e-5);
        // The start angle of 30 plus the quarter turn gives 120; facing the other way mirrors it
        // to 180 - 120 = 60, just as y changes sign above.
        EXPECT_DOUBLE_EQ(target.m_body->angle, face == 1 ? 120 : 180 - 120);
    }
}

TEST_F(TweenTest, MovesSetTheNodeOrTheBodyAndItsPosition) {
    Action::Record body = make("BodyMoveAction", 1, {0.0, 0.0, 10.0, -20.0});
    Action::update(body, target, 0.5);
    EXPECT_DOUBLE_EQ(target.m_body->x, 5);
    EXPECT_FLOAT_EQ(target.m_position.y, -10);
}

TEST_F(TweenTest, ANoLengthTweenAppliesItsEndState) {
    Action::Record fade = make("FadeAction", 0, {0.0, 200.0});
    // With a duration of 0 the first step already ends the tween and writes the end value,
    // whatever the time passed in.
    EXPECT_TRUE(Action::update(fade, target, 0.016));
    EXPECT_EQ(target.opacity, 200);
}

TEST_F(TweenTest, CreateCountsItsValuesAndNamesItsCurve) {
    struct Case {
        std::vector<Action::Value> values;
        int32_t vtype;
        // Values count in sets of four or two: three are used as two, so the third is ignored and
        // va1 stays 0, and a single one counts as none.
        double va1;
    } const cases[] = {{{1.0, 2.0, 3.0, 4.0}, 4, 3}, {{1.0, 2.0, 3.0}, 2, 0}, {{1.0}, 0, 0}, {{}, 0, 0}};
    for (const Case& c : cases) {
        const Action::Record r = make("MoveAction", 1, c.values, "BackOut");
        const auto& m = std::get<Action::MoveAction>(r);
        EXPECT_EQ(m.vtype, c.vtype);
        EXPECT_EQ(m.va1, c.va1);
        EXPECT_EQ(m.id, Action::kindID("MoveAction"));
        EXPECT_EQ(m.easingID, *host::ease::idOf("BackOut"));
    }
    EXPECT_EQ(std::get<Action::FadeAction>(make("FadeAction", 1, {0.0, 1.0})).easingID, 0);
}

TEST_F(TweenTest, BadInputIsLoggedWithADefinedResult) {
    EXPECT_EQ(Action::create("SpinAction", {}, 1), std::nullopt);
    EXPECT_TRUE(logged("no tween kind \"SpinAction\""));
    EXPECT_EQ(std::get<Action::FadeAction>(make("FadeAction", 1, {0.0, 1.0}, "Wobbly")).easingID, 0);
    EXPECT_TRUE(logged("no ease curve \"Wobbly\""));
    const Action::Record r = make("BezierAction", 1, {1.0, Vec(1, 1), Vec(2, 2), Vec(3, 3)});
    // The number given where a vector belongs is logged and leaves v0 at its default, but the
    // record is still created.
    EXPECT_EQ(std::get<Action::BezierAction>(r).v0, Vec());
    EXPECT_TRUE(logged("a value of the wrong sort"));
    const Action::Record big = make("FadeAction", 1, {-1e300, 1e300});
    // Values beyond the integer range are clamped to its limit; converting 1e300 directly would be
    // undefined behaviour.
    EXPECT_EQ(std::get<Action::FadeAction>(big).v1, std::numeric_limits<int32_t>::max());

    struct Nothing {
    } nothing;
    Action::Record fade = make("FadeAction", 1, {0.0, 1.0});
    // A target without the setter still compiles; the update reports it at run time and returns
    // false.
    EXPECT_FALSE(Action::update(fade, nothing, 0.5));
    EXPECT_TRUE(logged("FadeAction: the target has no setOpacity"));
}

// On an engine node, beside the node fixture's world.
struct TweenOnNode : ActionFixture {};

TEST_F(TweenOnNode, MoveAndFadeDriveAnEngineNode) {
    Action::Record move = make("MoveAction", 1, {0.0, 0.0, 30.0, 60.0});
    Action::Record fade = make("FadeAction", 1, {255.0, 0.0});
    Action::update(move, *node, 0.5);
    Action::update(fade, *node, 0.5);
    expectAt(*node, 15, 30);
    // Half of 255 is 127.5, and the opacity keeps the whole part.
    EXPECT_EQ(node->getOpacity(), 127);
}

TEST_F(TweenOnNode, BezierEndsAtItsEndWhateverTheControlPoints) {
    for (Vec control : {Vec(0, 0), Vec(300, -80)}) {
        Action::Record path = make("BezierAction", 1, {Vec(100, 100), Vec(50, 0), control, Vec(-20, 40)});
        Action::update(path, *node, 0.5);
        Action::update(path, *node, 0.5);
        // The second value is an offset from the start: (100, 100) + (50, 0) = (150, 100). Neither
        // the changing third value nor the fourth moves that end point.
        expectAt(*node, 150, 100);
    }
}

}  // namespace
}  // namespace cm::test

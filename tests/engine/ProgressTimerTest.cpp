// The progress timer's countdown: the shown percentage, the speed profile, resuming and restarting.

#include "engine/ProgressTimer.h"

#include <gtest/gtest.h>

#include "NodeFixture.h"
#include "host/ProgressTimer.h"
#include "host/Sprite.h"

namespace cm {
namespace {

// Steps a ProgressTimer by hand and checks what it shows and when it stops. The fixture makes
// nodes schedule into its own UpdateList, so a timer's time moves when run() steps that list.
// make() builds a timer over a small sprite, with or without a FakeText that records what the
// timer writes. The tests then call startTimer, run for a while and read the percentage,
// m_passTime and m_isPlay.
struct PictureNode : Node {
    template <class... Args>
    static host::Handle createNode(Args&&...) {
        host::Sprite& s = Director::getInstance().sceneGraph().create<host::Sprite>();
        s.setTexture(host::Texture::solid(10, 4, 0xFFFFFFFF));
        return s.handle();
    }
};

struct FakeText {
    bool visible = true;
    std::string text;
    void setVisible(bool v) { visible = v; }
    void setString(const std::string& s) { text = s; }
};

struct ProgressTimerTest : test::NodeFixture {
    UpdateList list;
    Ref<Node> scene;
    Ref<Node> picture;
    std::shared_ptr<FakeText> text = std::make_shared<FakeText>();

    ProgressTimerTest() {
        // Set before make(), because a timer is already in this list when make() returns, before
        // startTimer.
        Node::setSceneUpdateListSource([this] { return &list; });
        scene = runScene();
        picture = Node::createAs<PictureNode>();
        picture->setPosition(30, 40);
        picture->setScale(0.5);
    }
    Ref<ProgressTimer> make(bool withText = false) {
        Ref<ProgressTimer> t =
            withText ? ProgressTimer::create(picture, text) : ProgressTimer::create(picture);
        scene->addChild(*t);
        return t;
    }
    // Steps of 1/60 s.
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) {
            list.update(1.0f / 60);
        }
    }
};

TEST_F(ProgressTimerTest, MadeHiddenAndIdleOverItsHiddenPicture) {
    Ref<ProgressTimer> t = make(true);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_FALSE(t->isVisible());
    EXPECT_FALSE(text->visible);
    EXPECT_EQ(t->getPosition().x, 30);
    EXPECT_EQ(t->getScale(), 0.5);
    EXPECT_TRUE(t->isReverseDirection());
    EXPECT_TRUE(list.contains(*t));
}

TEST_F(ProgressTimerTest, ReverseCountdownFallsFromAHundredAndKeepsOnePercentUntilItsEnd) {
    Ref<ProgressTimer> t = make(true);
    t->startTimer(10);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(text->text, "10.0");
    run(1.0 / 60);
    EXPECT_LT(t->getPercent(), 100);
    EXPECT_GT(t->getPercent(), 99.8);
    run(5 - 1.0 / 60);
    EXPECT_NEAR(t->getPercent(), 50, 0.01);
    EXPECT_EQ(text->text, "5.0");
    // Now 597 steps, 9.95 s of 10: the share left would be 0.5 percent, but it is held at 1 while
    // the timer plays. Six more steps pass the end.
    run(4.95);
    EXPECT_NEAR(t->getPercent(), 1, 1e-3);
    EXPECT_TRUE(t->m_isPlay);
    run(0.1);
    EXPECT_EQ(t->getPercent(), 0);
    EXPECT_FALSE(t->isVisible());
    EXPECT_FALSE(text->visible);

    // Not reversed: rising, and a hundred once ended.
    t->setReverseProgress(false);
    t->startTimer(1);
    run(0.5);
    EXPECT_NEAR(t->getPercent(), 50, 0.01);
    run(0.6);
    EXPECT_EQ(t->getPercent(), 100);
    EXPECT_FALSE(t->isVisible());
}

TEST_F(ProgressTimerTest, TheSpeedProfileStartsFastAndStillEndsOnTime) {
    Ref<ProgressTimer> t = make();
    t->startTimer(30);
    t->isBuffProgress();
    // The first second counts as 3 s and the next as 1.5 s; the 13 s up to the middle count as
    // 10.5 s, which uses up the lead.
    const struct {
        double realSeconds;
        double gone;
    } rows[] = {{1, 3}, {2, 4.5}, {15, 15}, {29.9, 29.9}};
    double elapsed = 0;
    for (const auto& row : rows) {
        run(row.realSeconds - elapsed);
        elapsed = row.realSeconds;
        EXPECT_NEAR(t->m_passTime, row.gone, 0.06) << "after " << row.realSeconds << " s";
    }
    EXPECT_TRUE(t->m_isPlay);
    run(0.15);
    EXPECT_FALSE(t->m_isPlay);
}

TEST_F(ProgressTimerTest, ResumesPartWayRestartsAndEndsAtOnceWithoutLength) {
    Ref<ProgressTimer> t = make(true);
    t->startTimer(30);
    // Written after startTimer, which resets it to 0. One step later about 9.98 s of 30 are left:
    // 33.3 percent, and "10.0" to one decimal.
    t->m_passTime = 20;
    run(1.0 / 60);
    EXPECT_NEAR(t->getPercent(), 100.0 / 3, 0.1);
    EXPECT_EQ(text->text, "10.0");

    t->startTimer(30);
    EXPECT_EQ(t->m_passTime, 0);
    // Unlike the text, the percentage waits for the first step, even in reverse.
    EXPECT_EQ(t->getPercent(), 0);

    t->startTimer(0);
    EXPECT_FALSE(t->m_isPlay);
    EXPECT_FALSE(t->isVisible());
    run(0.1);
    EXPECT_EQ(t->getPercent(), 0);
}

}  // namespace
}  // namespace cm

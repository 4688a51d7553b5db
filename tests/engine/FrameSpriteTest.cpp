// Frame animations stepped from an update list, and nine-slice sprites from frames or files.

#include "engine/FrameSprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Scale9Sprite.h"
#include "engine/SpriteFixture.h"
#include "host/Scale9Sprite.h"
#include "host/Sprite.h"

namespace cm::test {
namespace {

// Supplies an update list that the test steps by hand, so the animation time is exactly the sum of
// the deltas passed in.
struct FrameSpriteTest : SpriteFixture {
    UpdateList list;
    Ref<Node> scene = runScene();

    FrameSpriteTest() {
        // Scheduled sprites of the scene go to this fixture's list, which lets list.update() drive
        // them without the application.
        Node::setSceneUpdateListSource([this] { return &list; });
        frames().addPlist("Test");
    }

    Ref<FrameSprite> start(const FrameSpriteInfo& info) {
        Ref<FrameSprite> s = FrameSprite::create("fx", info);
        scene->addChild(*s);
        s->scheduleUpdate();
        return s;
    }
    // The number of the frame on show, from the picture it shows.
    static int shown(const FrameSprite& s) {
        // Compares frame pointers and counts from 1, as the frame names do. A picture that is not
        // in the list, such as the placeholder, gives 0.
        const auto* frame = s.nativeAs<host::Sprite>()->spriteFrame().get();
        for (size_t i = 0; i < s.m_frameList.size(); ++i) {
            if (s.m_frameList[i].get() == frame) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }
};

TEST_F(FrameSpriteTest, AnEndlessPlayCyclesItsFramesForTheirTime) {
    // The info reads as first frame, last frame, seconds per frame and play count, where -1 means
    // without end. After 0.03 s frame 1 stays, and at 0.06 s the limit of 0.05 is passed and frame
    // 2 appears. Carrying the extra 0.01 over would add up and soon cut a frame short.
    const Ref<FrameSprite> s = start({1, 3, 0.05, -1});
    std::vector<int> seen{shown(*s)};
    // 0.03 s updates: a frame shows for two of them (0.06 s), the drop of the excess included.
    for (int i = 0; i < 14; ++i) {
        list.update(0.03f);
        seen.push_back(shown(*s));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1, 2}));
    EXPECT_FALSE(s->m_playing->isComplete);
    EXPECT_TRUE(s->alive());
}

TEST_F(FrameSpriteTest, AFinitePlayEndsRemovedAndThenCallsBack) {
    struct Case {
        FrameSpriteInfo info;
        int steps;
    };
    // Steps are frames times plays: 3 x 1 = 3 and 3 x 6 = 18.
    for (const Case c : {Case{{1, 3, 0.02, 1}, 3}, Case{{1, 3, 0.02, 6}, 18}}) {
        const Ref<FrameSprite> s = start(c.info);
        // Held separately because the sprite is gone by the time the loop asks whether the play is
        // complete.
        const auto playing = s->m_playing;
        int calls = 0;
        bool aliveAtCall = true;
        s->m_onAnimationEnd = [&](FrameSprite& ended) {
            ++calls;
            // Records whether the sprite is still alive inside the callback. It must not be, so a
            // handler may not rely on the sprite's node.
            aliveAtCall = ended.alive();
        };
        int steps = 0;
        // One update whose delta spans many frame times still moves one frame.
        while (!playing->isComplete && steps < 100) {
            list.update(1.0f);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.info.playCount;
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(aliveAtCall);
        EXPECT_EQ(scene->getChildrenCount(), 0);
        // The ended sprite has left the list, so a further update must not call back a second
        // time.
        list.update(1.0f);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(FrameSpriteTest, KeptAfterItsLastPlayItBeginsAgainWithoutEnd) {
    const Ref<FrameSprite> s = start({1, 2, 0.02, 1});
    // Without removal the finished sprite stays scheduled. Two updates complete the single play of
    // two frames, the third shows frame 1 again, and two more come round to it once more.
    s->m_isAutoRemove = false;
    list.update(0.05f);
    list.update(0.05f);
    EXPECT_TRUE(s->m_playing->isComplete);
    EXPECT_TRUE(s->alive());
    list.update(0.05f);
    EXPECT_EQ(shown(*s), 1);
    list.update(0.05f);
    list.update(0.05f);
    EXPECT_EQ(shown(*s), 1);
}

TEST_F(FrameSpriteTest, AFrameNoAtlasHoldsIsLoggedAndShowsThePlaceholder) {
    const Ref<FrameSprite> s = start({1, 4, 0.02, -1});
    EXPECT_TRUE(loggedErrorContaining("\"fx_4.png\""));
    // The fourth frame is missing, yet it keeps its place in the sequence. Three updates go from
    // frame 1 to this gap, where the placeholder shows, and the next one wraps to frame 1.
    for (int i = 0; i < 3; ++i) {
        list.update(0.05f);
    }
    EXPECT_TRUE(s->nativeAs<host::Sprite>()->showsPlaceholder());
    list.update(0.05f);
    EXPECT_EQ(shown(*s), 1);
}

TEST_F(FrameSpriteTest, ANineSliceSpriteTakesTheFrameBeforeTheFile) {
    // The name exists both as an atlas frame and as this 5 x 5 file. The size of 24 x 24 found
    // below proves that the frame was taken.
    Picture(5, 5).save(assets.file("box.png"));
    Picture(9, 3).save(assets.file("only-file.png"));
    const Ref<Scale9Sprite> framed = Scale9Sprite::create("box.png", Rect(8, 8, 8, 8));
    EXPECT_EQ(framed->getContentSize(), Size(24, 24));
    EXPECT_EQ(framed->getCapInsets().width, 8);
    // No frame has this name, so the file is loaded through the texture cache and gives its own
    // size, 9 x 3.
    const Ref<Scale9Sprite> file = Scale9Sprite::create("only-file.png");
    EXPECT_EQ(file->getContentSize(), Size(9, 3));
    EXPECT_TRUE(TextureCache::getInstance().m_images.contains("only-file.png"));
    file->setCapInsets(1, 1, 7, 1);
    file->setFlippedX(true);
    EXPECT_TRUE(file->isFlippedX());
    EXPECT_EQ(file->getCapInsets().x, 1);
    EXPECT_TRUE(errors.empty());
    // Neither: the placeholder, and the failed load logged.
    const Ref<Scale9Sprite> missing = Scale9Sprite::create("none.png");
    // A sprite without a picture still has a texture, so drawing code need not handle a null one.
    EXPECT_NE(missing->nativeAs<host::Scale9Sprite>()->texture(), nullptr);
    EXPECT_TRUE(loggedErrorContaining("none.png"));
}

}  // namespace
}  // namespace cm::test

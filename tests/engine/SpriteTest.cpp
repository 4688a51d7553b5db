// Atlases, the frame and texture memos, and sprites: pictures by name, the percent bar, blend
// modes, the flipped angle and the two-picture button.

#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/SpriteFixture.h"
#include "host/Scene.h"
#include "host/Sprite.h"
#include "host/TextureCache.h"

namespace cm::test {
namespace {

// The parser takes a whole string or nothing: spaces and exponents are accepted, while a missing
// or surplus brace, a missing number, letters or nan give an empty result.
TEST(PlistValueTest, PointsAndRectanglesReadOnlyTheirOwnShape) {
    struct Case {
        const char* text;
        std::optional<host::Rect2> rect;
    };
    const Case cases[] = {
        {"{{1,2},{3,4}}", host::Rect2{1, 2, 3, 4}},
        {" { { -1.5 , 2 } , { 3e1, 4 } } ", host::Rect2{-1.5f, 2, 30, 4}},
        {"{{1,2},{3}}", std::nullopt},
        {"{{1,2},{3,4}", std::nullopt},
        {"{{1,2},{3,4}}}", std::nullopt},
        {"{{a,b},{c,d}}", std::nullopt},
        {"{{1,2},{nan,4}}", std::nullopt},
        {"1,2,3,4", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto rect = parsePlistRect(c.text);
        // An assertion that ends the test, because the comparisons below dereference both
        // optionals and need them to agree.
        ASSERT_EQ(rect.has_value(), c.rect.has_value()) << c.text;
        if (rect) {
            EXPECT_EQ(rect->x, c.rect->x) << c.text;
            EXPECT_EQ(rect->width, c.rect->width) << c.text;
        }
    }
    EXPECT_EQ(parsePlistPoint("{3,-4}")->y, -4);
    // The two shapes are not interchangeable: a point wrapped in a second pair of braces is
    // refused.
    EXPECT_FALSE(parsePlistPoint("{{3,4}}"));
    EXPECT_FALSE(parsePlistPoint("{3}"));
}

TEST(PlistValueTest, AnAtlasKeepsItsGoodFramesAndNamesTheOthers) {
    std::string error;
    EXPECT_FALSE(parseAtlasPlist("<plist><dict>", &error));
    EXPECT_NE(error.find("not XML"), std::string::npos);
    EXPECT_FALSE(parseAtlasPlist("<plist><dict><key>metadata</key><dict/></dict></plist>", &error));
    EXPECT_NE(error.find("frames"), std::string::npos);

    // Only "a" is usable. "b" has a width of 0 and "c" is a string where a dictionary belongs;
    // both go to the skipped list and the rest of the atlas still loads.
    const auto atlas = parseAtlasPlist(R"(<plist><dict><key>frames</key><dict>
        <key>a</key><dict><key>frame</key><string>{{0,0},{4,2}}</string><key>rotated</key><true/>
            <key>offset</key><string>{1,-1}</string><key>sourceSize</key><string>{6,4}</string></dict>
        <key>b</key><dict><key>frame</key><string>{{0,0},{0,2}}</string></dict>
        <key>c</key><string>nothing</string>
        </dict><key>metadata</key><dict><key>textureFileName</key><string>x.png</string></dict></dict></plist>)");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->frames.size(), 1u);
    EXPECT_EQ(atlas->frames[0].name, "a");
    EXPECT_TRUE(atlas->frames[0].rotated);
    EXPECT_EQ(atlas->frames[0].offset.y, -1);
    EXPECT_EQ(atlas->frames[0].sourceSize.width, 6);
    EXPECT_EQ(atlas->textureFileName, "x.png");
    // The size is asserted first because the next line indexes into the list.
    ASSERT_EQ(atlas->skipped.size(), 2u);
    EXPECT_NE(atlas->skipped[0].find("\"b\""), std::string::npos);
}

using AtlasTest = SpriteFixture;

// Follows one atlas name through load, repeated load, removal, a failed load and recovery,
// changing the file on disk in between to tell a real read from a remembered one.
TEST_F(AtlasTest, AnAtlasLoadsOnceByNameAndAgainAfterItIsRemoved) {
    ASSERT_TRUE(frames().addPlist("Test"));
    ASSERT_TRUE(frames().frame("red.png"));
    EXPECT_EQ(frames().frame("red.png")->rect.width, 16);
    // A second load by the same name reads nothing: the changed file is not seen.
    writeFile("Plist/Test.plist", "broken");
    EXPECT_TRUE(frames().addPlist("Test"));
    EXPECT_TRUE(errors.empty());

    // Removal forgets the name and also takes the frames out of the host's cache, so the next
    // addPlist really reads the file and meets the broken text.
    frames().removePlist("Test");
    EXPECT_FALSE(frames().isPlistLoaded("Test"));
    EXPECT_FALSE(graph().spriteFrames().find("red.png"));
    EXPECT_FALSE(frames().addPlist("Test"));
    EXPECT_TRUE(loggedErrorContaining("malformed atlas"));
    // A failed load is not recorded as loaded, so the same name can be tried again without a
    // removePlist first.
    EXPECT_FALSE(frames().isPlistLoaded("Test"));

    // The overwrite option is needed because the broken file is still there, and copy_file would
    // otherwise throw.
    std::filesystem::copy_file(fixtureDir() + "Plist/Test.plist", assets.file("Plist/Test.plist"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(frames().addPlist("Test"));
    EXPECT_TRUE(frames().frame("red.png"));
}

// Two layers are compared: the memo behind frames(), which keeps its first answer for a name, and
// the host's own frame cache below it.
TEST_F(AtlasTest, TheMemoKeepsHitsAndMissesFromTheirFirstRead) {
    // A name read before its atlas stays a miss until that atlas is unloaded.
    EXPECT_FALSE(frames().frame("green.png"));
    frames().addPlist("Test");
    // The host knows the frame by now, as the next check shows, but the remembered miss answers
    // first. Code that asks for a frame before loading its atlas keeps getting nothing.
    EXPECT_FALSE(frames().frame("green.png"));
    EXPECT_TRUE(graph().spriteFrames().find("green.png"));
    // Unloading forgets the atlas's names, misses included, and they are asked anew.
    frames().removeAllPlist();
    EXPECT_TRUE(frames().m_plistFileList.empty());
    EXPECT_FALSE(frames().m_frames.contains("green.png"));
    frames().addPlist("Test");
    const auto green = frames().frame("green.png");
    ASSERT_TRUE(green);
    // A hit is not asked of the host again.
    graph().spriteFrames().removeAll();
    // The host's cache has just been emptied, so this answer can only come from the memo, and it
    // is the same object as before.
    EXPECT_EQ(frames().frame("green.png"), green);
}

TEST_F(AtlasTest, ABrokenAtlasIsLoggedAndItsBrokenPartsLoadNothing) {
    // A frame "f" outside the 64 x 56 picture of the texture the case names.
    auto withTexture = [](const std::string& texture) {
        return "<plist><dict><key>frames</key><dict><key>f</key><dict><key>frame</key>"
               "<string>{{60,0},{8,8}}</string></dict></dict><key>metadata</key><dict>"
               "<key>textureFileName</key><string>" +
               texture + "</string></dict></dict></plist>";
    };
    struct Case {
        std::optional<std::string> text;
        const char* error;
        bool loaded;
    };
    // The order matters: the first case writes no file and needs Plist/Bad.plist to be absent,
    // while the later ones overwrite it. In the last the frame begins at x 60 and is 8 wide, so it
    // ends at 68 in a picture 64 wide; that frame is dropped, yet the atlas counts as loaded.
    const Case cases[] = {
        {std::nullopt, "cannot read atlas", false},
        {"<plist>", "malformed atlas", false},
        {withTexture("missing.png"), "has no picture", false},
        {withTexture("Test.png"), "lies outside", true},
    };
    for (const Case& c : cases) {
        errors.clear();
        if (c.text) {
            writeFile("Plist/Bad.plist", *c.text);
        }
        EXPECT_EQ(frames().addPlist("Bad"), c.loaded) << c.error;
        EXPECT_EQ(frames().isPlistLoaded("Bad"), c.loaded) << c.error;
        EXPECT_TRUE(loggedErrorContaining(c.error)) << c.error;
        EXPECT_FALSE(frames().frame("f")) << c.error;
        frames().removePlist("Bad");
        // The lookup of "f" has just been remembered as a miss. Without clearing it, the next case
        // would be answered from the memo and prove nothing about its own atlas.
        frames().m_frames.clear();
    }
}

using SpriteTest = SpriteFixture;

TEST_F(SpriteTest, ANameIsAFrameFirstThenAnImageThenThePlaceholder) {
    // The image file shares its name with an atlas frame but measures 4 x 4 against the frame's 16
    // x 16, so the size tells which of the two was taken.
    Picture(4, 4).save(assets.file("red.png"));
    Picture(6, 2).save(assets.file("plain.png"));
    frames().addPlist("Test");

    const Ref<Sprite> framed = Sprite::create("red.png");
    EXPECT_EQ(framed->getContentSize(), Size(16, 16));
    const Ref<Sprite> file = Sprite::create("plain.png");
    EXPECT_EQ(file->getContentSize(), Size(6, 2));
    EXPECT_TRUE(errors.empty());

    const Ref<Sprite> missing = Sprite::create("nothing.png");
    // A name found nowhere still gives a sprite, which shows the placeholder and logs the name.
    // Setting a real picture later takes the placeholder away.
    EXPECT_TRUE(missing->nativeAs<host::Sprite>()->showsPlaceholder());
    EXPECT_TRUE(loggedErrorContaining("nothing.png"));
    // Entered by class id: a host sprite met for the first time is a Sprite.
    host::Sprite& raw = graph().create<host::Sprite>();
    EXPECT_TRUE(std::dynamic_pointer_cast<Sprite>(Node::castNode(raw.handle())));

    missing->setImage("green.png");
    EXPECT_FALSE(missing->nativeAs<host::Sprite>()->showsPlaceholder());
    missing->setImage("plain.png");
    EXPECT_EQ(missing->getContentSize(), Size(6, 2));
    // This setter knows only atlas frames and does not go on to image files as create and setImage
    // do; an unknown name is logged.
    missing->setSpriteFrameName("no frame");
    EXPECT_TRUE(loggedErrorContaining("no sprite frame named \"no frame\""));
}

TEST_F(SpriteTest, ThePercentBarCutsTheLeftPartAndKeepsTheFullSize) {
    frames().addPlist("Test");
    const Ref<Sprite> bar = Sprite::create("bar.png");
    bar->setPosition(100, 0);
    // Until a percent has been set there is no filled edge to report, and the answer is 0 although
    // the bar stands at x 100.
    EXPECT_EQ(bar->getPercentX(), 0);

    struct Case {
        double percent;
        double held;
        float width;
    };
    for (const Case c :
         {Case{100, 100, 32}, Case{150, 100, 32}, Case{50, 50, 16}, Case{-5, 0, 0}, Case{25, 25, 8}}) {
        // The percent is held between 0 and 100 and cuts the texture rectangle from the right: 25
        // of 100 leaves 8 of 32 pixels. The content size stays whole, so the bar does not shift as
        // it empties.
        bar->setPercent(c.percent);
        EXPECT_EQ(*bar->m_percent, c.held) << c.percent;
        EXPECT_EQ(bar->getTextureRect().width, c.width) << c.percent;
        EXPECT_EQ(bar->getTextureRect().x, 0) << c.percent;
        EXPECT_EQ(bar->getContentSize(), Size(32, 8)) << c.percent;
    }
    // Anchor 0.5 at x 100, a quarter filled: the filled part ends at 100 - 32 * (0.5 - 0.25).
    EXPECT_DOUBLE_EQ(bar->getPercentX(), 92);
    // A ratio is the same setting on a scale from 0 to 1, so 0.75 is held as 75.
    bar->setRatio(0.75);
    EXPECT_EQ(*bar->m_percent, 75);
}

TEST_F(SpriteTest, TheAnimatedBarStepsFromTheSceneListAlongItsCurve) {
    UpdateList list;
    // Must be in place before the first runPercentAction, since the animated bar is stepped from
    // this list. The test updates the list by hand to control the time exactly.
    Node::setSceneUpdateListSource([&] { return &list; });
    frames().addPlist("Test");
    const Ref<Sprite> bar = Sprite::create("bar.png");

    // A duration of 0 does not jump at once: the target is reached in the next update of the list.
    bar->runPercentAction(80, 0);
    EXPECT_EQ(*bar->m_percent, 0);  // set to 0 at the first call
    list.update(0.016f);
    EXPECT_EQ(*bar->m_percent, 80);
    EXPECT_FALSE(bar->m_percentAction->state);

    // Half of one second from 80 towards 40 gives 60.
    bar->runPercentAction(40, 1);  // linear, from the present 80
    list.update(0.5f);
    EXPECT_NEAR(*bar->m_percent, 60, 1e-4);
    // Started while the former action is still running: it takes over from the 60 reached so far,
    // and a quarter of the way to 100 is 70.
    bar->runPercentAction(100, 1);  // again from the present percent
    list.update(0.25f);
    EXPECT_NEAR(*bar->m_percent, 70, 1e-4);
    // A step far beyond the end stops at the target and clears the action's state.
    list.update(2);
    EXPECT_EQ(*bar->m_percent, 100);
    EXPECT_FALSE(bar->m_percentAction->state);

    bar->runPercentAction(250, 0);  // the target is held too
    list.update(0.1f);
    EXPECT_EQ(*bar->m_percent, 100);
    // A dead bar is not stepped.
    bar->runPercentAction(0, 1);
    // The action still had 0 as its target, so a percent that stays at 100 shows that the dead bar
    // was skipped.
    bar->removeFromParent();
    list.update(0.5f);
    EXPECT_EQ(*bar->m_percent, 100);
}

TEST_F(SpriteTest, BlendIdsAnglesAndFlips) {
    frames().addPlist("Test");
    const Ref<Sprite> s = Sprite::create("red.png");
    host::Sprite& h = *s->nativeAs<host::Sprite>();
    struct Case {
        const char* id;
        host::BlendFunc blend;
    };
    // An id that is not known gets the same pair as "NonPre". "Normal" comes last so that it has
    // to replace that pair and cannot pass on a leftover.
    for (const Case c : {Case{"Additive", {0x0302, 1}}, Case{"One", {1, 1}}, Case{"NonPre", {0x0302, 0x0303}},
                         Case{"Unknown", {0x0302, 0x0303}}, Case{"Normal", {1, 0x0303}}}) {
        s->setBlendID(c.id);
        EXPECT_EQ(h.blendFunc(), c.blend) << c.id;
    }
    // The angle is stored as a negated rotation, so 30 becomes -30. On a sprite flipped in x the
    // sign turns round and 30 stays 30.
    s->setAngle(30);
    EXPECT_EQ(s->getRotation(), -30);
    s->setFlippedX(true);
    s->setAngle(30);
    EXPECT_EQ(s->getRotation(), 30);
    // The same through a Node, as a layout child is read.
    Node& asNode = *s;
    asNode.setAngle(40);
    EXPECT_EQ(s->getRotation(), 40);
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_FALSE(s->isFlippedY());
    // Marking the rectangle as rotated does not swap its sides: the content size is still 3 x 4.
    s->setTextureRect(Rect(1, 2, 3, 4), true);
    EXPECT_TRUE(s->isTextureRectRotated());
    EXPECT_EQ(s->getContentSize(), Size(3, 4));
    // The two extra numbers give the content size directly, in place of the rectangle's own 3 x 4.
    s->setTextureRect(Rect(1, 2, 3, 4), false, 10, 12);
    EXPECT_EQ(s->getContentSize(), Size(10, 12));
}

TEST_F(SpriteTest, TheTextureMemoFollowsTheHostsCache) {
    Picture(2, 2).save(assets.file("a.png"));
    Picture(2, 2).save(assets.file("b.png"));
    TextureCache& textures = TextureCache::getInstance();
    // A failed load is not remembered, unlike a miss in the frame memo, so the same name can
    // succeed later.
    EXPECT_FALSE(textures.addImage("none.png"));
    EXPECT_FALSE(textures.m_images.contains("none.png"));

    auto a = textures.addImage("a.png");
    // The result is dropped on purpose: nothing outside the cache holds "b.png", and only the keep
    // list can save it in the first clean-up.
    textures.addImage("b.png");
    EXPECT_EQ(textures.addImage("a.png"), a);
    // Only what nothing holds is freed, and the keep list is spared.
    textures.removeUnusedTextures({"b.png"});
    EXPECT_TRUE(textures.m_images.contains("a.png"));
    EXPECT_TRUE(textures.m_images.contains("b.png"));
    // With the last outside reference gone and no keep list, both pictures are freed, from the
    // memo and from the host's cache alike.
    a.reset();
    textures.removeUnusedTextures();
    EXPECT_FALSE(textures.m_images.contains("a.png"));
    EXPECT_FALSE(textures.m_images.contains("b.png"));
    EXPECT_EQ(graph().textures().size(), 0u);

    textures.addImage("a.png");
    // Releasing by name drops the host's copy along with the memo's, which is why the summary
    // below counts no textures.
    textures.releaseImage("a.png");
    EXPECT_FALSE(graph().textures().cached("a.png"));
    EXPECT_NE(textures.getCachedInfo().find("0 textures"), std::string::npos);
}

}  // namespace
}  // namespace cm::test

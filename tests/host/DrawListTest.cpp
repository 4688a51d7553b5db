// Building the frame's draw list without GL (the null backend's and the benchmarks' path).

#include "host/DrawList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/Label.h"
#include "host/Scale9Sprite.h"
#include "host/Scene.h"
#include "host/Sprite.h"
#include "support/HostFixture.h"

namespace cm::host {
namespace {

struct DrawListTest : testing::HostFixture {
    std::shared_ptr<Texture> atlas = Texture::solid(64, 64, 0xFFFFFFFF);
    std::shared_ptr<Texture> other = Texture::solid(8, 8, 0xFFFFFFFF);
    Scene& scene = graph.create<Scene>();
    DrawList list;

    DrawListTest() {
        graph.spriteFrames().addSpriteFrame("a", {atlas, {0, 0, 16, 16}, false, {}, {16, 16}}, "atlas");
        graph.spriteFrames().addSpriteFrame("b", {atlas, {16, 0, 16, 16}, false, {}, {16, 16}}, "atlas");
    }

    Sprite& add(const std::string& frame, Node* parent = nullptr, int z = 0) {
        Sprite& s = graph.createSpriteWithFrameName(frame);
        (parent ? *parent : static_cast<Node&>(scene)).addChild(s, z);
        return s;
    }
    Sprite& addTexture(std::shared_ptr<Texture> texture, Node* parent = nullptr, int z = 0) {
        Sprite& s = graph.create<Sprite>();
        s.setTexture(std::move(texture));
        (parent ? *parent : static_cast<Node&>(scene)).addChild(s, z);
        return s;
    }
    // The texture of each batch, in drawing order.
    std::vector<const Texture*> batchTextures() const {
        std::vector<const Texture*> out;
        for (const auto& b : list.batches()) {
            out.push_back(b.texture);
        }
        return out;
    }
};

TEST_F(DrawListTest, ManySpritesOfOneAtlasMakeOneBatch) {
    for (int i = 0; i < 2000; ++i) {
        add(i % 2 ? "a" : "b").setPosition({static_cast<float>(i), 0});
    }
    list.build(&scene);
    EXPECT_EQ(list.quadCount(), 2000u);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].quadCount, 2000u);
}

TEST_F(DrawListTest, BatchesBreakOnTextureBlendAndProgramInDrawingOrder) {
    add("a");
    addTexture(other);
    add("a");
    add("a").setBlendFunc({0x0302, 1});
    add("a").setProgram(3);
    add("a").setProgram(3);
    list.build(&scene);
    ASSERT_EQ(list.batches().size(), 5u);
    EXPECT_EQ(batchTextures(),
              (std::vector<const Texture*>{atlas.get(), other.get(), atlas.get(), atlas.get(), atlas.get()}));
    EXPECT_EQ(list.batches()[3].blend, (BlendFunc{0x0302, 1}));
    EXPECT_EQ(list.batches()[4].program, 3u);
    EXPECT_EQ(list.batches()[4].quadCount, 2u);
}

TEST_F(DrawListTest, DrawingOrderFollowsZOrderVisibilityAndGlobalZ) {
    // The parent draws after its children below z 0 and before the others.
    Sprite& parent = addTexture(other);
    add("a", &parent, -1);
    add("b", &parent, 1);
    list.build(&scene);
    EXPECT_EQ(batchTextures(), (std::vector<const Texture*>{atlas.get(), other.get(), atlas.get()}));

    // An invisible node hides its subtree.
    parent.setVisible(false);
    list.build(&scene);
    EXPECT_EQ(list.quadCount(), 0u);
    parent.setVisible(true);

    // A higher global z draws after everything of a lower one; equal ones keep tree order.
    Sprite& top = addTexture(other, &parent, -5);
    top.setGlobalZOrder(1);
    list.build(&scene);
    EXPECT_EQ(batchTextures(),
              (std::vector<const Texture*>{atlas.get(), other.get(), atlas.get(), other.get()}));
    EXPECT_EQ(list.quadCount(), 4u);
    EXPECT_EQ(list.vertices().size(), 16u);

    list.build(nullptr);
    EXPECT_EQ(list.quadCount(), 0u);
}

TEST_F(DrawListTest, VertexColourIsThePremultipliedCascadedColour) {
    Node& group = graph.create<Node>();
    group.setOpacity(128);
    group.setColor({255, 0, 0});
    group.setCascadeOpacityEnabled(true);
    group.setCascadeColorEnabled(true);
    scene.addChild(group);
    Sprite& s = add("a", &group);
    s.setColor({255, 255, 0});
    list.build(&scene);
    ASSERT_EQ(list.quadCount(), 1u);
    const Vertex& v = list.vertices()[0];
    EXPECT_EQ(v.a, 128);
    EXPECT_EQ(v.r, 128);  // 255 red at half opacity
    EXPECT_EQ(v.g, 0);    // the parent's red takes the green out
    EXPECT_EQ(v.b, 0);
}

TEST_F(DrawListTest, SpriteQuadsSitAtTheirWorldCorners) {
    // A trimmed frame: a 10 x 6 picture whose untrimmed size is 20 x 20, moved right by 2.
    graph.spriteFrames().addSpriteFrame("trim", {atlas, {0, 16, 10, 6}, false, {2, 0}, {20, 20}});
    Sprite& s = add("trim");
    s.setPosition({100, 100});
    list.build(&scene);
    ASSERT_EQ(list.quadCount(), 1u);
    EXPECT_EQ(s.contentSize(), (Size2{20, 20}));
    const auto& v = list.vertices();
    // Content box from (90, 90); the picture sits centred plus the offset: x from 7 + 2, y from 7.
    EXPECT_FLOAT_EQ(v[0].x, 90 + 7);
    EXPECT_FLOAT_EQ(v[0].y, 90 + 7);
    EXPECT_FLOAT_EQ(v[3].x, 90 + 7 + 10);
    EXPECT_FLOAT_EQ(v[3].y, 90 + 7 + 6);

    // A bar cut to 40 %: the quad shows the left part of the picture, the content size stays.
    Sprite& bar = add("a");
    bar.setAnchorPoint({0, 0});
    bar.setTextureRect({0, 0, 6.4f, 16}, false, {6.4f, 16});
    bar.setContentSize({16, 16});
    list.build(&scene);
    const Vertex* q = &list.vertices()[4];
    EXPECT_FLOAT_EQ(q[1].x - q[0].x, 6.4f);
    EXPECT_FLOAT_EQ(q[1].u, 6.4f / 64);
    EXPECT_EQ(bar.contentSize(), (Size2{16, 16}));
}

TEST(FrameUV, RotatedAndPlainFramesMapPictureCornersIntoTheTexture) {
    const Texture tex(100, 50, {});
    struct Case {
        const char* what;
        Rect2 rect;
        bool rotated;
        Rect2 part;
        QuadUV expected;  // in texture pixels, scaled below
    };
    const Case cases[] = {
        {"plain whole", {10, 20, 30, 10}, false, {0, 0, 30, 10}, {{10, 40, 10, 40}, {30, 30, 20, 20}}},
        {"plain part", {10, 20, 30, 10}, false, {5, 2, 10, 4}, {{15, 25, 15, 25}, {26, 26, 22, 22}}},
        // A 30 x 10 picture kept turned: it fills 10 x 30 texture pixels from (10, 20).
        {"rotated whole", {10, 20, 30, 10}, true, {0, 0, 30, 10}, {{10, 10, 20, 20}, {20, 50, 20, 50}}},
        {"rotated part", {10, 20, 30, 10}, true, {5, 2, 10, 4}, {{14, 14, 18, 18}, {25, 35, 25, 35}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QuadUV uv = frameUV(tex, c.rect, c.rotated, c.part);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(uv.u[i] * 100, c.expected.u[i]) << "corner " << i;
            EXPECT_FLOAT_EQ(uv.v[i] * 50, c.expected.v[i]) << "corner " << i;
        }
    }
}

TEST_F(DrawListTest, NineSliceKeepsItsBordersAndStretchesItsMiddle) {
    Scale9Sprite& box = graph.create<Scale9Sprite>();
    box.setSpriteFrame(graph.spriteFrames().find("a"), {4, 4, 8, 8});
    box.setAnchorPoint({0, 0});
    box.setContentSize({100, 40});
    scene.addChild(box);
    list.build(&scene);
    ASSERT_EQ(list.quadCount(), 9u);
    ASSERT_EQ(list.batches().size(), 1u);
    // The first quad is the top-left corner: 4 x 4 at the top of the box.
    const Vertex* corner = &list.vertices()[0];
    EXPECT_FLOAT_EQ(corner[0].x, 0);
    EXPECT_FLOAT_EQ(corner[0].y, 36);
    EXPECT_FLOAT_EQ(corner[3].x, 4);
    EXPECT_FLOAT_EQ(corner[3].y, 40);
    // The middle quad spans everything but the borders.
    const Vertex* middle = &list.vertices()[4 * 4];
    EXPECT_FLOAT_EQ(middle[3].x - middle[0].x, 92);
    EXPECT_FLOAT_EQ(middle[3].y - middle[0].y, 32);

    // Smaller than its borders: they shrink to fit, no quad turns inside out.
    box.setContentSize({4, 4});
    list.build(&scene);
    for (size_t q = 0; q < list.quadCount(); ++q) {
        const Vertex* v = &list.vertices()[q * 4];
        EXPECT_GE(v[3].x, v[0].x);
        EXPECT_GE(v[3].y, v[0].y);
    }
}

}  // namespace
}  // namespace cm::host

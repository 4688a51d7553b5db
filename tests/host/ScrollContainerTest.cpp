#include <gtest/gtest.h>

#include <vector>

#include "host/DrawList.h"
#include "host/SceneGraph.h"
#include "host/ScrollContainer.h"
#include "host/Sprite.h"

namespace cm::host {
namespace {

TEST(ScrollContainerTest, TheContentIsDrawnInsideAStencilOfTheViewsRectangle) {
    ObjectTable table;
    SceneGraph graph(table);
    ScrollContainer& view = graph.create<ScrollContainer>();
    view.setContentSize({100, 50});
    view.setPosition({10, 20});
    Sprite& item = graph.create<Sprite>();
    item.setTexture(graph.textures().placeholder());
    view.innerContainer().addChild(item);
    DrawList list;
    list.build(&view);
    std::vector<BatchKind> kinds;
    for (const DrawBatch& b : list.batches()) {
        kinds.push_back(b.kind);
    }
    ASSERT_EQ(kinds,
              (std::vector<BatchKind>{BatchKind::StencilBegin, BatchKind::Quads, BatchKind::StencilContent,
                                      BatchKind::Quads, BatchKind::StencilEnd}));
    // The stencil is the view's rectangle on screen.
    const Vertex& lowerLeft = list.vertices()[0];
    const Vertex& upperRight = list.vertices()[3];
    EXPECT_EQ(lowerLeft.x, 10);
    EXPECT_EQ(lowerLeft.y, 20);
    EXPECT_EQ(upperRight.x, 110);
    EXPECT_EQ(upperRight.y, 70);
}

}  // namespace
}  // namespace cm::host

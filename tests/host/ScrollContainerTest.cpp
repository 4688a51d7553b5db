/*
 * Checks that a scroll view and a page view each draw their content between the begin and end of a
 * stencil: a loop gives both the same size and place, adds one sprite and reads back the batches
 * of a fresh draw list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/DrawList.h"
#include "host/SceneGraph.h"
#include "host/ScrollContainer.h"
#include "host/Sprite.h"

namespace cm::host {
namespace {

// The scroll view and the page view show their content only inside their rectangles.
TEST(ScrollContainerTest, TheContentIsDrawnInsideAStencilOfTheViewsRectangle) {
    ObjectTable table;
    SceneGraph graph(table);
    ScrollContainer& scroll = graph.create<ScrollContainer>();
    PageViewWidget& pages = graph.create<PageViewWidget>();
    for (Widget* view : {static_cast<Widget*>(&scroll), static_cast<Widget*>(&pages)}) {
        view->setContentSize({100, 50});
        view->setPosition({10, 20});
        Sprite& item = graph.create<Sprite>();
        item.setTexture(graph.textures().placeholder());
        if (view == &scroll) {
            scroll.innerContainer().addChild(item);
        } else {
            pages.addPage(item);
        }
        DrawList list;
        list.build(view);
        std::vector<BatchKind> kinds;
        for (const DrawBatch& b : list.batches()) {
            kinds.push_back(b.kind);
        }
        ASSERT_EQ(kinds, (std::vector<BatchKind>{BatchKind::StencilBegin, BatchKind::Quads,
                                                 BatchKind::StencilContent, BatchKind::Quads,
                                                 BatchKind::StencilEnd}));
        // The stencil is the view's rectangle on screen.
        const Vertex& lowerLeft = list.vertices()[0];
        // Vertices 0 and 3 are opposite corners of the first quad, the one that makes the stencil.
        // With the view at (10, 20) and 100 by 50 in size they must be (10, 20) and (10 + 100, 20
        // + 50).
        const Vertex& upperRight = list.vertices()[3];
        EXPECT_EQ(lowerLeft.x, 10);
        EXPECT_EQ(lowerLeft.y, 20);
        EXPECT_EQ(upperRight.x, 110);
        EXPECT_EQ(upperRight.y, 70);
    }
}

}  // namespace
}  // namespace cm::host

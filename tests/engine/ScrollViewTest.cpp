/*
 * Checks the scrolling views through a running test scene: the tests push items, move the
 * container by call or by scripted touch, then compare positions worked out by hand. The y axis
 * points up and the inner container hangs from the view, so the start of a list shows at y = view
 * height - container height, a negative number, and its end at y 0. The first two fixtures drive
 * views that keep a node for each item pushed; the last drives a view that reuses a fixed pool of
 * nodes for numbered rows. Expected values depend on the sizes set in SetUp and on a gap of 5
 * between pushed cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CacheView.h"
#include "engine/ListView.h"
#include "engine/SceneFixture.h"
#include "engine/ScrollView.h"

namespace cm {
namespace {

using host::TouchPhase;

// A running scene with a 500 x 300 scroll view at (20, 100).
struct ScrollViewTest : test::SceneFixture {
    Ref<SceneNode> scene;
    Ref<ScrollView> view;

    void SetUp() override {
        SceneFixture::SetUp();
        // The scene name is registered before the next call runs a scene by that name.
        registerProbe("Main");
        scene = manager().runWithSceneName("Main");
        view = ScrollView::create();
        view->setContentSize(500, 300);
        view->setPosition(20, 100);
        scene->addChild(*view);
        frame();
    }
    // Takes the cell size as arguments and leaves the item's own content size alone. The returned
    // Ref keeps the item object reachable, so a test can still ask alive() after the view has
    // dropped it.
    Ref<Node> push(double width, double height) {
        Ref<Node> item = Node::create();
        view->pushNode(*item, width, height);
        return item;
    }
    static XY at(const Ref<Node>& n) { return n->getPosition(); }
};

// Positions are cell centres measured from the container's bottom. In a container of 300 the first
// cell of 100 sits at 300 - 50 = 250, and the next, 80 high, at 300 - 100 - 5 - 40 = 155.
TEST_F(ScrollViewTest, DownFillsRowsFromTheTopAndTheContainerIsNeverLowerThanTheView) {
    const Ref<Node> a = push(480, 100);
    EXPECT_EQ(view->getInnerContainerSize(), Size(500, 300));
    EXPECT_EQ(at(a), (XY{240, 250}));
    const Ref<Node> b = push(480, 80);
    EXPECT_EQ(view->getInnerContainerSize().height, 300);
    EXPECT_EQ(at(a), (XY{240, 250}));
    EXPECT_EQ(at(b), (XY{240, 155}));
    for (int i = 0; i < 3; ++i) {
        push(480, 100);
    }
    // The index counts from 1, so this drops the cell of 80. Dropping the third cell instead would
    // leave 480 of cells and 20 of gaps, 500 in all, and the height below would not match.
    view->removeItem(2);
    push(480, 100);
    // Five cells of 100 and four gaps of 5.
    EXPECT_EQ(view->getInnerContainerSize().height, 520);
    EXPECT_EQ(at(view->m_itemList.front().node).y, 470);
    EXPECT_EQ(at(view->m_itemList.back().node).y, 50);
}

// A view read as a Node (a layout child) still takes children into the container that scrolls.
TEST_F(ScrollViewTest, ChildrenAddedThroughANodeGoIntoTheInnerContainer) {
    Node& asNode = *view;
    const Ref<Node> a = Node::create();
    const Ref<Node> b = Node::create();
    asNode.addChild(*a, 0, "a");
    asNode.addChildToCenter(*b);
    EXPECT_EQ(a->getParent(), view->getInnerContainer());
    EXPECT_EQ(b->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getInnerContainer()->getChildByName("a"), a);
}

// With two cells to a row, the second centre is at 200 + 5 + 100 = 305 and the third cell starts a
// new row at 300 - 100 - 5 - 50 = 145. With the direction "right", the limit of 2 no longer breaks
// the row.
TEST_F(ScrollViewTest, RowsHoldTheLimitAndTheRightDirectionMakesOneRow) {
    view->m_limit = 2;
    const Ref<Node> a = push(200, 100);
    const Ref<Node> b = push(200, 100);
    const Ref<Node> c = push(200, 100);
    EXPECT_EQ(at(a).x, 100);
    EXPECT_EQ(at(b).x, 305);
    EXPECT_EQ(at(c), (XY{100, 145}));

    view->removeAllItems();
    view->m_direction = "right";
    // A braced list is evaluated left to right, so the pushes happen in the order of the row.
    std::vector<Ref<Node>> row{push(100, 50), push(100, 50), push(100, 50)};
    EXPECT_EQ(at(row[0]).x, 50);
    EXPECT_EQ(at(row[1]).x, 155);
    EXPECT_EQ(at(row[2]).x, 260);
    EXPECT_EQ(at(row[0]).y, 25);
    // The total width of 315 stays below the view's.
    EXPECT_EQ(view->getInnerContainerSize().width, 500);
}

// Five cells make 520, which leaves 220 to scroll in a view of 300. The percent is 100 * (1 - |y|
// / 220), held at 0 from below: y -110 gives 50, y 50 gives 77.27, and y -300 would give -36 and
// reads 0.
TEST_F(ScrollViewTest, ThePercentCountsTheDistanceFromTheEndWhateverItsSign) {
    for (int i = 0; i < 5; ++i) {
        push(480, 100);
    }
    int calls = 0;
    view->addScrollEvent([&](ScrollView&) { ++calls; });
    // Adding the callback runs it once straight away, before anything has scrolled.
    EXPECT_EQ(calls, 1);
    const std::pair<double, double> cases[] = {{-220, 0}, {-110, 50}, {0, 100}, {-300, 0}, {50, 77.27}};
    for (auto [y, percent] : cases) {
        view->setInnerContainerPosition(0, y);
        view->updateScrollPercent();
        EXPECT_NEAR(*view->m_scrollPercent, percent, 0.01) << y;
    }
    // An event of the view updates the percent as well, whatever its type.
    const int before = calls;
    // Starts from the last case, y 50, and lands at -60, so the percent is 100 * (1 - 60 / 220) =
    // 72.73. The callback has to run at least twice for this one move.
    view->addInnerContainerPosition(0, -110);
    EXPECT_GT(calls, before + 1);
    EXPECT_NEAR(*view->m_scrollPercent, 72.73, 0.01);  // y -60
}

// One cell of 100 leaves nothing to scroll, so there is no distance to divide by and the percent
// stays unset. The two calls are the one on adding the callback and the one from
// updateScrollPercent.
TEST_F(ScrollViewTest, APercentOverAShortListKeepsItsLastValueAndTheCallbackStillRuns) {
    push(480, 100);
    int calls = 0;
    view->addScrollEvent([&](ScrollView&) { ++calls; });
    view->updateScrollPercent();
    EXPECT_FALSE(view->m_scrollPercent.has_value());
    EXPECT_EQ(calls, 2);
}

TEST_F(ScrollViewTest, KeepItemAmountRemovesFromTheLastDown) {
    std::vector<Ref<Node>> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(push(480, 100));
    }
    view->keepItemAmount(2);
    // An ASSERT, since the next line indexes the list and must not run if the size is wrong.
    ASSERT_EQ(view->m_itemList.size(), 2u);
    EXPECT_EQ(view->m_itemList[1].node, items[1]);
    for (int i = 2; i < 5; ++i) {
        EXPECT_FALSE(items[static_cast<size_t>(i)]->alive());
    }
    // Indices count from 1, so with two items left 3 is the first one out of range.
    EXPECT_THROW(view->removeItem(3), std::out_of_range);
}

// removeAllItems notes how far the reader is from the top, and jumpToSign restores that distance
// after a refill. Without a noted place jumpToSign throws, as does addHeight on a view without
// items.
TEST_F(ScrollViewTest, ARefillAndJumpToSignBringTheReaderBackOrStopAtTheEnd) {
    EXPECT_THROW(view->jumpToSign(), std::logic_error);
    EXPECT_THROW(view->addHeight(10), std::logic_error);
    for (int i = 0; i < 8; ++i) {
        push(480, 100);
    }
    // 835 high: the start in view at y -535; the reader is 200 down.
    view->setInnerContainerPosition(0, -335);
    view->removeAllItems();
    for (int i = 0; i < 8; ++i) {
        push(480, 100);
    }
    view->jumpToSign();
    EXPECT_EQ(view->getInnerContainerPosition().y, -335);

    // The same 200 down is noted again, but four cells make only 415, whose start is at y -115.
    // Going 200 down from there would give 85, past the end, so the position is held at 0.
    view->removeAllItems();
    for (int i = 0; i < 4; ++i) {
        push(480, 100);
    }
    view->jumpToSign();
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);
}

// The container grows from 300 to 360 and the item moves up by the same 60, from 250 to 310. Its
// distance from the top is unchanged and the new space lies below it.
TEST_F(ScrollViewTest, AddHeightMakesRoomAtTheBottom) {
    const Ref<Node> a = push(480, 100);
    view->addHeight(60);
    EXPECT_EQ(view->getInnerContainerHeight(), 360);
    EXPECT_EQ(at(a).y, 310);
}

TEST_F(ScrollViewTest, ADragMovesTheContentAndAnItemRecordInsideCancelsPastFifteenUnits) {
    std::vector<Ref<Node>> items;
    for (int i = 0; i < 8; ++i) {
        items.push_back(push(480, 100));
    }
    view->jumpToTop();
    const double start = view->getInnerContainerPosition().y;
    std::vector<std::string> calls;
    Ref<TouchRecord> record = TouchRecord::create();
    record->isContainer = true;
    record->sizeNode = items[0];
    // push gave the size to the cell only; the record measures its touch area by sizeNode, so the
    // item needs a content size of its own.
    items[0]->setContentSize(480, 100);
    record->onEnded = [&](TouchRecord&, const Vec&) { calls.push_back("click"); };
    record->onCanceled = [&](TouchRecord&, const Vec&) { calls.push_back("cancel"); };
    setTouch(*items[0], record);
    // The first item covers y 300..400 on screen.
    touch(TouchPhase::Began, 270, 350);
    // This first move of 20 units already passes the limit of 15, so the record is cancelled here,
    // and the release below must not add a click or a second cancel.
    touch(TouchPhase::Moved, 270, 370);
    touch(TouchPhase::Moved, 270, 390);
    touch(TouchPhase::Ended, 270, 390);
    EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
    // The release's frame glides already.
    EXPECT_GE(view->getInnerContainerPosition().y, start + 40 - 1e-3);

    // Once the glide has ended, a tap that does not move is a click and leaves the content in place.
    frames(120);
    view->jumpToTop();
    const double now = view->getInnerContainerPosition().y;
    const Rect box = items[0]->getBoundingBox();
    tap(static_cast<float>(box.x + 10), static_cast<float>(box.y + 10));
    EXPECT_EQ(calls.back(), "click");
    EXPECT_NEAR(view->getInnerContainerPosition().y, now, 1e-3);
}

// The view covers y 100 to 400, so the first drag, from 50 to 90, stays below it throughout. The
// second drag starts inside, and there the disabled touch is what keeps the content still.
TEST_F(ScrollViewTest, ATouchOutsideTheViewOrWithTouchesOffLeavesTheContent) {
    for (int i = 0; i < 8; ++i) {
        push(480, 100);
    }
    const double start = view->getInnerContainerPosition().y;
    touch(TouchPhase::Began, 270, 50);
    touch(TouchPhase::Moved, 270, 90);
    touch(TouchPhase::Ended, 270, 90);
    view->setTouchEnabled(false);
    touch(TouchPhase::Began, 270, 200);
    touch(TouchPhase::Moved, 270, 260);
    touch(TouchPhase::Ended, 270, 260);
    EXPECT_EQ(view->getInnerContainerPosition().y, start);
}

// ---- List view

struct ListViewTest : ScrollViewTest {
    Ref<ListView> list;
    void SetUp() override {
        ScrollViewTest::SetUp();
        list = ListView::create();
        list->setContentSize(200, 300);
        list->setDirection("vertical");
        scene->addChild(*list);
        frame();
    }
};

// An item that carries the list's flags beside being a Node. With notRunInitAction set it is fully
// opaque at once, so the scrolling tests need not wait for a fade.
struct StillItem : Node, ListItemFlags {};

// An unknown direction name falls back to 0 and does not keep the earlier 1. Gravity takes either
// a number, handed on unchanged, or a name, which is turned into one: "bottom" becomes 4.
TEST_F(ListViewTest, NamesOfDirectionAndGravity) {
    EXPECT_EQ(list->getDirection(), 1);
    list->setDirection("sideways");
    EXPECT_EQ(list->getDirection(), 0);
    list->setGravity(7);
    EXPECT_EQ(list->nativeAs<host::ListContainer>()->gravity(), 7);
    list->setGravity("bottom");
    EXPECT_EQ(list->nativeAs<host::ListContainer>()->gravity(), 4);
}

TEST_F(ListViewTest, ItemsPushedTogetherComeInAPartAndAFlaggedItemShowsAtOnce) {
    std::vector<Ref<Node>> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(Node::create());
        list->pushBackCustomItem(*items.back(), 200, 100);
    }
    Ref<StillItem> still = Node::createAs<StillItem>();
    still->notRunInitAction = true;
    list->pushBackCustomItem(*still, 200, 100);
    frame();
    EXPECT_EQ(still->getOpacity(), 255);
    // After 0.15 s only the first has begun to fade in; after 0.25 s the second as well.
    frames(8);
    EXPECT_GT(items[0]->getOpacity(), 0);
    EXPECT_EQ(items[1]->getOpacity(), 0);
    frames(6);
    EXPECT_GT(items[1]->getOpacity(), 0);
    EXPECT_EQ(items[2]->getOpacity(), 0);
    frames(30);
    EXPECT_EQ(items[2]->getOpacity(), 255);
    // Each item sits in its widget at (width / 2, height * 0.5), the widgets one under another.
    EXPECT_EQ(items[0]->getPosition(), (XY{100, 50}));
    EXPECT_EQ(list->getItemCount(), 4);
    // Widget indices count from 0 and y is the widget's lower edge: in 400 of content the second
    // widget spans 200 to 300.
    EXPECT_EQ(list->getItem(1)->getPositionY(), 200);
}

// The index counts from 1 and an item with its margin takes 110. The start is at 300 - 650 = -350,
// so item 3 comes to the top at -350 + 2 * 110 = -130. Item 5 would need y 90, past the end, so
// the list stops at 0.
TEST_F(ListViewTest, ShowIndexBringsAnItemToTheTopOrJumpsToTheBottom) {
    list->setShowIndex(2);  // no item pushed yet: nothing to count by
    list->setItemsMargin(10);
    for (int i = 0; i < 6; ++i) {
        Ref<StillItem> item = Node::createAs<StillItem>();
        item->notRunInitAction = true;
        list->pushBackCustomItem(*item, 200, 100);
    }
    // 650 high in a view of 300.
    list->jumpToBottom();
    list->setShowIndex(1);
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), -350);
    list->setShowIndex(3);
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), -130);
    list->setShowIndex(5);
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), 0);

    list->removeAllItems();
    Ref<StillItem> one = Node::createAs<StillItem>();
    one->notRunInitAction = true;
    list->pushBackCustomItem(*one, 200, 100);
    const double y = list->getInnerContainer()->getPositionY();
    // A single item of 100 is shorter than the view, so there is nowhere to scroll and the
    // position must not change.
    list->setShowIndex(1);
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), y);
}

// Ten items make 1000, so the start is at y -700. The finger's 40 units move the content at least
// as far, and the glide must then add more than 40 within the next 60 frames.
TEST_F(ListViewTest, AFlickGlidesOnAndABouncingListSpringsBackFromPastItsEnd) {
    for (int i = 0; i < 10; ++i) {
        Ref<StillItem> item = Node::createAs<StillItem>();
        item->notRunInitAction = true;
        list->pushBackCustomItem(*item, 200, 100);
    }
    list->jumpToTop();
    std::vector<int> events;
    list->addEventListener([&](Node&, int type) { events.push_back(type); });
    const double start = list->getInnerContainer()->getPositionY();
    touch(TouchPhase::Began, 100, 150);
    touch(TouchPhase::Moved, 100, 170);
    touch(TouchPhase::Moved, 100, 190);
    touch(TouchPhase::Ended, 100, 190);
    // The release's frame glides already.
    const double released = list->getInnerContainer()->getPositionY();
    EXPECT_GE(released, start + 40 - 1e-3);
    frames(60);
    EXPECT_GT(list->getInnerContainer()->getPositionY(), released + 40);
    EXPECT_NE(std::count(events.begin(), events.end(), host::widget_event::kScrolling), 0);

    // Pulled down past the start, the content follows at half the distance and springs back.
    list->setBounceEnabled(true);
    list->jumpToTop();
    frame();
    touch(TouchPhase::Began, 100, 150);
    // Unlike the flick above, this pull rests for ten frames before and after its move, and the
    // position read at release is still exactly the pulled one: 40 / 2 = 20 below the start.
    frames(10);
    touch(TouchPhase::Moved, 100, 110);
    frames(10);
    touch(TouchPhase::Ended, 100, 110);
    EXPECT_NEAR(list->getInnerContainer()->getPositionY(), start - 20, 1e-3);
    frames(60);
    EXPECT_NEAR(list->getInnerContainer()->getPositionY(), start, 1e-3);
}

// ---- Recycling list view

struct CacheViewTest : test::SceneFixture {
    Ref<SceneNode> scene;
    Ref<CacheView> view;
    std::vector<int> filled;

    void SetUp() override {
        SceneFixture::SetUp();
        registerProbe("Main");
        scene = manager().runWithSceneName("Main");
        view = CacheView::create();
        view->setContentSize(200, 300);
        scene->addChild(*view);
        frame();
    }
    CacheView::Info info(int rows, double height, double margin) {
        CacheView::Info i;
        i.itemWidth = 200;
        i.itemHeight = height;
        i.itemMargin = margin;
        i.itemAmount = rows;
        i.onCreateCacheNode = [](int) { return Node::create(); };
        i.onIndexUpdate = [this](Node&, int index) { filled.push_back(index); };
        i.isRunAction = false;
        return i;
    }
    // Gives the row numbers in pool order, front first, including those of hidden nodes.
    std::vector<int> rows() const {
        std::vector<int> out;
        for (const CacheItem& item : view->m_itemList) {
            out.push_back(item.index);
        }
        return out;
    }
    double innerY() const { return view->getInnerContainerPosition().y; }
};

// Ten pool nodes are made and placed even for three rows, since 150 of content is raised to the
// view's 300. The spare nodes take the places of rows 4 to 10 but stay hidden and are never
// filled.
TEST_F(CacheViewTest, AShortListFillsOnlyItsRows) {
    view->reset(info(3, 50, 0));
    EXPECT_EQ(view->getInnerContainerHeight(), 300);
    ASSERT_EQ(view->m_itemList.size(), 10u);
    EXPECT_EQ(filled, (std::vector<int>{1, 2, 3}));
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(view->m_itemList[i].node->getPositionY(), 275 - 50.0 * static_cast<double>(i));
        EXPECT_EQ(view->m_itemList[i].node->isVisible(), i < 3);
    }
    CacheView::Info bad = info(3, 0, 0);
    EXPECT_THROW(view->reset(bad), std::invalid_argument);
}

// Rows are 45 apart and the last one carries its margin too, so 20 rows make 900. The move by 45
// lifts row 1 from a centre of 280 to 325, which puts its lower edge at 305, out of the view, and
// its node goes on to show row 11.
TEST_F(CacheViewTest, ANodeScrolledOutAtTheTopShowsTheRowAfterThePool) {
    view->reset(info(20, 40, 5));
    EXPECT_EQ(view->getInnerContainerHeight(), 900);
    EXPECT_EQ(innerY(), -600);
    EXPECT_EQ(view->getItemWorldY(view->m_itemList.front()), 280);
    filled.clear();
    // The host's move raises the event that recycles.
    view->nativeAs<host::ScrollContainer>()->setInnerContainerPosition({0, -555});
    // Row 11 lands below the view; it stays there rather than going back to row 1.
    EXPECT_EQ(filled, std::vector<int>{11});
    EXPECT_EQ(rows().front(), 2);
    EXPECT_EQ(view->m_itemList.back().index, 11);
    EXPECT_EQ(view->m_itemList.back().node->getPositionY(), 900 - 20 - 45 * 10);
    // The view's own moves do not recycle.
    view->setInnerContainerPosition(0, -400);
    EXPECT_EQ(filled, std::vector<int>{11});
}

// At y -900 the content lies 300 below its start position of -600. Moving nodes up would mean
// showing rows below 1, so the pool has to stay at rows 1 to 10.
TEST_F(CacheViewTest, ThePoolOfTheFirstRowsNeverMovesUpEvenPulledPastTheStart) {
    view->reset(info(20, 40, 5));
    view->nativeAs<host::ScrollContainer>()->setInnerContainerPosition({0, -900});
    EXPECT_EQ(rows().front(), 1);
    EXPECT_EQ(rows().back(), 10);
}

// Row 5 is four steps down: -600 + 4 * 45 = -420. Row 20 would need y 255 and is held at 0. There
// row 14 spans 275 to 315 and is the first still in view, while row 13 ends at 320, above it, so
// the pool begins at 14.
TEST_F(CacheViewTest, JumpToIndexPutsTheRowAtTheTopOrHoldsAtTheEnd) {
    view->reset(info(20, 40, 5));
    view->jumpToIndex(5);
    EXPECT_EQ(innerY(), -420);
    view->jumpToIndex(20);
    EXPECT_EQ(innerY(), 0);
    // The pool follows: rows 14 to 23, those past the last row hidden.
    view->updateAllItem();
    EXPECT_EQ(rows().front(), 14);
    for (const CacheItem& item : view->m_itemList) {
        EXPECT_EQ(item.node->isVisible(), item.index <= 20) << item.index;
    }
}

// The reader is at the start, and growing by two rows adds 90 to the height, so y drops by 90 to
// -690 and row 1 stays at the top. Four rows need only 180, so the height returns to 300 and y to
// 0.
TEST_F(CacheViewTest, ResetAmountKeepsTheReadersPlace) {
    view->reset(info(20, 40, 5));
    view->resetAmount(22);
    EXPECT_EQ(view->getInnerContainerHeight(), 990);
    EXPECT_EQ(innerY(), -690);
    EXPECT_EQ(view->m_itemList.front().node->getPositionY(), 970);

    filled.clear();
    view->resetAmount(4);
    EXPECT_EQ(view->getInnerContainerHeight(), 300);
    EXPECT_EQ(innerY(), 0);
    EXPECT_EQ(rows(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // updateAllItem at its end fills each shown row once, top first, and no hidden one.
    EXPECT_EQ(filled, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(view->m_itemList[4].node->isVisible());
}

// Pulls the content up by 240 in steps of 20, more than five rows of 45, then lets the glide run
// out. However many nodes were reused, the pool must still hold ten consecutive rows in order.
TEST_F(CacheViewTest, AScriptedDragRecyclesThePool) {
    view->setPosition(0, 100);
    view->reset(info(100, 40, 5));
    filled.clear();
    touch(host::TouchPhase::Began, 100, 150);
    for (int y = 150; y <= 390; y += 20) {
        touch(host::TouchPhase::Moved, 100, static_cast<float>(y));
    }
    touch(host::TouchPhase::Ended, 100, 390);
    frames(120);
    ASSERT_FALSE(filled.empty());
    EXPECT_EQ(view->m_itemList.size(), 10u);
    const std::vector<int> r = rows();
    for (size_t i = 1; i < r.size(); ++i) {
        EXPECT_EQ(r[i], r[i - 1] + 1);
    }
    for (const CacheItem& item : view->m_itemList) {
        const double y = view->getItemWorldY(item);
        // The slack of 450 is the length of the pool, ten rows of 45, added to half a row and a
        // margin beyond either edge of the view. A node outside these bounds was left behind by
        // the recycling.
        EXPECT_GT(y, -(20 + 5) - 450);
        EXPECT_LT(y, 300 + 20 + 5 + 450);
    }
}

}  // namespace
}  // namespace cm

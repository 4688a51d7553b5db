/*
 * Drives touches through a running scene and checks which listeners hear them and how a press
 * looks and sounds. Each test binds records to nodes, sends host touches at screen positions, and
 * compares the callback names gathered in calls with the expected order; effects() lists the
 * sounds played. Both lists grow until cleared, so a test with several stages either clears them
 * or expects the whole history. The later tests cover how long a binding lives and the multi-touch
 * and mouse listeners.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/NodeTouch.h"
#include "engine/SceneFixture.h"
#include "engine/Sprite.h"
#include "engine/SpriteFixture.h"
#include "engine/TouchAllListener.h"
#include "host/FileSystem.h"
#include "host/ObjectTable.h"
#include "support/TempDir.h"

namespace cm {
namespace {

using host::TouchPhase;

// A node that scrolls by touch when told to.
struct Container : Node, TouchContainer {
    static constexpr std::string_view kModuleName = "Container";
    // Answers from the field below, so a test can switch one container between scrolling and still
    // after its item is bound.
    bool isTouchEnabled() const override { return scrolls; }
    bool scrolls = true;
};

// A running scene holding a parent at (100, 100) scaled by 2 with a 100 x 50 button at (10, 10) in it:
// on screen the button covers x 120..320, y 120..220.
struct TouchTest : test::SceneFixture {
    Ref<SceneNode> scene;
    Ref<Node> parent;
    Ref<Node> button;
    std::vector<std::string> calls;

    void SetUp() override {
        SceneFixture::SetUp();
        registerProbe("Main");
        scene = manager().runWithSceneName("Main");
        parent = Node::create();
        parent->setPosition(100, 100);
        parent->setScale(2);
        scene->addChild(*parent);
        button = Node::create();
        button->setContentSize(100, 50);
        // The parent's scale counts for both offset and size: the left edge is 100 + 2 * 10 = 120
        // and the right edge 120 + 2 * 100 = 320.
        button->setPosition(10, 10);
        parent->addChild(*button);
        frame();
    }

    // A record that notes its callbacks as "began", "moved", "ended" and "canceled".
    Ref<TouchRecord> noting(const std::string& prefix = "") {
        Ref<TouchRecord> t = TouchRecord::create();
        // The prefix is captured by value because the callback outlives this call. It returns
        // nothing, and the touch is still taken; only a callback that returns false turns a touch
        // down.
        t->onBegan = [this, prefix](TouchRecord&, const Vec&) { calls.push_back(prefix + "began"); };
        t->onMoved = [this, prefix](TouchRecord&, const Vec&, const Vec&) {
            calls.push_back(prefix + "moved");
        };
        t->onEnded = [this, prefix](TouchRecord&, const Vec&) { calls.push_back(prefix + "ended"); };
        t->onCanceled = [this, prefix](TouchRecord&, const Vec&) { calls.push_back(prefix + "canceled"); };
        return t;
    }
    // At rest the look is scale 1 and opacity 255; a press gives 1.05 and 200. The scale is
    // compared with a tolerance because 1.05 has no exact binary form.
    void expectLook(double scale, int opacity) {
        EXPECT_NEAR(button->getScaleX(), scale, 1e-6);
        EXPECT_NEAR(button->getScaleY(), scale, 1e-6);
        EXPECT_EQ(button->getOpacity(), opacity);
    }
};

TEST_F(TouchTest, ClickOrCancelByWhereTheTouchEndsWithPressFeedbackAndTheClickSound) {
    struct Case {
        const char* name;
        std::vector<Vec> path;  // start, moves..., end
        const char* result;
        bool sound;
    };
    // The last path starts on one corner of the button and ends on the opposite one, so the low
    // and the high edges both count as inside.
    const std::vector<Case> cases = {
        {"inside", {{200, 150}, {200, 150}}, "ended", true},
        {"out and back", {{200, 150}, {500, 500}, {300, 200}}, "ended", true},
        {"ends outside", {{200, 150}, {500, 500}}, "canceled", false},
        {"on the edge", {{120, 120}, {320, 220}}, "ended", true},
    };
    // Bound once for all cases, so each case also shows that the touch before it left the button
    // ready for another press.
    setTouch(*button, noting());
    for (const Case& c : cases) {
        calls.clear();
        device.clear();
        touch(TouchPhase::Began, c.path.front().x, c.path.front().y);
        expectLook(1.05, 200);
        // Visits only the points strictly between the first and the last, so a path of two points
        // sends no move at all.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            touch(TouchPhase::Moved, c.path[i].x, c.path[i].y);
            expectLook(1.05, 200);  // outside a container, where the touch wanders does not matter
        }
        touch(TouchPhase::Ended, c.path.back().x, c.path.back().y);
        expectLook(1, 255);
        // Only the last callback is compared, since "began" and any "moved" stand before it.
        EXPECT_EQ(calls.back(), c.result) << c.name;
        EXPECT_EQ(effects(),
                  c.sound ? std::vector<std::string>{"Sounds/button.mp3"} : std::vector<std::string>{})
            << c.name;
    }
}

// "btn1.png" (40 x 20) at (400, 500), "btn2.png" (48 x 24) its pressed picture.
TEST_F(TouchTest, ASpriteButtonTakesTouchesThroughTheHostWithItsPictures) {
    test::TempDir assets;
    test::Picture(40, 20).save(assets.file("btn1.png"));
    test::Picture(48, 24).save(assets.file("btn2.png"));
    host::FileSystem::instance().addSearchPath(assets.path(), true);
    // Sprite names are resolved through the host's search paths, which is how "btn1.png" is found
    // in the temporary directory added above.
    Director::getInstance().sceneGraph().setAssetResolver(
        [](std::string_view name) { return host::FileSystem::instance().fullPathForFilename(name); });
    const Ref<Sprite> sprite = Sprite::create("btn1.png");
    sprite->setPosition(400, 500);
    scene->addChild(*sprite);
    // A null ended callback is refused with an exception, and the refused call leaves no binding
    // behind that would stop the next one.
    EXPECT_THROW(sprite->setAsButton(
                     "btn", [] {}, nullptr),
                 std::invalid_argument);
    sprite->setAsButton(
        "btn", [&] { calls.push_back("began"); }, [&] { calls.push_back("ended"); }, "click.mp3");
    ASSERT_TRUE(getTouch(*sprite));
    frame();

    touch(TouchPhase::Began, 400, 500);
    // The content size tells which picture is showing: 48 x 24 is the pressed one, 40 x 20 the
    // normal one.
    EXPECT_EQ(sprite->getContentSize(), Size(48, 24));
    touch(TouchPhase::Ended, 400, 500);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_EQ(calls, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(effects(), std::vector<std::string>{"Sounds/click.mp3"});

    // A touch that ends outside is a cancel: the normal picture again and the ended callback, no sound.
    calls.clear();
    device.clear();
    touch(TouchPhase::Began, 400, 500);
    touch(TouchPhase::Ended, 10, 10);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_EQ(calls, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(effects().empty());

    // Clearing the touch state mid-press puts the normal picture back and releases.
    calls.clear();
    touch(TouchPhase::Began, 400, 500);
    sprite->clearTouchState();
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_EQ(calls, (std::vector<std::string>{"began", "ended"}));
    // The host still has this touch open after the clear, so it is ended here; the checks above
    // have already seen the release.
    touch(TouchPhase::Ended, 10, 10);
}

TEST_F(TouchTest, OptionsThatSwitchFeedbackAndSoundOff) {
    Ref<TouchRecord> quiet = noting();
    quiet->isScale = false;
    quiet->isAlpha = false;
    quiet->sound = "";
    setTouch(*button, quiet);
    touch(TouchPhase::Began, 200, 150);
    expectLook(1, 255);
    touch(TouchPhase::Ended, 200, 150);
    EXPECT_EQ(calls.back(), "ended");

    // Without onEnded a click plays nothing either; a sound of its own plays in place of the default.
    Ref<Node> other = Node::create();
    other->setContentSize(50, 50);
    scene->addChild(*other);
    Ref<TouchRecord> silent = TouchRecord::create();
    setTouch(*other, silent);
    Ref<Node> third = Node::create();
    third->setContentSize(50, 50);
    third->setPosition(400, 400);
    scene->addChild(*third);
    // The record comes back already bound, and the sound set on it afterwards is still the one the
    // click plays.
    Ref<TouchRecord> bell = setTouchEnded(*third, [](TouchRecord&, const Vec&) {});
    bell->sound = "bell.mp3";
    tap(20, 20);
    tap(420, 420);
    // The sounds are not cleared anywhere in this test, so the single entry also proves that the
    // clicks on button and on other played nothing.
    EXPECT_EQ(effects(), std::vector<std::string>{"Sounds/bell.mp3"});
}

TEST_F(TouchTest, ARefusedStartGoesToTheListenersBelow) {
    Ref<TouchRecord> below = setTouch(*button, noting("below "));
    Ref<Node> cover = Node::create();
    cover->setContentSize(540, 960);
    // The higher order puts the cover in front of the button, and its size takes in every point
    // tapped here, so it is asked first.
    scene->addChild(*cover, 10);
    Ref<TouchRecord> top = noting("top ");
    bool accept = true;
    top->onBegan = [&](TouchRecord&, const Vec&) {
        // Noted before the answer is given, so "top began" appears for a refused touch as well.
        // The flag is captured by reference and can change between taps without a new binding.
        calls.push_back("top began");
        return accept;
    };
    setTouch(*cover, top);
    tap(200, 150);
    accept = false;
    tap(200, 150);
    EXPECT_EQ(calls, (std::vector<std::string>{"top began", "top ended", "top began", "below began",
                                               "below ended"}));
    // canTouch refuses before onBegan.
    calls.clear();
    // accept is still false here, so the tap does get past the cover and it is this check that
    // stops it.
    below->canTouch = [](TouchRecord&, const Vec&) { return false; };
    tap(200, 150);
    EXPECT_EQ(calls, std::vector<std::string>{"top began"});
}

TEST_F(TouchTest, AnEmptyMaskSwallowsEveryTouchAndHiddenOrDisabledButtonsRefuse) {
    setTouch(*button, noting());
    Ref<Node> maskNode = Node::create();
    scene->addChild(*maskNode, 100);
    // The mask node is given no size, yet it takes touches at both (200, 150) and (5, 900): a mask
    // is not limited to a rectangle.
    Ref<TouchRecord> mask = setTouchForMask(*maskNode, TouchRecord::create());
    tap(200, 150);
    tap(5, 900);
    EXPECT_TRUE(calls.empty());
    // The mask has to go first, or it would swallow the taps below and the hidden and disabled
    // checks would prove nothing.
    removeEventListener(*maskNode, *mask);
    // The parent is hidden, not the button itself, so the visibility of ancestors counts too.
    parent->setVisible(false);
    tap(200, 150);
    parent->setVisible(true);
    getTouch(*button)->isEnabled = false;
    tap(200, 150);
    EXPECT_TRUE(calls.empty());
    getTouch(*button)->isEnabled = true;
    // The same tap now works, which shows that the earlier silence came from the switches and not
    // from a lost binding.
    tap(200, 150);
    EXPECT_EQ(calls, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TouchTest, TheSceneLockRefusesNewTouchesButNotOnesUnderWay) {
    setTouch(*button, noting("a "));
    Ref<Node> other = Node::create();
    other->setContentSize(50, 50);
    scene->addChild(*other);
    Ref<TouchRecord> free = noting("b ");
    free->isIgnoreLock = true;
    setTouch(*other, free);

    touch(TouchPhase::Began, 200, 150);
    // Locked after the touch began, so its move and end still arrive. The lock is a count: two
    // locks and one unlock leave 1, which is enough to refuse the next tap on the button.
    scene->lockTouch();
    scene->lockTouch();
    scene->unlockTouch();
    EXPECT_EQ(scene->m_lockTouch, 1);
    touch(TouchPhase::Moved, 210, 150);
    touch(TouchPhase::Ended, 210, 150);
    tap(200, 150);
    tap(20, 20);
    EXPECT_EQ(calls, (std::vector<std::string>{"a began", "a moved", "a ended", "b began", "b ended"}));

    // The count is not clamped: an unlock from 0 goes to -1, and a lock then only brings it back to 0.
    calls.clear();
    // The count comes in at 1 from above and goes 1, 0, -1, 0 through these three calls, so the
    // button takes touches again.
    scene->onUnlockTouch();
    scene->unlockTouch();
    scene->lockTouch();
    EXPECT_EQ(scene->m_lockTouch, 0);
    tap(200, 150);
    EXPECT_EQ(calls, (std::vector<std::string>{"a began", "a ended"}));
}

TEST_F(TouchTest, InAScrollingContainerADragBeyondFifteenUnitsIsACancel) {
    Ref<Container> list = Node::createAs<Container>();
    list->setContentSize(300, 300);
    list->setPosition(100, 100);
    scene->addChild(*list);
    Ref<Node> item = Node::create();
    item->setContentSize(100, 50);
    item->setPosition(10, 10);
    list->addChild(*item);
    Ref<TouchRecord> record = noting();
    record->isContainer = true;
    setTouch(*item, record);
    // The test sets only isContainer; following the node and letting touches through to the
    // container come with it once the record is bound.
    EXPECT_TRUE(record->isDynamic);
    EXPECT_FALSE(record->isSwallow.value());

    struct Case {
        bool scrolls;
        float moveX;
        const char* result;
    };
    // The limit itself is still a click: 15 units end normally and 16 cancel. With scrolling off
    // even 40 units make no drag.
    for (const Case& c : {Case{true, 15, "ended"}, Case{true, 16, "canceled"}, Case{false, 40, "ended"}}) {
        list->scrolls = c.scrolls;
        calls.clear();
        touch(TouchPhase::Began, 120, 120);
        touch(TouchPhase::Moved, 120 + c.moveX, 120);
        // The press look goes off at the move that turns it into a drag.
        EXPECT_EQ(item->getOpacity(), std::string(c.result) == "canceled" ? 255 : 200) << c.moveX;
        // The touch ends where it began, well inside the item, so a cancel can only come from the
        // drag found on the way.
        touch(TouchPhase::Ended, 120, 120);
        EXPECT_EQ(calls.back(), c.result) << c.moveX << " " << c.scrolls;
        EXPECT_EQ(calls[1], "moved");  // the callback runs after a drag is found too
    }

    // A start outside the container's box is refused, even on the item's rectangle.
    item->setPosition(-50, 10);
    calls.clear();
    tap(80, 120);
    EXPECT_TRUE(calls.empty());
}

TEST_F(TouchTest, ADynamicRecordFollowsItsNodeAStaticOneKeepsItsFirstRectangle) {
    Ref<TouchRecord> fixed = setTouch(*button, noting("fixed "));
    Ref<Node> mover = Node::create();
    mover->setContentSize(50, 50);
    scene->addChild(*mover);
    Ref<TouchRecord> follower = noting("dynamic ");
    follower->isDynamic = true;
    setTouch(*mover, follower);
    // Both nodes move only after binding. The button's new place on screen starts at 100 + 2 * 200
    // = 500, yet its record still answers at the old one.
    button->setPosition(200, 200);
    mover->setPosition(400, 0);
    tap(200, 150);  // the button's old place
    tap(420, 20);   // the mover's new place
    tap(20, 20);    // the mover's old place
    EXPECT_EQ(calls,
              (std::vector<std::string>{"fixed began", "fixed ended", "dynamic began", "dynamic ended"}));
}

TEST_F(TouchTest, AHostCancelEndsThePressAsACancel) {
    setTouch(*button, noting());
    Ref<Node> dragArea = Node::create();
    scene->addChild(*dragArea, -1);
    // Added without binding to a rectangle: the node is given no size, and the record still hears
    // a touch at (5, 5).
    Ref<TouchRecord> drag = addTouchListener(*dragArea, noting("drag "));
    drag->isSwallow = false;
    touch(TouchPhase::Began, 200, 150);
    touch(TouchPhase::Cancelled, 200, 150);
    expectLook(1, 255);
    // No "drag began" appears, because the button lies in front and swallowed the touch before the
    // listener below was asked.
    EXPECT_EQ(calls, (std::vector<std::string>{"began", "canceled"}));
    EXPECT_TRUE(effects().empty());

    // An unbound record hears the cancel through onCanceled.
    calls.clear();
    touch(TouchPhase::Began, 5, 5);
    touch(TouchPhase::Cancelled, 5, 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"drag began", "drag canceled"}));
}

TEST_F(TouchTest, BindingErrorsAndTheSizeNodeOfATinyNode) {
    setTouch(*button, noting());
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message and throws again, so that EXPECT_THROW can
                // check the type.
                setTouch(*button, TouchRecord::create());
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "could not set touch again");
                throw;
            }
        },
        std::runtime_error);

    Ref<Node> tiny = Node::create();
    tiny->setName("tiny");
    parent->setName("parent");
    scene->setName("root");
    parent->addChild(*tiny);
    try {
        setTouch(*tiny, TouchRecord::create());
        ADD_FAILURE() << "a tiny node without a size node binds";
    } catch (const std::runtime_error& e) {
        // The message is the path of node names from the refused node up to the root, which tells
        // which node in the tree needs a size.
        EXPECT_STREQ(e.what(), "tiny<-parent<-root");
    }
    // Its child "bg" gives the hit rectangle.
    Ref<Node> bg = Node::create();
    bg->setContentSize(20, 20);
    tiny->addChild(*bg, 0, "bg");
    // The refused attempt left nothing bound: the same node binds now that it has a child to take
    // its size from.
    Ref<TouchRecord> bound = setTouch(*tiny, noting("tiny "));
    EXPECT_EQ(bound->sizeNode.lock(), bg);
    EXPECT_EQ(bound->rect, bg->getBoundingBox());
}

TEST_F(TouchTest, OnPhonesASecondBindingAttachesAsWell) {
    usePlatform(Platform::Android);
    // The platform is switched before the first binding; without the switch a second setTouch on
    // one node throws, as the test above shows.
    Ref<TouchRecord> first = setTouch(*button, noting("first "));
    Ref<TouchRecord> second = setTouch(*button, noting("second "));
    second->isSwallow = false;
    second->setSwallowTouches(false);
    EXPECT_EQ(getTouch(*button), second);
    tap(200, 150);
    // The second record is attached and is the one getTouch returns, but the first is asked before
    // it and swallows the touch.
    EXPECT_EQ(calls, (std::vector<std::string>{"first began", "first ended"}));
}

TEST_F(TouchTest, TheListenerGoesWithItsNodeAndTheRecordKeepsItsScene) {
    Ref<TouchRecord> record = setTouch(*button, noting());
    EXPECT_TRUE(record->alive());
    EXPECT_EQ(record->m_scene.lock(), scene);
    EXPECT_EQ(getTouch(*button), record);
    // The fixture still holds the button, so it is leaving the scene, not being destroyed, that
    // ends the listener.
    button->removeFromParent();
    frame();
    tap(200, 150);
    EXPECT_FALSE(record->alive());
    EXPECT_EQ(getTouch(*button), nullptr);
    EXPECT_TRUE(calls.empty());

    // A listener that cannot be attached is logged and goes at once.
    Ref<TouchRecord> orphan = setTouchForMask(*button, TouchRecord::create());
    EXPECT_TRUE(loggedErrorContaining("the node is gone"));
    frame();
    EXPECT_FALSE(orphan->alive());
}

TEST_F(TouchTest, AButtonThatRemovesItselfInItsClickStillPlaysItsSound) {
    Ref<Node> doomed = Node::create();
    doomed->setContentSize(50, 50);
    scene->addChild(*doomed);
    // A weak pointer, so that watching the node does not keep it alive.
    std::weak_ptr<Node> watch = doomed;
    setTouchEnded(*doomed, [&](TouchRecord& t, const Vec&) {
        // Drops the scene's hold and then the test's own in the middle of the click, so the sound
        // that follows must not depend on either of them.
        t.node.lock()->removeFromParent();
        doomed.reset();
    });
    tap(20, 20);
    EXPECT_EQ(effects(), std::vector<std::string>{"Sounds/button.mp3"});
    frame();
    EXPECT_TRUE(watch.expired());
    tap(20, 20);
    // Still one sound in total: the second tap finds no listener where the node was.
    EXPECT_EQ(effects().size(), 1u);
}

TEST_F(TouchTest, MultiTouchAndMouseListenersGetTheirNotices) {
    std::vector<std::string> seen;
    Ref<TouchAllRecord> all = TouchAllRecord::create();
    all->onBegan = [&](TouchAllRecord&, const std::vector<TouchEntry>& t) {
        seen.push_back("all began " + std::to_string(t.size()) + " " +
                       std::to_string(static_cast<int>(t[0].x)));
    };
    all->onMoved = [&](TouchAllRecord&, const std::vector<TouchEntry>& t) {
        seen.push_back("all moved " + std::to_string(static_cast<int>(t[0].deltaX)));
    };
    addEventListener(*scene, *TouchAllListener::create(all));
    Ref<MouseListener> mouse = MouseListener::create();
    mouse->onDown = [&](MouseListener& m) {
        seen.push_back("down " + std::to_string(static_cast<int>(m.deltaX)));
    };
    mouse->onMove = [&](MouseListener& m) {
        seen.push_back("move " + std::to_string(static_cast<int>(m.deltaX)));
    };
    mouse->onScroll = [&](MouseListener& m) {
        seen.push_back("scroll " + std::to_string(static_cast<int>(m.scrollY)));
    };
    addEventListener(*scene, *mouse);
    // One host touch reaches both listeners, the multi-touch one first. The move from 10 to 14
    // then gives each of them a delta of 4.
    touch(TouchPhase::Began, 10, 10);
    touch(TouchPhase::Moved, 14, 10);
    // The scroll is only queued here; the frame that follows delivers it.
    backend.queueScroll(0, 2);
    frame();
    touch(TouchPhase::Ended, 14, 10);  // no onUp: nothing
    EXPECT_EQ(seen,
              (std::vector<std::string>{"all began 1 10", "down 0", "all moved 4", "move 4", "scroll 2"}));
    // Operations are picked by name, and an unknown name is logged instead of being dropped in
    // silence.
    mouse->notice("onWheel", 0, 0, 0, 0, 0);
    EXPECT_TRUE(loggedErrorContaining("no mouse operation \"onWheel\""));
}

}  // namespace
}  // namespace cm

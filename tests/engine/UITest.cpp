/*
 * Drives the widget wrappers against a live host scene graph: a test makes a wrapper, provokes its
 * host widget by a tap, a key, a frame or a direct call, and reads the state back from either
 * side. Tests that need touches add the widget to the running scene and call frame() before they
 * ask for its bounding box. Host events travel by handle through routeWidgetEvent to the listener
 * set on the wrapper. The swipe tests share one PageView and a growing event list. The video tests
 * share a player that takes over the game while on screen and gives it back at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/SceneFixture.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UI.h"
#include "engine/VideoPlayer.h"
#include "host/FileSystem.h"
#include "host/Widget.h"

namespace cm {
namespace {

using host::TouchPhase;

// A scene that notes the video player's pause and resume of its game.
struct GameScene : test::ProbeScene {
    static constexpr std::string_view kModuleName = "GameScene";
    void pauseGame() override { calls.push_back("pauseGame"); }
    void resumeGame() override { calls.push_back("resumeGame"); }
    std::vector<std::string> calls;
};

struct UITest : test::SceneFixture {
    Ref<GameScene> scene;

    void SetUp() override {
        SceneFixture::SetUp();
        // The factory keeps what it builds in `scene`, so the tests hold the very node that the
        // manager runs. Until the manager has called it, `scene` is null.
        manager().registerScene("Game", [this](const SceneArgs&) -> Ref<SceneNode> {
            scene = SceneNode::create<GameScene>();
            return scene;
        });
        manager().runWithSceneName("Game");
        frame();
    }
    host::SceneGraph& graph() { return Director::getInstance().sceneGraph(); }
    // Counts the calls rather than asking whether there was one, so a second pause or resume fails
    // a test just as a missing one does.
    int deviceCalls(std::string_view op) const { return static_cast<int>(device.callsNamed(op).size()); }
};

TEST_F(UITest, TheRouterHandsEachEventToTheListenerOfItsWrapperAndDropsTheRest) {
    Ref<CheckBox> heard = CheckBox::create("a.png", "b.png", "", "", "");
    Ref<CheckBox> silent = CheckBox::create("a.png", "b.png", "", "", "");
    std::vector<std::pair<Node*, int>> events;
    // The listener is handed the wrapper itself, which lets the checks below compare it by address
    // with `heard`.
    heard->addEventListener([&](Node& object, int type) { events.emplace_back(&object, type); });
    heard->nativeAs<host::CheckBoxWidget>()->toggle();
    heard->nativeAs<host::CheckBoxWidget>()->toggle();
    // The host widget is set to report although its wrapper has no callback. The toggle that
    // follows therefore changes the box but must add nothing to `events`.
    silent->nativeAs<host::CheckBoxWidget>()->addEventListener();
    silent->nativeAs<host::CheckBoxWidget>()->toggle();
    // A handle that has no wrapper.
    routeWidgetEvent(graph().create<host::Widget>().handle(), 3);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_pair(static_cast<Node*>(heard.get()), 0));
    // A new box is unselected, so the first toggle selects it and gives 0, and the second clears
    // it and gives 1.
    EXPECT_EQ(events[1], std::make_pair(static_cast<Node*>(heard.get()), 1));
    EXPECT_TRUE(silent->isSelected());
}

TEST_F(UITest, ATapOnACheckBoxFlipsItAndATapBesideItDoesNot) {
    Ref<CheckBox> box = CheckBox::create("a.png", "b.png", "", "", "");
    box->setContentSize(40, 40);
    box->setPosition(100, 100);
    scene->addChild(*box);
    frame();
    std::vector<int> events;
    box->addEventListener([&](Node&, int type) { events.push_back(type); });
    const Rect r = box->getBoundingBox();
    tap(static_cast<float>(r.x + 5), static_cast<float>(r.y + 5));
    // Five units left of the left edge, at the same height as the tap before. If this one counted
    // too, the box would be unselected again and a second event noted.
    tap(static_cast<float>(r.x - 5), static_cast<float>(r.y + 5));
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(events, std::vector<int>{host::widget_event::kCheckBoxSelected});
    // Read as a Node the box is still the widget that holds the state.
    Node& asNode = *box;
    // Called through the base type, setSelected must still change the state that isSelected()
    // reads, and must do so without an error about `selected` in the log.
    asNode.setSelected(false);
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(loggedErrorContaining("selected"));
}

TEST_F(UITest, LayoutChildrenOfTheWidgetKindsGetTheirClasses) {
    // These widgets are made on the host side and have no wrapper yet, so castNode has to choose
    // the class from the widget's kind. A plain Node would turn the casts below into null.
    host::SceneGraph& g = graph();
    EXPECT_NE(std::dynamic_pointer_cast<Text>(Node::castNode(g.create<host::TextWidget>().handle())),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<PageView>(Node::castNode(g.create<host::PageViewWidget>().handle())),
              nullptr);
    EXPECT_NE(
        std::dynamic_pointer_cast<VideoPlayer>(Node::castNode(g.create<host::VideoWidget>("v.mp4").handle())),
        nullptr);
}

TEST_F(UITest, TextsTakeAnyValueAsTextAndTheEditBoxReadsNumbersBack) {
    Ref<EditBox> box = EditBox::create(200, 40, "");
    struct Case {
        Value in;
        std::string text;
        // What getString() gives back: a number when the text reads as one, otherwise the text
        // itself.
        Value read;
    };
    // The type that went in is not remembered. The string "12" comes back as the number 12.0, and
    // the bool becomes the word "true" and stays text. 42.0 is written without a decimal part.
    const Case cases[] = {{Value(42.0), "42", Value(42.0)},
                          {Value(3.5), "3.5", Value(3.5)},
                          {Value("12"), "12", Value(12.0)},
                          {Value("abc"), "abc", Value("abc")},
                          {Value(true), "true", Value("true")}};
    for (const Case& c : cases) {
        // One box serves all the cases, so setString must also replace what the case before left
        // in it.
        box->setString(c.in);
        EXPECT_EQ(box->getText(), c.text);
        EXPECT_EQ(box->getString(), c.read) << c.text;
    }
    Ref<Text> text =
        std::dynamic_pointer_cast<Text>(Node::castNode(graph().create<host::TextWidget>().handle()));
    text->setString(Value(7.0));
    // A Text does not convert on reading: 7.0 goes in and the string "7" comes out, where an
    // EditBox would give a number.
    EXPECT_EQ(text->getString(), "7");
}

TEST_F(UITest, ATappedEditBoxTakesTypedTextUntilReturnOrATouchElsewhere) {
    Ref<EditBox> box = EditBox::create(200, 40, "");
    box->setPosition(100, 300);
    scene->addChild(*box);
    frame();
    std::vector<int> events;
    box->setEventListener([&](Node&, int type) { events.push_back(type); });
    auto* h = box->nativeAs<host::EditBoxWidget>();
    const Rect r = box->getBoundingBox();
    // Ten units inside the corner of the 200 x 40 box, so a tap here hits it and one 100 higher
    // misses it.
    const auto x = static_cast<float>(r.x + 10), y = static_cast<float>(r.y + 10);
    using namespace host::widget_event;

    // Nothing is taken before a tap.
    backend.queueText("x");
    frame();
    EXPECT_EQ(box->getText(), "");
    tap(x, y);
    EXPECT_TRUE(h->isEditing());
    EXPECT_TRUE(backend.textInputActive());
    backend.queueText("4");
    backend.queueText("2");
    backend.queueText("\u00e9");
    frame();
    EXPECT_EQ(box->getText(), "42\u00e9");
    // Backspace takes the whole last letter.
    backend.queueKeyTap("BACKSPACE");
    frame();
    // The accented letter takes two bytes in UTF-8. Removing only one of them would leave a broken
    // letter behind "42", and the text would no longer read as a number.
    EXPECT_EQ(box->getString(), Value(42.0));
    // Typing and deleting must not fit the box to its text.
    EXPECT_EQ(box->getContentSize(), Size(200, 40));
    backend.queueKeyTap("RETURN");
    frame();
    EXPECT_FALSE(h->isEditing());
    EXPECT_FALSE(backend.textInputActive());
    // Three letters and one backspace make four changes, even though the letters were all taken
    // within one frame. Return first ends the editing and then reports itself.
    EXPECT_EQ(events, (std::vector<int>{kEditBoxBegan, kEditBoxChanged, kEditBoxChanged, kEditBoxChanged,
                                        kEditBoxChanged, kEditBoxEnded, kEditBoxReturn}));

    // A touch elsewhere ends the editing, and so does leaving the scene.
    tap(x, y);
    tap(x, y + 100);
    EXPECT_FALSE(h->isEditing());
    tap(x, y);
    box->removeFromParent(false);
    EXPECT_FALSE(backend.textInputActive());
    // Seven events came from the first round. The touch elsewhere adds a begin and an end, and so
    // does the removal from the scene: 7 + 2 + 2 = 11. Neither way out reports a return.
    EXPECT_EQ(events.size(), 11u);
    EXPECT_EQ(events.back(), kEditBoxEnded);
}

TEST_F(UITest, PicturesAreFramesWhenTheAtlasHoldsTheNameAndFilesOtherwise) {
    // An empty frame will do, since the choice between frame and file depends on the name being in
    // this map.
    SpriteFrameCache::getInstance().m_frames["icon.png"] = std::make_shared<host::SpriteFrame>();
    Ref<ImageView> image = ImageView::create("start.png");
    // The texture type is 0 for a picture file and 1 for a frame of the atlas.
    EXPECT_EQ(image->nativeAs<host::ImageWidget>()->textureType(), 0);
    image->setImage("icon.png");
    EXPECT_EQ(image->nativeAs<host::ImageWidget>()->textureType(), 1);
    image->setImage("other.png");
    // The choice is made anew at each setImage, so a name outside the atlas takes the widget back
    // from 1 to 0.
    EXPECT_EQ(image->nativeAs<host::ImageWidget>()->textureType(), 0);

    Ref<Layout> panel = Layout::create();
    panel->setBackGroundImage("icon.png");
    // A Layout does not look the name up by itself. The same atlas name counts as a file until the
    // caller passes 1.
    EXPECT_EQ(panel->nativeAs<host::LayoutWidget>()->textureType(), 0);
    panel->setBackGroundImage("icon.png", 1);
    EXPECT_EQ(panel->nativeAs<host::LayoutWidget>()->textureType(), 1);
    // Drops the made-up frame together with the cache, so that no later test finds `icon.png`
    // there.
    SpriteFrameCache::destroyInstance();
}

TEST_F(UITest, PagesAreWrappedAsLayoutNodesAndTheCurrentPageIsTheHosts) {
    Ref<PageView> pages = PageView::create();
    pages->setContentSize(100, 100);
    for (int i = 0; i < 3; ++i) {
        Ref<Node> page = Node::create();
        page->setName("page" + std::to_string(i));
        pages->addPage(*page);
    }
    EXPECT_EQ(pages->getPageCount(), 3);
    // The pages went in as plain nodes. Their names have to survive the wrapping, and index 1 is
    // the second page.
    EXPECT_EQ(pages->getPage(1)->getName(), "page1");
    EXPECT_EQ(pages->getPages().size(), 3u);
    int turns = 0;
    pages->addEventListener([&](Node&, int) { ++turns; });
    pages->scrollToPage(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    // The jump from page 0 to page 2 is reported as one turn, not one for each page passed.
    EXPECT_EQ(turns, 1);
    pages->setCurrentPageIndex(0);
    // Setting the index directly moves the pages without telling the listener, unlike
    // scrollToPage.
    EXPECT_EQ(turns, 1);
    pages->removeAllPages();
    EXPECT_EQ(pages->getPageCount(), 0);
}

// Three pages in a view 200 wide, so they rest at offsets 0, -200 and -400. Swipes start at `x`,
// `y`, inside the view. `events` is not cleared between swipes, so expected counts are running
// totals.
struct PageSwipeTest : UITest {
    Ref<PageView> pages;
    std::vector<int> events;
    float x = 0, y = 0;

    void SetUp() override {
        UITest::SetUp();
        pages = PageView::create();
        pages->setContentSize(200, 100);
        pages->setPosition(100, 100);
        for (int i = 0; i < 3; ++i) {
            pages->addPage(*Layout::create());
        }
        scene->addChild(*pages);
        frame();
        pages->addEventListener([this](Node&, int type) { events.push_back(type); });
        const Rect r = pages->getBoundingBox();
        x = static_cast<float>(r.x + 150);
        y = static_cast<float>(r.y + 50);
    }
    host::PageViewWidget& view() { return *pages->nativeAs<host::PageViewWidget>(); }
    // Drags by dx in two moves; the pages' offset just before the finger lifts.
    float swipe(float dx) {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Moved, x + dx / 2, y);
        touch(TouchPhase::Moved, x + dx, y);
        // Read before the finger lifts, because Ended starts the snap that carries the pages away
        // from this offset.
        const float held = view().pagesOffset();
        touch(TouchPhase::Ended, x + dx, y);
        return held;
    }
};

TEST_F(PageSwipeTest, ASwipePastAQuarterPageTurnsOnePageAndTheSnapSettlesOnIt) {
    struct Case {
        float dx;
        float heldOffset;  // where the finger held the pages
        int page;
        // The total since the test began, not the events of this swipe alone.
        size_t events;
    };
    // Each case starts where the one before settled, so their order matters. A quarter of a page
    // is 50: a drag of 40 falls short and one of 60 is enough. The third starts at -200 and would
    // reach -500, which is 100 past the last page's -400; half of that gives -450. The last starts
    // at -200, and its 20 is again too short to leave page 1.
    const Case cases[] = {
        {-40, -40, 0, 0},    // short of the threshold: back to the first page
        {-60, -60, 1, 1},    // past it: the next page
        {-300, -450, 2, 2},  // one page a swipe, however far; past the last page at half the distance
        {-100, -450, 2, 2},  // nothing after the last page
        {80, -320, 1, 3},    // back a page
        {20, -180, 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(swipe(c.dx), c.heldOffset) << c.dx;
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page) << c.dx;
        EXPECT_EQ(events.size(), c.events) << c.dx;
        // The snap runs even when the page stays the same, since the pages still have to return
        // from where the finger held them.
        EXPECT_TRUE(view().isSnapping());
        // Enough frames for the snap to finish; the next swipe counts on pages at rest.
        frames(20);
        EXPECT_FALSE(view().isSnapping());
        EXPECT_FLOAT_EQ(view().pagesOffset(), -200.0f * static_cast<float>(c.page)) << c.dx;
    }
    for (int type : events) {
        EXPECT_EQ(type, host::widget_event::kPageTurning);
    }
}

TEST_F(PageSwipeTest, ScrollToPageSnapsAndATouchOffTheViewOrWithTouchesOffMovesNothing) {
    pages->scrollToPage(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_EQ(events.size(), 1u);
    frame();
    // One frame later the pages are between 0 and -400: the index changes at once, while the
    // movement is spread over frames.
    EXPECT_LT(view().pagesOffset(), 0);
    EXPECT_GT(view().pagesOffset(), -400);
    frames(20);
    EXPECT_FLOAT_EQ(view().pagesOffset(), -400);
    pages->scrollToPage(2);
    // Scrolling to the page already shown is no turn and sends no event.
    EXPECT_EQ(events.size(), 1u);

    pages->setTouchEnabled(false);
    // Had the drag been taken, the pages would be held at -300 instead of at their resting place.
    EXPECT_FLOAT_EQ(swipe(100), -400);
    pages->setTouchEnabled(true);
    y += 200;  // above the view
    EXPECT_FLOAT_EQ(swipe(100), -400);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_EQ(events.size(), 1u);
}

// A scene with a visible and a hidden child, and a player of the build's generated clip (1 s, found
// through the search paths) in it.
struct VideoTest : UITest {
    Ref<Node> shown, hidden;
    Ref<VideoPlayer> player;
    int finished = 0;
    // Filled when the fixture is constructed, before SetUp adds the clip's folder, so TearDown can
    // put back the shared search paths as they were.
    std::vector<std::string> savedPaths = host::FileSystem::instance().searchPaths();

    void SetUp() override {
        UITest::SetUp();
        host::FileSystem::instance().addSearchPath(CM_CLIP_DIR, true);
        shown = Node::create();
        hidden = Node::create();
        // Hidden before the player comes, so the tests can tell a child that the player hid from
        // one that must stay hidden afterwards.
        hidden->setVisible(false);
        scene->addChild(*shown);
        scene->addChild(*hidden);
        player = makePlayer("colors.mp4");
        // Started before the player enters the scene, so that its entry has music to pause.
        Audio::getInstance().playBackground("bgm.mp3");
        scene->addChild(*player);
        frame();
    }
    Ref<VideoPlayer> makePlayer(const std::string& file) {
        Ref<VideoPlayer> next = VideoPlayer::create(file);
        next->setFinishListener([this](VideoPlayer& p) {
            ++finished;
            // The scene is back before the listener hears the end.
            EXPECT_TRUE(shown->isVisible());
            EXPECT_FALSE(p.alive());
            EXPECT_EQ(scene->calls.back(), "resumeGame");
        });
        return next;
    }
    // Off the scene before the engine stops: its exit would reach an audio service made anew.
    void TearDown() override {
        // In the tests where the player reaches its end it has already left the scene, and there
        // is nothing to remove.
        if (player->alive()) {
            player->removeFromParent();
        }
        UITest::TearDown();
        host::FileSystem::instance().setSearchPaths(savedPaths);
    }
};

TEST_F(VideoTest, WhileOnScreenTheGameIsPausedTheSceneHiddenAndTheAudioPaused) {
    EXPECT_EQ(scene->calls, std::vector<std::string>{"pauseGame"});
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(deviceCalls("pauseMusic"), 1);
    // The list holds the children that were hidden beforehand. When the player goes, they are the
    // ones it must not show again.
    EXPECT_EQ(player->m_hideNodeList, std::vector<Ref<Node>>{hidden});
}

TEST_F(VideoTest, TheClipPlaysToItsEndThenThePlayerLeavesAndTellsTheListenerOnce) {
    ASSERT_TRUE(player->play());
    // The clip lasts 1 s. It must still be running after 55 frames and be over after 65, which
    // brackets the end without tying it to an exact frame.
    frames(55);
    EXPECT_EQ(finished, 0);
    EXPECT_NE(player->nativeAs<host::VideoWidget>()->picture(), nullptr);
    frames(10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"pauseGame", "resumeGame"}));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(deviceCalls("resumeMusic"), 1);
    // As long again as the clip, to show that the end is not reported a second time.
    frames(60);
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoTest, AFileThatCannotBePlayedIsLoggedAndEndsAtTheNextFrameGivingTheGameBack) {
    player->removeFromParent();
    // Leaves only the calls caused by the missing file. `finished` needs no reset, because taking
    // a player off by hand does not call its listener: the count below is 1, not 2.
    scene->calls.clear();
    player = makePlayer("Video/missing.mp4");
    scene->addChild(*player);
    // The failure is returned at once, but the listener is told only in the frames that follow, as
    // after a clip that played.
    EXPECT_FALSE(player->play());
    EXPECT_TRUE(loggedErrorContaining("video \"Video/missing.mp4\" cannot be played"));
    frames(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"pauseGame", "resumeGame"}));
}

TEST_F(VideoTest, PausedThroughANodeTheVideoItselfPausesAndResumes) {
    ASSERT_TRUE(player->play());
    const host::VideoWidget& video = *player->nativeAs<host::VideoWidget>();
    Node& asNode = *player;
    EXPECT_TRUE(asNode.pause());
    EXPECT_FALSE(video.isPlaying());
    EXPECT_TRUE(asNode.resume());
    EXPECT_TRUE(video.isPlaying());
}

TEST_F(VideoTest, TwoCompletionEventsMakeOneRemovalAndOneCall) {
    routeWidgetEvent(player->handle(), 3);
    // Sent before any frame has run, so the end asked for by the first event is still pending.
    // Neither this one nor the event after it may add a second removal.
    routeWidgetEvent(player->handle(), 3);
    routeWidgetEvent(player->handle(), 1);
    frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"pauseGame", "resumeGame"}));
}

TEST_F(VideoTest, TheSkipButtonIsMadeOnceAndATapOnItEndsThePlayerBeforeTheVideo) {
    // Hiding a button that was never made must not make one.
    player->showSkipButton(false);
    EXPECT_EQ(player->m_skipButton, nullptr);
    player->play();
    player->showSkipButton(true);
    const Ref<Sprite> button = player->m_skipButton;
    player->showSkipButton(true);
    // The second call has to reuse the sprite; a new one would also raise the child count checked
    // next.
    EXPECT_EQ(player->m_skipButton, button);
    EXPECT_EQ(player->getChildrenCount(), 1);
    const Rect box = button->getBoundingBox();
    tap(static_cast<float>(box.x + box.width / 2), static_cast<float>(box.y + box.height / 2));
    EXPECT_EQ(finished, 1);
    // The tap on the button plays no sound effect.
    EXPECT_TRUE(effects().empty());
    // Runs past the point where the clip would have ended, to show that a skipped video does not
    // report its end as well.
    frames(65);
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoTest, ThePlayerSwallowsEveryTouchWhileOnScreen) {
    int began = 0;
    Ref<TouchRecord> under = TouchRecord::create();
    // The listener belongs to a scene child beneath the player, so it would count a touch that the
    // player let through.
    under->onBegan = [&](TouchRecord&, const Vec&) { ++began; };
    addTouchListener(*shown, under);
    tap(100, 100);
    EXPECT_EQ(began, 0);
}

}  // namespace
}  // namespace cm

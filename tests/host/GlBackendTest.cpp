// Headless drawing through the `gl` backend (SDL's offscreen video driver with Mesa's software GL).

#include "host/GlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/Label.h"
#include "host/Scale9Sprite.h"
#include "host/Scene.h"
#include "host/ShaderProgram.h"
#include "host/Sprite.h"
#include "support/HostFixture.h"
#include "support/ImageCompare.h"
#include "support/SourceDir.h"

namespace cm::host {
namespace {

using cm::testing::Image;

// The trailing slash lets callers append a bare file name.
std::string goldenDir() {
    return test::sourcePath("tests/host/golden/");
}

// A 64 x 64 atlas: "red" and "green" squares, "half" (left half green, right half clear), "arrow" (a 32 x 16
// picture, red left and blue right, kept rotated), "box" (a white frame round a yellow middle).
std::shared_ptr<Texture> makeAtlas(SpriteFrameCache& frames) {
    // Zero bytes are clear black, so whatever is not filled below stays transparent, including the
    // right half of "half".
    std::vector<uint8_t> px(64 * 64 * 4, 0);
    // Writes a solid rectangle, row by row from the top. The colour is packed as 0xRRGGBBAA:
    // 0x00FF00FF becomes the bytes 0, 255, 0, 255. The rectangle must lie within the 64 x 64
    // pixels, as nothing is clipped.
    auto fill = [&](int x0, int y0, int w, int h, uint32_t rgba) {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                uint8_t* p = &px[(y * 64 + x) * 4];
                p[0] = static_cast<uint8_t>(rgba >> 24);
                p[1] = static_cast<uint8_t>(rgba >> 16);
                p[2] = static_cast<uint8_t>(rgba >> 8);
                p[3] = static_cast<uint8_t>(rgba);
            }
        }
    };
    fill(0, 0, 16, 16, 0xFF0000FF);
    fill(16, 0, 16, 16, 0x00FF00FF);
    fill(16, 16, 8, 16, 0x00FF00FF);
    fill(32, 0, 16, 16, 0xFF0000FF);  // the rotated picture's left half lies on top
    // The turned picture fills 16 x 32 texture pixels, so its right half lies below the left one.
    fill(32, 16, 16, 16, 0x0000FFFF);
    fill(0, 32, 24, 24, 0xFFFFFFFF);
    // Yellow starts 8 pixels inside the 24 x 24 white square, leaving the 8-pixel border that the
    // nine-slice test relies on.
    fill(8, 40, 8, 8, 0xFFFF00FF);
    auto atlas = std::make_shared<Texture>(64, 64, std::move(px), "atlas.png");
    frames.addSpriteFrame("red", {atlas, {0, 0, 16, 16}, false, {}, {16, 16}}, "atlas");
    frames.addSpriteFrame("green", {atlas, {16, 0, 16, 16}, false, {}, {16, 16}}, "atlas");
    frames.addSpriteFrame("half", {atlas, {16, 16, 16, 16}, false, {}, {16, 16}}, "atlas");
    // The rectangle carries the upright size, 32 x 16, although the texture holds the picture as
    // 16 x 32; the true flag marks the turn.
    frames.addSpriteFrame("arrow", {atlas, {32, 0, 32, 16}, true, {}, {32, 16}}, "atlas");
    frames.addSpriteFrame("box", {atlas, {0, 32, 24, 24}, false, {}, {24, 24}}, "atlas");
    return atlas;
}

// Gives each test a backend of its own, a running scene and the small atlas. Tests add nodes to
// the scene, call render, then read the picture back through frame().
struct GlBackendTest : testing::HostFixture {
    std::unique_ptr<GlBackend> backend;
    std::shared_ptr<Texture> atlas;
    Scene* scene = nullptr;

    void SetUp() override {
        // Has to come before the backend is made, because SDL picks its video driver when video
        // starts. The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        backend = std::make_unique<GlBackend>(graph);
        atlas = makeAtlas(graph.spriteFrames());
        scene = &graph.create<Scene>();
        graph.runWithScene(*scene);
        backend->setClearColor({0, 0, 0, 255});
    }
    void TearDown() override {
        backend.reset();
        // Tests that took no screenshot have no file here; remove then just returns false.
        std::filesystem::remove(shot());
    }

    // Adds a sprite at a design position, under the scene when no parent is given. The reference
    // lets a test go on to flip, turn or blend it.
    Sprite& sprite(const std::string& frame, Vec2 at, float scale = 1, Node* parent = nullptr) {
        Sprite& s = graph.createSpriteWithFrameName(frame);
        s.setPosition(at);
        s.setScale(scale);
        (parent ? *parent : static_cast<Node&>(*scene)).addChild(s);
        return s;
    }

    // Takes the picture by way of a PNG file, so saving and loading are covered as well. It does
    // not render: callers get the last frame drawn. If loading fails, the test is marked as failed
    // and a default Image is returned.
    Image frame() {
        Image image;
        EXPECT_TRUE(backend->saveScreenshot(shot()));
        auto loaded = cm::testing::loadPng(shot());
        EXPECT_TRUE(loaded) << "cannot read " << shot() << ": " << SDL_GetError();
        return loaded ? *loaded : image;
    }
    // One file per test process: ctest runs tests side by side.
    static std::string shot() {
        return (std::filesystem::temp_directory_path() /
                ("cm_host_shot_" + std::to_string(getpid()) + ".png"))
            .string();
    }
};

// The colour at a design point (y up) of a 540 x 960 frame.
std::vector<int> colourAt(const Image& image, int x, int y) {
    // Image rows run from the top while design y runs up: in a frame 960 high, y 800 is row 960 -
    // 1 - 800 = 159. The alpha byte is left out.
    const uint8_t* p = image.at(x, image.height - 1 - y);
    return {p[0], p[1], p[2]};
}

// Has the same type as colourAt's result, so the two compare directly and a mismatch prints all
// three channels.
std::vector<int> rgb(int r, int g, int b) {
    return {r, g, b};
}

TEST_F(GlBackendTest, HeadlessFrameShowsTheSceneAndMatchesItsReference) {
    Sprite& background = graph.create<Sprite>();
    background.setTexture(Texture::solid(1, 1, 0x283C50FF));
    background.setAnchorPoint({0, 0});
    // One pixel stretched over the whole 540 x 960 frame. Its colour, 40, 60, 80, is what shows
    // wherever a picture is clear.
    background.setScale(540, 960);
    scene->addChild(background, -10);

    sprite("red", {100, 800}, 4);
    // Four times 32 x 16 is 128 x 64, so the picture spans x 236 to 364 and its halves are centred
    // at 268 and 332, where the colours are read.
    sprite("arrow", {300, 800}, 4);
    sprite("half", {100, 600}, 4).setFlippedX(true);
    Scale9Sprite& box = graph.create<Scale9Sprite>();
    // The inner rectangle starts at 8, 8 and is 8 x 8, so all four borders are 8 wide and only the
    // yellow part stretches.
    box.setSpriteFrame(graph.spriteFrames().find("box"), {8, 8, 8, 8});
    box.setContentSize({200, 100});
    box.setPosition({300, 600});
    scene->addChild(box);

    Node& faded = graph.create<Node>();
    faded.setOpacity(128);
    faded.setCascadeOpacityEnabled(true);
    scene->addChild(faded);
    sprite("red", {100, 400}, 4, &faded);
    sprite("green", {400, 200}, 4).setRotation(45);

    Label& text = graph.create<Label>();
    text.setFont(std::string(Label::kNormalFont), 40);
    text.setString("金币 Gold 123");
    text.enableOutline({0, 0, 0, 255}, 2);
    text.setPosition({300, 400});
    scene->addChild(text);
    // Without the real font the reference comparison below would say nothing about text, so the
    // test stops here.
    ASSERT_FALSE(text.showsPlaceholder());

    backend->render();
    const Image image = frame();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);

    EXPECT_EQ(colourAt(image, 100, 800), rgb(255, 0, 0));
    // The rotated frame shows upright: red on its left, blue on its right.
    EXPECT_EQ(colourAt(image, 300 - 32, 800), rgb(255, 0, 0));
    EXPECT_EQ(colourAt(image, 300 + 32, 800), rgb(0, 0, 255));
    // Mirrored: the green half is on the right now.
    EXPECT_EQ(colourAt(image, 100 + 16, 600), rgb(0, 255, 0));
    EXPECT_EQ(colourAt(image, 100 - 16, 600), rgb(40, 60, 80));
    // The nine-slice keeps its 8-unit border and stretches its middle.
    EXPECT_EQ(colourAt(image, 300 - 96, 600), rgb(255, 255, 255));
    // The box spans x 200 to 400: 204 lies in its left border and 220 already in the stretched
    // middle. Upwards it ends at 650, so y 646 is in the top border.
    EXPECT_EQ(colourAt(image, 300 - 80, 600), rgb(255, 255, 0));
    EXPECT_EQ(colourAt(image, 300, 600 + 46), rgb(255, 255, 255));
    // Half opacity through the cascading parent.
    const auto blended = colourAt(image, 100, 400);
    // Red 255 at about half opacity over the background's 40 gives about 147, and blue 0 over 80
    // gives 40. The tolerance of 3 covers rounding, as 128 of 255 is not exactly half.
    EXPECT_NEAR(blended[0], (255 + 40) / 2, 3);
    EXPECT_NEAR(blended[2], 80 / 2, 3);
    // The centre stays in place under the rotation; the turned edges are left to the reference
    // picture.
    EXPECT_EQ(colourAt(image, 400, 200), rgb(0, 255, 0));

    EXPECT_TRUE(cm::testing::matchesGolden(image, goldenDir() + "scene.png", 24, 0.003));
    EXPECT_TRUE(errors.empty());
}

TEST_F(GlBackendTest, MissingPicturesDrawThePlaceholderAndLogTheirNames) {
    Sprite& missing = graph.createSpriteWithFile("Nowhere/none.png");
    missing.setPosition({270, 480});
    missing.setScale(8);
    scene->addChild(missing);
    Sprite& unknown = graph.createSpriteWithFrameName("no_such_frame.png");
    unknown.setPosition({100, 100});
    scene->addChild(unknown);
    Label& bad = graph.create<Label>();
    bad.setFont("Fonts/Missing.ttf", 24);
    bad.setString("abc");
    scene->addChild(bad);

    // Missing pictures and fonts must not stop the frame, so all three broken nodes are rendered
    // together.
    backend->render();
    const Image image = frame();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    EXPECT_TRUE(missing.showsPlaceholder());
    EXPECT_TRUE(unknown.showsPlaceholder());
    EXPECT_TRUE(bad.showsPlaceholder());
    // The placeholder label still takes up room instead of collapsing to nothing.
    EXPECT_GT(bad.contentSize().width, 0);
    // The checker's magenta square at its upper-left corner, a black one beside it.
    EXPECT_EQ(colourAt(image, 270 - 64 + 8, 480 + 64 - 8), rgb(255, 0, 255));
    // At scale 8 the placeholder reaches 64 units from its centre on each side. The first point is
    // 8 units inside the corner, and this one 32 units further right, in the next square.
    EXPECT_EQ(colourAt(image, 270 - 64 + 8 + 32, 480 + 64 - 8), rgb(0, 0, 0));
    EXPECT_TRUE(loggedErrorContaining("Nowhere/none.png"));
    EXPECT_TRUE(loggedErrorContaining("no_such_frame.png"));
    EXPECT_TRUE(loggedErrorContaining("Fonts/Missing.ttf"));
}

TEST_F(GlBackendTest, SpritesOfOneAtlasCostOneDrawCall) {
    for (int i = 0; i < 2000; ++i) {
        // Alternating frames show that a change of frame alone does not split a draw call, as both
        // come from one texture.
        sprite(i % 2 ? "red" : "green", {static_cast<float>(i % 540), static_cast<float>(i / 2)});
    }
    backend->render();
    EXPECT_EQ(backend->lastDrawCalls(), 1);

    // Another texture in the middle of drawing order splits the run; an additive sprite does as well.
    Sprite& other = graph.create<Sprite>();
    other.setTexture(Texture::solid(2, 2, 0xFFFFFFFF));
    scene->addChild(other);
    sprite("red", {10, 10}).setBlendFunc({0x0302, 1});
    sprite("red", {20, 10});
    backend->render();
    // The 2000 sprites, the other texture, the additive sprite and the last normal one make four
    // runs. The last cannot join the first, since that would change the drawing order.
    EXPECT_EQ(backend->lastDrawCalls(), 4);
}

TEST_F(GlBackendTest, AStillWindowIsDrawnAgainOnlyWhenItsPictureChanges) {
    Sprite& red = sprite("red", {100, 100}, 2);
    backend->render();
    backend->render();
    // Headless, every frame is drawn, as tests and --frames runs expect.
    EXPECT_EQ(backend->framesDrawn(), 2);

    // From here a render may leave the last frame standing, so framesDrawn tells whether it really
    // drew.
    backend->setSkipUnchangedFrames(true);
    auto draws = [&](const std::function<void()>& change) {
        change();
        // The counter is read after the change and before the render, so only a frame drawn by
        // this render counts.
        const int before = backend->framesDrawn();
        backend->render();
        return backend->framesDrawn() > before;
    };
    // Changes nothing, to ask whether the backend draws without a reason.
    const std::function<void()> still = [] {};
    EXPECT_FALSE(draws(still));
    std::vector<uint8_t> blue(64 * 64 * 4, 0);
    for (size_t i = 0; i < blue.size(); i += 4) {
        // Sets blue and alpha and leaves red and green at 0, which makes every pixel of the atlas
        // solid blue.
        blue[i + 2] = blue[i + 3] = 255;
    }
    // The changes run in this order and stay in force. The later colour check relies on the node's
    // new place and on the blue pixels.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a node moved",
         [&] {
             red.setPosition({120, 100});
         }},
        {"a picture's pixels replaced", [&] { atlas->replace(64, 64, blue); }},
        {"the clear colour",
         [&] {
             backend->setClearColor({0, 0, 40, 255});
         }},
        {"the window's size", [&] { backend->setWindowSize(600, 960); }},
    };
    for (const auto& [what, change] : changes) {
        EXPECT_TRUE(draws(change)) << what;
        // One change must cost one frame only; the next render without a change is skipped again.
        EXPECT_FALSE(draws(still)) << "still after " << what;
    }
    // The statistics over the frame come and go with it.
    EXPECT_TRUE(draws([&] { backend->setStatsShown(true); }));
    EXPECT_TRUE(draws([&] { backend->setStatsShown(false); }));
    EXPECT_FALSE(draws(still));

    // The kept frame is the latest picture.
    EXPECT_TRUE(draws([&] { backend->setWindowSize(540, 960); }));
    // The sprite still stands at 120, 100 from the first change and is blue from the second, so
    // the frame read back includes both.
    EXPECT_EQ(colourAt(frame(), 120, 100), rgb(0, 0, 255));

    // A shader program can change with time alone: drawn every frame.
    red.setProgram(
        ProgramLibrary::shared().create(VertexProgram::WithoutMvp, std::string(standardFragmentSource())));
    EXPECT_TRUE(draws(still));
    // The first draw could be due to the new program itself. The second, with nothing changed in
    // between, shows that the program alone keeps frames coming.
    EXPECT_TRUE(draws(still));
}

TEST_F(GlBackendTest, AWiderWindowShowsMoreUnderFixedHeight) {
    backend->view().setDesignResolution(540, 960, ResolutionPolicy::FixedHeight);
    backend->setWindowSize(720, 960);
    EXPECT_EQ(backend->frameWidth(), 720);
    // The height still fits 960 units into 960 pixels, so a unit stays one pixel and the 720-pixel
    // width shows 720 units instead of 540.
    EXPECT_FLOAT_EQ(backend->view().visibleRect().width, 720);
    // Design x 700 is on screen now, near the right edge of the frame.
    sprite("red", {700, 480}, 2);
    backend->render();
    const Image image = frame();
    ASSERT_EQ(image.width, 720);
    EXPECT_EQ(colourAt(image, 700, 480), rgb(255, 0, 0));
}

TEST_F(GlBackendTest, FrameStatisticsDrawInTheCornerButNotInScreenshots) {
    sprite("red", {8, 8}, 4);
    backend->render();
    // Picture and draw call count are taken before the statistics appear, to compare with those
    // taken while they show.
    const Image hidden = frame();
    const int calls = backend->lastDrawCalls();

    backend->setStatsShown(true);
    // The figures are averaged over half a second of frames.
    for (int i = 0; i < 200 && backend->stats().text().empty(); ++i) {
        // Up to 200 rounds of at least 10 ms give the average two seconds or more to appear; the
        // loop ends as soon as there is text.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        backend->render();
    }
    ASSERT_NE(backend->stats().text().find(fmt::format("{} draw calls", calls)), std::string::npos)
        << backend->stats().text();
    // The text may have been set during the last render, so one more frame is drawn with it in
    // place.
    backend->render();
    // The overlay's own drawing is left out of the count, so the figure describes the scene alone.
    EXPECT_EQ(backend->lastDrawCalls(), calls);
    EXPECT_EQ(frame().rgba, hidden.rgba);

    // Small, in the lower-left corner of the frame's pixels.
    const DrawList& overlay = backend->stats().drawList();
    // An empty overlay would let the loop below pass without checking a vertex.
    ASSERT_GT(overlay.quadCount(), 0u);
    for (const Vertex& v : overlay.vertices()) {
        EXPECT_TRUE(v.x >= 0 && v.x < 200 && v.y >= 0 && v.y < 80) << v.x << "," << v.y;
    }
}

TEST_F(GlBackendTest, GlyphsAddedToADrawnPageShowInTheNextFrame) {
    auto text = [&](const char* utf8, Vec2 at) {
        Label& l = graph.create<Label>();
        l.setFont(std::string(Label::kNormalFont), 40);
        l.setString(utf8);
        l.setAnchorPoint({0, 0});
        l.setPosition(at);
        scene->addChild(l);
    };
    // Light pixels in a design rectangle (y up).
    auto inked = [](const Image& image, int x0, int y0, int w, int h) {
        // Counts pixels whose red is above 200, enough to find light text on the black clear
        // colour. The callers' limit of 50 only asks that something readable is there, not for
        // exact glyph shapes.
        int n = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                n += colourAt(image, x, y)[0] > 200 ? 1 : 0;
            }
        }
        return n;
    };
    text("Go", {20, 20});
    // This render uses the page with the first glyphs alone, so the second label has to add to a
    // page already drawn from.
    backend->render();
    const Texture& page = *graph.fonts().atlas().page(0);
    const int height = page.height();
    EXPECT_GT(inked(frame(), 20, 20, 80, 50), 50);
    // New glyphs on the same page, which keeps its size: only their rows are sent again.
    text("金币", {20, 200});
    backend->render();
    // Page count and height confirm that the new glyphs went into the existing page; a new or
    // taller page would not test the partial update.
    ASSERT_EQ(graph.fonts().atlas().pageCount(), 1u);
    EXPECT_EQ(page.height(), height);
    const Image both = frame();
    EXPECT_GT(inked(both, 20, 200, 100, 50), 50);
    // The old text is checked again because updating some rows must leave the others intact.
    EXPECT_GT(inked(both, 20, 20, 80, 50), 50);
    // Both labels draw from the same page and so share one draw call.
    EXPECT_EQ(backend->lastDrawCalls(), 1);
}

TEST_F(GlBackendTest, ScreenshotBeforeAnyFrameIsRefused) {
    // The call returns false and logs the reason, since no render has come before it.
    EXPECT_FALSE(backend->saveScreenshot(shot() + ".none.png"));
    EXPECT_TRUE(loggedErrorContaining("no frame"));
}

// ---- Events

struct Recorder : BackendListener {
    // One readable entry per callback, in order of arrival, so a whole sequence of events can be
    // compared at once.
    std::vector<std::string> calls;
    void onQuitRequested() override { calls.push_back("quit"); }
    void onBackground() override { calls.push_back("background"); }
    void onForeground() override { calls.push_back("foreground"); }
    void onKeyDown(const std::string& key) override { calls.push_back("down " + key); }
    void onKeyUp(const std::string& key) override { calls.push_back("up " + key); }
    void onTouch(TouchPhase phase, float x, float y) override {
        // Indexed by the phase's number, so the words must stay in the order of the TouchPhase
        // values.
        const char* names[] = {"began", "moved", "ended", "cancelled"};
        calls.push_back(std::string(names[static_cast<int>(phase)]) + " " +
                        std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    }
    void onScroll(float dx, float dy) override {
        calls.push_back("scroll " + std::to_string(static_cast<int>(dx)) + "," +
                        std::to_string(static_cast<int>(dy)));
    }
    void onTextInput(const std::string& text) override { calls.push_back("text " + text); }
};

// Takes window coordinates, with y running down from the top. The button is ignored for motion
// events.
void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // Motion and button events use different members of the SDL_Event union, so the position has
    // to go into the one that fits the type.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    // SDL copies the event into its queue, so the local variable may go out of scope.
    SDL_PushEvent(&e);
}

void pushWindow(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST_F(GlBackendTest, WindowEventsReachTheListenerInDesignCoordinates) {
    Recorder r;
    backend->pumpEvents(r);  // whatever the new window reported
    r.calls.clear();

    // Window y 940 in a frame 960 high is design y 20, hence "began 10,20" below.
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 960 - 20);
    pushMouse(SDL_MOUSEMOTION, 30, 960 - 40);
    pushMouse(SDL_MOUSEBUTTONUP, 50, 960 - 60);
    pushMouse(SDL_MOUSEMOTION, 70, 70);                      // no touch in progress
    pushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);  // not the touch button
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 960 - 200);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);        // cancels the touch where it last was
    pushMouse(SDL_MOUSEBUTTONUP, 100, 960 - 200);  // its release is no end
    pushKey(SDL_KEYDOWN, SDLK_a);
    // Both key-down events are passed on, so a held key reaches the listener repeatedly.
    pushKey(SDL_KEYDOWN, SDLK_a);  // a repeat
    pushKey(SDL_KEYUP, SDLK_a);
    pushKey(SDL_KEYDOWN, SDLK_0);  // not a game key
    pushKey(SDL_KEYDOWN, SDLK_F5);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The character takes two bytes in UTF-8, which with the closing zero fit easily into SDL's
    // fixed text buffer.
    std::strcpy(typed.text.text, "\u00e9");
    SDL_PushEvent(&typed);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Only the precise fields are filled. The whole-number fields stay 0, so the expected "scroll
    // -1,3" can come from nowhere else.
    wheel.wheel.preciseY = 3;
    wheel.wheel.preciseX = -1;
    SDL_PushEvent(&wheel);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    // A second minimize while already in the background adds no further call.
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    // The close event and the quit event after it lead to a single "quit".
    pushWindow(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    // One call handles the whole queue, in the order the events were pushed.
    backend->pumpEvents(r);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"began 10,20", "moved 30,40", "ended 50,60", "began 100,200",
                                                 "cancelled 100,200", "down A", "down A", "up A", "down F5",
                                                 "down ESC", "down BACKSPACE", "down RETURN", "text \u00e9",
                                                 "scroll -1,3", "background", "foreground", "quit"}));
}

TEST(KeyNames, GameKeysAndNothingElse) {
    EXPECT_EQ(keyNameOf(SDLK_1), "1");
    EXPECT_EQ(keyNameOf(SDLK_9), "9");
    EXPECT_EQ(keyNameOf(SDLK_z), "Z");
    EXPECT_EQ(keyNameOf(SDLK_F5), "F5");
    EXPECT_EQ(keyNameOf(SDLK_ESCAPE), "ESC");
    // An empty name means the key is not passed on, which is why the 0 key leaves no trace in the
    // event test above.
    EXPECT_EQ(keyNameOf(SDLK_0), "");
    EXPECT_EQ(keyNameOf(SDLK_F4), "");
    // The edit box's keys.
    EXPECT_EQ(keyNameOf(SDLK_BACKSPACE), "BACKSPACE");
    EXPECT_EQ(keyNameOf(SDLK_RETURN), "RETURN");
    // The keypad's Enter shares its name with Return, so a listener handles both alike.
    EXPECT_EQ(keyNameOf(SDLK_KP_ENTER), "RETURN");
    EXPECT_EQ(keyNameOf(SDLK_TAB), "");
}

}  // namespace
}  // namespace cm::host

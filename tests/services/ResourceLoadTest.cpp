/*
 * Checks how a list of resources is loaded across frames under a time budget, when loading counts
 * as finished, and what is cleared when the scene type changes. A fake loader notes each load and
 * moves the test's clock forward, so the budget is exercised without real time passing. The test
 * ticks an update list by hand, which drives the load and its progress and finish callbacks. The
 * last scene type is shared between loads, so the fixture clears it before and after each test. A
 * final test uses the real loader on a layout from the built assets.
 */
#include "services/ResourceLoad.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/UpdateList.h"
#include "host/FileSystem.h"
#include "support/FakeNativeApp.h"

namespace cm::test {
namespace {

// Records the loads; every load takes `costMs` on the test's clock.
struct FakeLoader : ResourceLoader {
    // Holds the fixture's clock by reference, so a load's cost is seen by the code that measures
    // the frame.
    explicit FakeLoader(int64_t& clock) : now(clock) {}
    void note(const std::string& what) {
        done.push_back(what);
        now += costMs;
    }
    void loadImage(const std::string& path) override { note("image " + path); }
    void loadCharacter(const std::string& name) override { note("character " + name); }
    void loadEffect(const std::string& name) override { note("effect " + name); }
    void loadPlist(const std::string& name) override { note("plist " + name); }
    void loadMusic(const std::string& file) override { note("music " + file); }
    void loadSound(const std::string& file) override { note("sound " + file); }
    void loadFont(const std::string& file, double size) override {
        note("font " + file + " " + std::to_string(static_cast<int>(size)));
    }
    void loadFnt(const std::string& name) override { note("fnt " + name); }
    bool isAllSoundLoaded() override { return soundsLoaded; }
    // Counts the calls, which the tests use as the number of times an old scene was cleared.
    void dropSkeletons(const std::vector<std::string>&) override { ++clears; }
    void removePlist(const std::string& name) override { removed.push_back(name); }
    void removeUnusedTextures(const std::vector<std::string>&) override {}

    int64_t& now;
    int64_t costMs = 20;
    bool soundsLoaded = true;
    int clears = 0;
    std::vector<std::string> done;
    std::vector<std::string> removed;
};

class ResourceLoadTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The remembered scene type outlives a single load, so one left by an earlier test would
        // change what gets cleared here.
        ResourceLoad::forget();
        ResourceLoad::setLoader(fake);
        ResourceLoad::setClock([this] { return now; });
    }
    void TearDown() override {
        ResourceLoad::forget();
        ResourceLoad::setLoader(nullptr);
        ResourceLoad::setClock(nullptr);
        BridgeTest::TearDown();
    }
    // One set covering images, plists, sounds and fonts. With five entries each one is worth 20
    // percent, which gives the 40, 80 and 100 seen below.
    static ResourceSet fiveEntries() {
        ResourceSet set;
        set.m_type = "MenuScene";
        set.m_images = {{"a.png", true}, {"b.png", true}};
        set.m_plists = {{"Menu", true}};
        set.m_sounds = {{"click.mp3", true}};
        set.m_fonts = {{"title", {"Normal.ttf", 30}}};
        return set;
    }

    // Declared before the fake loader, which binds a reference to it when it is built.
    int64_t now = 1000;
    std::shared_ptr<FakeLoader> fake = std::make_shared<FakeLoader>(now);
    UpdateList list;
    std::vector<double> progress;
    int finished = 0;
    ResourceListener listener{"", [this](double percent) { progress.push_back(percent); },
                              [this] { ++finished; }};
};

TEST_F(ResourceLoadTest, EntriesLoadInListOrderWithinTheFrameBudgetReportingProgress) {
    ResourceLoad load(fiveEntries(), listener, ResourceLoad::kFrameBudgetMs);
    load.scheduleUpdate(&list);
    list.update(0.1f);  // 20 ms, then 40 ms: over the 30 ms budget after the second entry
    EXPECT_EQ(progress, std::vector<double>{40});
    list.update(0.1f);
    list.update(0.1f);
    // Progress is reported once per update and not per entry: two entries fit into each of the
    // first two frames, and the fifth is left for the third.
    EXPECT_EQ(progress, (std::vector<double>{40, 80, 100}));
    EXPECT_EQ(fake->done, (std::vector<std::string>{"image a.png", "image b.png", "plist Menu",
                                                    "sound click.mp3", "font Normal.ttf 30"}));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(load.isFinish());
    // A finished load takes itself off the update list.
    EXPECT_FALSE(list.contains(load));
    EXPECT_EQ(ResourceLoad::getLastSceneType(), "MenuScene");
}

TEST_F(ResourceLoadTest, ASoundThatNeverReportsLoadedFinishesTwoSecondsAfterTheLastEntry) {
    fake->soundsLoaded = false;
    // With free loads the five entries fit into the first update, so what remains is the wait for
    // the sound.
    fake->costMs = 0;
    ResourceLoad load(fiveEntries(), listener, ResourceLoad::kFrameBudgetMs);
    load.scheduleUpdate(&list);
    for (int i = 0; i < 3; ++i) {
        list.update(0.5f);
    }
    // Three updates of 0.5 s make 1.5 s, still short of the two seconds; the fourth reaches 2.0
    // and ends the wait.
    EXPECT_EQ(finished, 0);
    list.update(0.5f);
    EXPECT_EQ(finished, 1);
}

TEST_F(ResourceLoadTest, TheGameSetsAreEmptyAndFinishAtOnce) {
    std::unique_ptr<ResourceLoad> load = ResourceLoad::create("GameScene", listener);
    // An empty set counts as fully loaded, so there is no division by its zero entries to worry a
    // caller.
    EXPECT_EQ(load->getPercent(), 100);
    load->scheduleUpdate(&list);
    list.update(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(progress, std::vector<double>{100});

    EXPECT_THROW(ResourceLoad::create("BattleScene"), std::runtime_error);
}

TEST_F(ResourceLoadTest, ForceLoadRemembersItsTypeAndOnlyAnotherTypeClearsTheLast) {
    EXPECT_EQ(ResourceLoad::getLastSceneType(), std::nullopt);
    // Gets an empty listener, so the check further down that progress is empty speaks for the
    // forced load alone.
    ResourceLoad first(fiveEntries(), {}, ResourceLoad::kFrameBudgetMs);
    first.scheduleUpdate(&list);
    for (int i = 0; i < 3; ++i) {
        list.update(0.1f);
    }
    ASSERT_EQ(ResourceLoad::getLastSceneType(), "MenuScene");

    std::unique_ptr<ResourceLoad> other = ResourceLoad::forceLoad("GameScene", listener);
    EXPECT_TRUE(other->isFinish());
    // The forced load is finished on return and does not report progress, even though it was given
    // a listener.
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(fake->clears, 1);
    // The plist comes from the earlier MenuScene set, so the loader is told to remove what the
    // last type had loaded.
    EXPECT_EQ(fake->removed, std::vector<std::string>{"Menu"});

    std::unique_ptr<ResourceLoad> again = ResourceLoad::forceLoad("GameScene");
    // The type is now the same as the last one, so nothing is cleared a second time.
    EXPECT_EQ(fake->clears, 1);
    EXPECT_EQ(ResourceLoad::getLastSceneType(), "GameScene");
}

}  // namespace
}  // namespace cm::test

namespace cm::test {
namespace {

// The engine's layout reader names a layout's atlases, and its pictures that are no frame of them.
TEST(ResourceLoaderTest, ALayoutNamesItsAtlasesAndOnlyPicturesOutsideThem) {
    host::FileSystem& files = host::FileSystem::instance();
    // The file system is shared by the whole process, so its search paths are saved here and put
    // back right after the layout is read.
    const std::vector<std::string> oldPaths = files.searchPaths();
    files.addSearchPath(CM_BUILD_ASSET_DIR);
    ResourceLoader loader;
    auto [images, plists] = loader.layoutResources("GameScene/NodeUI/Finger.layout");
    files.setSearchPaths(oldPaths);
    EXPECT_EQ(plists, std::vector<std::string>{"Plist/GameScene.plist"});
    // Both pictures are frames of that atlas.
    EXPECT_TRUE(images.empty());
    EXPECT_THROW(loader.layoutResources("GameScene/NodeUI/NoSuch.layout"), std::runtime_error);
}

}  // namespace
}  // namespace cm::test

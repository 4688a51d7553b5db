// The main screen as drawn: the fixture's gl frame and the desktop program's own screenshot, both of a
// saved car that has lapped twice, against one reference picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameFixture.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace cm {
namespace {

std::string goldenPath(const std::string& name) {
    return test::sourcePath("tests/game/golden/" + name);
}

constexpr const char* kOneCarRunning = R"({"level": 1, "gold": "200", "guide": {"newbieGuide": true},
    "stopCars": [{"carID": 1, "parkingID": 1, "isRunning": true}],
    "runCars": [{"carID": 1, "parkingID": 1, "x": 492, "y": 512}]})";

using GameScenePictureTest = test::GameGlFixture;

TEST_F(GameScenePictureTest, MainScreenAfterTwoLaps) {
    save.legion = kOneCarRunning;
    ASSERT_TRUE(startGame());
    frames(599);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), goldenPath("mainScreen.png"), 8, 0.002));
}

// A car 1 held and dragged across the grid: its ghost under the finger, its own picture dimmed, the
// merge mark on the other car 1 and none on car 2.
TEST_F(GameScenePictureTest, ADragShowsTheGhostAndTheMergeMark) {
    save.legion = R"({"level": 2, "guide": {"newbieGuide": true}, "highestCarID": 2,
        "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}, {"carID": 1, "parkingID": 3}]})";
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(reachMainScreen());
    frames(30);
    touchBegan(200, 700);
    frame();
    touchMoved(330, 560);
    frame();
    touchMoved(360, 470);
    frames(10);
    EXPECT_TRUE(cm::testing::matchesGolden(shot(), goldenPath("dragMergeMark.png"), 8, 0.002));
    touchEnded(360, 470);
    frame();
}

// The program seeds its own random source and clock, so the coins of the last lap fly elsewhere (up to
// about 2.5 % of the pixels): the rest of the screen must match.
TEST(DesktopProgramTest, HeadlessScreenshotShowsTheMainScreen) {
    const std::filesystem::path program =
        std::filesystem::path(CM_BUILD_ASSET_DIR) / ".." / "app" / "carmerge";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "Data");
    std::ofstream(dir.path() + "Data/LegionData")
        << R"({["level"]=1,["gold"]="200",["guide"]={["newbieGuide"]=true},["stopCars"]={{["carID"]=1,["parkingID"]=1,["isRunning"]=true}},)"
           R"(["runCars"]={{["carID"]=1,["parkingID"]=1,["x"]=492,["y"]=512}}})";
    const std::string shot = dir.path() + "shot.png";
    // Under the sanitizer build the GL driver's lifetime allocations would fail the program at its end.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + program.string() +
                                " --headless --writable " + dir.path() + " --frames 600 --screenshot " +
                                shot + " > " + dir.path() + "log.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto image = cm::testing::loadPng(shot);
    ASSERT_TRUE(image);
    EXPECT_TRUE(cm::testing::matchesGolden(*image, goldenPath("mainScreen.png"), 8, 0.03));
}

}  // namespace
}  // namespace cm

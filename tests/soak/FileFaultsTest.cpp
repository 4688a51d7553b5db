// Files that rot under a played record. The save: a truncated main file starts from the backup with
// a logged error and keeps both the damaged text and the good backup; a missing backup is made again
// by the next save. The assets, through the desktop program: a damaged layout or table file gives a
// logged error naming it, the program goes on or stops with a message, and the saved record stays
// whole.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/SaveText.h"
#include "soak/DesktopRun.h"
#include "soak/PlayBot.h"
#include "support/TempDir.h"

namespace cm::test {
namespace {

namespace fs = std::filesystem;

// Level 5 with cars 6 and 5 parked, as the game writes it.
constexpr const char* kGoodRecord =
    R"({["level"]=5,["highestCarID"]=6,["gold"]="5000",["guide"]={["newbieGuide"]=true},)"
    R"(["stopCars"]={{["carID"]=6,["parkingID"]=1,["isRunning"]=false},)"
    R"({["carID"]=5,["parkingID"]=2,["isRunning"]=false}}})";

void put(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The good record or one played on from it: its level and its cars at least.
void expectGoodRecord(const Value& table) {
    ASSERT_TRUE(table.isTable());
    EXPECT_GE(table["level"].asNumber(), 5);
    EXPECT_GE(table["stopCars"].asTable()->size(), 2u);
}

struct SaveFaultsTest : PlayBot {
    std::string data(const std::string& name) const { return writablePath() + "Data/" + name; }
};

TEST_F(SaveFaultsTest, ATruncatedMainFileStartsFromTheBackupAndKeepsBoth) {
    const std::string good = kGoodRecord;
    const std::string cut = good.substr(0, good.size() / 2);
    put(data("LegionData"), cut);
    put(data("LegionData_backup"), good);
    ASSERT_TRUE(startPlaying());
    EXPECT_EQ(legion().level, 5);
    EXPECT_EQ(legion().stopCars.size(), 2u);
    EXPECT_TRUE(loggedErrorContaining("LegionData")) << (errors.empty() ? "no error" : errors.front());
    errors.clear();
    // The first save (at the login) put the damaged text aside, not over the backup.
    EXPECT_EQ(fileText(data("LegionData_damaged")), cut);
    expectGoodRecord(SaveText::read(fileText(data("LegionData_backup"))));
    ASSERT_TRUE(playFor(60));
    expectGoodRecord(SaveText::read(fileText(data("LegionData_backup"))));
    expectGoodRecord(SaveText::read(fileText(data("LegionData"))));
}

TEST_F(SaveFaultsTest, AMissingBackupIsMadeAgainByTheNextSave) {
    put(data("LegionData"), kGoodRecord);
    ASSERT_TRUE(startPlaying());
    EXPECT_EQ(legion().level, 5);
    ASSERT_TRUE(playFor(60));
    EXPECT_TRUE(fs::exists(data("LegionData_backup")));
    expectGoodRecord(SaveText::read(fileText(data("LegionData_backup"))));
}

struct AssetCase {
    const char* file;
    // What the damage leaves of the file: its first half, or nothing.
    bool halve;
    // A word of the logged error that names the file.
    const char* named;
    // The record was saved an hour ago: the offline earnings' dialog opens on entry.
    bool savedAnHourAgo = false;
};

TEST(AssetFaults, ADamagedLayoutOrTableIsLoggedByNameAndTheRecordStaysWhole) {
    const AssetCase cases[] = {
        {"GameScene/NodeUI/GameScene.layout", true, "GameScene.layout"},
        {"GameScene/NodeUI/GameScene.layout", false, "GameScene.layout"},
        {"GameScene/NodeUI/OfflineReward.layout", false, "OfflineReward.layout", true},
        {"data/CarListMeta.json", true, "CarListMeta"},
        {"data/ShopMeta.json", false, "ShopMeta"},
    };
    for (const AssetCase& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const std::string assets = dir.file("assets");
        fs::copy(CM_BUILD_ASSET_DIR, assets, fs::copy_options::recursive);
        const std::string target = assets + "/" + c.file;
        const std::string whole = fileText(target);
        ASSERT_FALSE(whole.empty());
        put(target, c.halve ? whole.substr(0, whole.size() / 2) : std::string());
        put(dir.file("w/Data/LegionData"), kGoodRecord);
        if (c.savedAnHourAgo) {
            const std::string time = std::to_string(std::time(nullptr) - 3600);
            put(dir.file("w/Data/SoleData"), R"({["time"]=)" + time + R"(,["createTime"]=)" + time + "}");
        }
        const std::string log = dir.file("run.log");
        const int status =
            runDesktop({"--writable", dir.file("w"), "--assets", assets, "--frames", "900"}, log);
        const std::string output = fileText(log);
        EXPECT_GE(status, 0) << output;
        EXPECT_NE(output.find(c.named), std::string::npos) << output;
        expectGoodRecord(SaveText::read(fileText(dir.file("w/Data/LegionData"))));
    }
}

}  // namespace
}  // namespace cm::test

// The player's files and save schedule, login, and the currency facade.

#include "player/Player.h"

#include <gtest/gtest.h>

#include "core/Setting.h"
#include "player/PlayerFixture.h"

namespace cm::test {
namespace {

using PlayerSaveTest = PlayerTest;

// Start-up has two stages: creating the player loads or makes the records, and creating the clock
// performs the login that stamps the times.
TEST_F(PlayerSaveTest, FirstStartWritesANewRecordAtTheFirstUpdateWithNoOfflineTime) {
    // No clock exists yet, so the times still hold their defaults, and the new record waits for
    // the first frame to be written.
    player();
    EXPECT_EQ(player().m_soleData.time, 1492588595);
    EXPECT_EQ(player().m_soleData.createTime, 0);
    EXPECT_TRUE(store.files.empty());
    frame();
    EXPECT_EQ(store.writes["LegionData"], 1);

    clock();
    // Game time runs 1000 s ahead of the device clock, so the lead is added back.
    const long long now = kWednesday4am + 1000;
    EXPECT_EQ(player().m_soleData.createTime, now);
    EXPECT_EQ(player().m_soleData.loginTime, now);
    EXPECT_EQ(player().m_lastTime, now);
    // The default time lies 275169805 s before now; a new record must not count that as time away.
    EXPECT_EQ(legion().offlineTime, 0);
    EXPECT_EQ(legion().enterGameCount, 1);
    frame();
    EXPECT_EQ(saved("SoleData")["createTime"].asNumber(), now);
    EXPECT_EQ(saved("SoleData")["isDirty"].asBool(), false);
}

TEST_F(PlayerSaveTest, ReviewBuildWithoutAFileStartsWithoutGoldOrDiamonds) {
    // Set before the first legion() call, since that call creates the player and loads the record.
    // Without this flag a new record starts with 200 gold.
    g_setting().host->set("isReview", true);
    EXPECT_TRUE(legion().gold.isZero());
    EXPECT_TRUE(legion().diamond.isZero());
}

TEST_F(PlayerSaveTest, TestDataOverASavedRecordZeroesCurrenciesKeepsTheRestAndWritesAtOnce) {
    // File and flag must both be in place before legion() loads the record.
    store.files["LegionData"] = R"({["gold"]="5000",["diamond"]="7",["level"]=9})";
    g_setting().isLoadTestData = true;
    EXPECT_TRUE(legion().gold.isZero());
    EXPECT_TRUE(legion().diamond.isZero());
    EXPECT_EQ(legion().level, 9);
    // One frame is enough to replace the saved 5000, with no call to save and no wait for the
    // timer.
    frame();
    EXPECT_EQ(saved("LegionData")["gold"].asText(), "0");
}

TEST_F(PlayerSaveTest, SaveWritesOnlyWhatIsDirtyAndLogsOnlyRecordFiles) {
    player();
    // Lets the first-start write happen, then clears the log and the counts so that only the saves
    // below are seen.
    frame();
    lines.clear();
    store.writes.clear();
    player().save();
    EXPECT_TRUE(store.writes.empty());

    player().m_soleData.isDirty = true;
    player().save();
    EXPECT_EQ(store.writes["SoleData"], 1);
    // SoleData written alone leaves no "--save all" line, yet it is named in that line when
    // LegionData is written with it.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("--save all"); }),
              0);

    legion().setDirty();
    player().m_soleData.isDirty = true;
    player().save();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "--save all: LegionData, SoleData"), lines.end());
}

TEST_F(PlayerSaveTest, SaveRunsOnTheTimerAndOnEveryLifecycleNotice) {
    player();
    frame();
    store.writes.clear();
    legion().setDirty();
    // The frame above and these 18 make 19 frames of 0.5 s, or 9.5 s. The mark alone writes
    // nothing, so the count stays 0 until the twentieth frame.
    for (int i = 0; i < 18; ++i) {
        frame();
    }
    EXPECT_EQ(store.writes["LegionData"], 0);
    frame();  // 10 s after the timer was set
    EXPECT_EQ(store.writes["LegionData"], 1);

    // A clean record is not written, so it is marked again before each notice. The timer gave
    // write 1, going to the background gives 2, and exit and destroy bring the total to 4.
    legion().setDirty();
    appLink.background();
    EXPECT_EQ(store.writes["LegionData"], 2);
    legion().setDirty();
    player().onExitGame();
    legion().setDirty();
    player().onDestroy();
    EXPECT_EQ(store.writes["LegionData"], 4);
}

TEST_F(PlayerSaveTest, FailedWriteKeepsTheDirtyMarksForTheNextTrigger) {
    // Login and one frame flush the start-up changes, leaving the marks below as the only ones.
    clock();
    frame();
    store.failing = true;
    legion().addGold(BigInt(50), "test");
    player().m_soleData.isDirty = true;
    // The store counts the attempt but returns false and keeps the old text. The marks may be
    // cleared only after a write succeeds, or the change would never be retried.
    player().save();
    EXPECT_EQ(player().m_dirty.count("legion"), 1u);
    EXPECT_TRUE(player().m_soleData.isDirty);

    store.failing = false;
    player().save();
    EXPECT_TRUE(player().m_dirty.empty());
    EXPECT_FALSE(player().m_soleData.isDirty);
    // The retry writes the current value: 200 at the start plus 50.
    EXPECT_EQ(saved("LegionData")["gold"].asText(), "250");
}

TEST_F(PlayerSaveTest, DamagedFieldsTakeTheirDefaultsAndUnknownKeysAreKept) {
    // Mixes values of the wrong kind (text that is no number, a fraction for a level, a number for
    // a list) with keys the records do not know, at the top level and inside nested tables.
    store.files["LegionData"] =
        R"({["gold"]="abc",["diamond"]=true,["level"]=2.5,["exp"]=3,["stopCars"]=5,)"
        R"(["guide"]={["buyCar"]=true,["speedTab"]=true,["vip"]="yes"},["speedBuff"]={["level"]=2,["multiply"]={},["boost"]=3},)"
        R"(["runCars"]={[2]={["carID"]=3,["paint"]="red"},["x"]=1},["future"]={1,2},[7]="seven"})";
    store.files["SoleData"] = R"({["time"]="late",["playTime"]=40,["note"]="kept"})";
    // A bad field falls back alone and does not spoil the record: gold returns to 200 and level to
    // 1, while exp keeps its 3.
    EXPECT_EQ(legion().gold, BigInt(200));
    EXPECT_TRUE(legion().diamond.isZero());
    EXPECT_EQ(legion().level, 1);
    EXPECT_EQ(legion().exp, 3);
    EXPECT_TRUE(legion().stopCars.empty());
    EXPECT_TRUE(legion().guide.at("buyCar"));
    EXPECT_TRUE(legion().guide.at("speedTab"));
    EXPECT_FALSE(legion().guide.at("vip"));
    EXPECT_FALSE(legion().guide.at("mergeCar"));
    EXPECT_EQ(legion().speedBuff.level, 2);
    EXPECT_EQ(legion().speedBuff.multiply, 0);
    ASSERT_EQ(legion().runCars.size(), 1u);
    // The row has no parkingID, so it takes its own key, 2. The row under the text key "x" is
    // dropped.
    EXPECT_EQ(legion().runCars.at(2).parkingID, 2);
    EXPECT_EQ(player().m_soleData.time, 1492588595);
    EXPECT_EQ(player().m_soleData.playTime, 40);

    frame();
    // Unknown data must survive a load and a save, whether at the top level, under a number key,
    // in speedBuff or in a car's row.
    EXPECT_EQ(SaveText::write(saved("LegionData")["future"]), "{1, 2}");
    EXPECT_EQ(saved("LegionData")[Value(7)].asText(), "seven");
    EXPECT_EQ(saved("LegionData")["speedBuff"]["boost"].asNumber(), 3);
    EXPECT_EQ(saved("LegionData")["runCars"][Value(2)]["paint"].asText(), "red");
    EXPECT_TRUE(saved("LegionData")["guide"]["speedTab"].asBool());
    // SoleData has its own flag, set by hand here so that save writes it.
    player().m_soleData.isDirty = true;
    player().save();
    EXPECT_EQ(saved("SoleData")["note"].asText(), "kept");
}

TEST_F(PlayerSaveTest, ValuesSavedOutOfRangeStartAtTheirFloor) {
    // Currencies are raised to 0, but level and highestCarID to 1. A number 0 for "egg" reads as
    // false.
    store.files["LegionData"] =
        R"({["gold"]="-500",["diamond"]=-3,["level"]=-4,["highestCarID"]=0,["rewardCar"]={[5]={["egg"]=0,["box"]=2}}})";
    EXPECT_TRUE(legion().gold.isZero());
    EXPECT_TRUE(legion().diamond.isZero());
    EXPECT_EQ(legion().level, 1);
    EXPECT_EQ(legion().highestCarID, 1);
    EXPECT_FALSE(legion().rewardCar.at(5).egg);
    EXPECT_EQ(legion().rewardCar.at(5).box, 2);
}

TEST_F(PlayerSaveTest, ACountAtItsCeilingStaysAndCarsWithoutAKnownIdAreLeftOut) {
    // 2147483647 is the largest 32-bit int, and each start adds one, so the count has to stay put
    // rather than overflow. Of the three parked cars the second has no carID and the third an
    // unknown one, so one remains. In prestigeCars and rewardCar the key is the car's id, so 9999
    // and 0 are refused there.
    store.files["LegionData"] = R"({["enterGameCount"]=2147483647,)"
                                R"(["stopCars"]={{["carID"]=2},{["isRunning"]=true},{["carID"]=9999}},)"
                                R"(["runCars"]={[3]={["carID"]=9999}},["giftBoxs"]={[4]={["type"]="video"}},)"
                                R"(["prestigeCars"]={[9999]={["level"]=3}},["rewardCar"]={[0]={["box"]=1}}})";
    EXPECT_EQ(legion().enterGameCount, 2147483647);
    EXPECT_EQ(legion().stopCars.size(), 1u);
    EXPECT_EQ(legion().stopCars.at(1).carID, 2);
    EXPECT_TRUE(legion().runCars.empty());
    EXPECT_TRUE(legion().giftBoxs.empty());
    EXPECT_TRUE(legion().prestigeCars.empty());
    EXPECT_TRUE(legion().rewardCar.empty());
    restart();
    // Replaced before the next legion() call loads it. Adding one to -5 would give -4; the count
    // comes out as 1, as on a first start.
    store.files["LegionData"] = R"({["enterGameCount"]=-5})";
    EXPECT_EQ(legion().enterGameCount, 1);
}

TEST_F(PlayerSaveTest, ReloadedRecordSavesTheSameText) {
    // Fills lists, keyed tables, flags and a fractional position, so that the text comparison
    // below covers each of these forms.
    legion().addStopCar(1, 1);
    legion().addStopCar(2, 2);
    legion().addRunCar(2, 2, 10.5, -3);
    legion().setGuide("speedTab");
    legion().addRewardCar(5, "egg");
    frame();
    const std::string first = store.files.at("LegionData");
    // Pins the field order and the list form: parked cars 1 and 2 have no gap between them, so
    // they are written without keys.
    EXPECT_NE(first.find(R"(["stopCars"]={{["carID"]=1,["parkingID"]=1,["isRunning"]=false}, )"),
              std::string::npos);
    restart();
    legion();
    frame();
    // enterGameCount grows by one at each start; the rest reads back unchanged.
    Value again = saved("LegionData");
    EXPECT_EQ(again["enterGameCount"].asNumber(), 2);
    // Undoes the one expected difference so the two texts can be compared whole.
    again.asTable()->set("enterGameCount", 1);
    EXPECT_EQ(SaveText::write(again), first);
}

// A balance and an amount with the answer expected from each check. The two differ only for
// negative amounts: hasGold refuses them, hasItem accepts them.
struct HasCase {
    long long balance;
    long long amount;
    bool hasGold;
    bool hasItem;
};

TEST_F(PlayerSaveTest, HasGoldAndHasItemFollowTheirOwnRules) {
    const HasCase cases[] = {
        {0, 0, true, true},   {0, -5, false, true},   {0, 1, false, false},
        {10, 10, true, true}, {10, 11, false, false}, {10, -1, false, true},
    };
    for (const HasCase& c : cases) {
        legion().gold = BigInt(c.balance);
        EXPECT_EQ(player().hasGold(BigInt(c.amount)), c.hasGold) << c.balance << " " << c.amount;
        EXPECT_EQ(player().hasItem(Player::kGold, BigInt(c.amount)), c.hasItem)
            << c.balance << " " << c.amount;
    }
    // Even an amount of 0 is refused for these ids, though gold with a balance of 0 passes it.
    EXPECT_FALSE(player().hasItem(999, BigInt(0)));
    EXPECT_FALSE(player().hasItem(Player::kPrestigeGold, BigInt(0)));
}

TEST_F(PlayerSaveTest, ItemsRouteByIdAndUnknownIdsChangeNothing) {
    player().addItem(Player::kDiamond, BigInt(5), "test");
    player().costItem(Player::kGold, BigInt(50), "test");
    // Unknown ids, and prestige gold here, are passed over without an exception. Only the first
    // two calls count: 0 + 5 diamonds and 200 - 50 gold.
    player().addItem(999, BigInt(5), "test");
    player().costItem(999, BigInt(5), "test");
    player().addItem(Player::kPrestigeGold, BigInt(5), "test");
    EXPECT_EQ(legion().diamond, BigInt(5));
    EXPECT_EQ(legion().gold, BigInt(150));
}

TEST_F(PlayerSaveTest, FightStopsTheClockAndTheSaveTimer) {
    // The clock is created first so that it is running when the fight begins. Entering removes
    // both timers from the set, and leaving has to put both back, or neither saving nor the clock
    // would go on.
    clock();
    player().enterFight();
    EXPECT_FALSE(appLink.m_timer.getTimer(TimerKey(std::string("Save"))));
    EXPECT_FALSE(appLink.m_timer.getTimer(TimerKey(std::string("GetTime"))));
    player().exitFight();
    EXPECT_TRUE(appLink.m_timer.getTimer(TimerKey(std::string("Save"))));
    EXPECT_TRUE(appLink.m_timer.getTimer(TimerKey(std::string("GetTime"))));
}

}  // namespace
}  // namespace cm::test

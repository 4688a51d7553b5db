// The save files' field names, shapes and order, pinned by readable saved records in
// tests/player/fixtures: a renamed, moved or reshaped field fails here.

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/SaveText.h"
#include "player/PlayerFixture.h"
#include "support/SourceDir.h"

namespace cm::test {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(sourcePath("tests/player/fixtures/" + name + ".txt"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture as the writer lays it out, on one line.
std::string written(const std::string& name) {
    const Value table = SaveText::read(fixture(name));
    EXPECT_TRUE(table.isTable()) << name;
    return table.isTable() ? SaveText::write(table) : "";
}

using SaveFormatTest = PlayerTest;

TEST_F(SaveFormatTest, SavedRecordsReadAndWriteBackInTheirFixedForm) {
    store.files["LegionData"] = fixture("LegionData");
    store.files["SoleData"] = fixture("SoleData");

    // Every kind of field reads from its name.
    const LegionData& l = legion();
    EXPECT_EQ(l.gold, BigInt(std::string_view("123456789012345678901234567890")));
    EXPECT_EQ(l.level, 12);
    EXPECT_EQ(l.languageKey, "en");
    EXPECT_TRUE(l.hasShowEvaluate.vip);
    EXPECT_EQ(l.stopCars.at(3).carID, 8);
    EXPECT_EQ(l.runCars.at(3).x, 120.5);
    EXPECT_EQ(l.purchaseTimes.at(9), 2);
    EXPECT_EQ(l.prestigeCars.at(31).level, 4);
    EXPECT_EQ(l.speedBuff.duration, 95.5);
    EXPECT_EQ(l.giftBoxs.at(4).type, "video");
    EXPECT_EQ(l.trackEquips.at(1).goldRewardRatio, 0.15);
    EXPECT_EQ(l.discountCardList.count(7), 1u);
    EXPECT_EQ(l.rewardCar.at(5).box, 2);
    EXPECT_EQ(l.offlineNative.splitTime, 1767750000);
    EXPECT_TRUE(l.guide.at("takeOff1"));
    EXPECT_EQ(l.guideCount.mergeCar, 6);
    EXPECT_EQ(player().m_soleData.playTime, 86400);

    // Written back, each file is the fixture again; only the start count has grown.
    player().m_soleData.isDirty = true;
    player().save();
    Value legionSaved = saved("LegionData");
    EXPECT_EQ(legionSaved["enterGameCount"], Value(7));
    legionSaved.asTable()->set("enterGameCount", 6);
    EXPECT_EQ(SaveText::write(legionSaved), written("LegionData"));
    EXPECT_EQ(store.files.at("SoleData"), written("SoleData"));
}

}  // namespace
}  // namespace cm::test

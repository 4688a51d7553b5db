// What the player record needs of the analytics service.

#include "services/SdkHelper.h"

#include <gtest/gtest.h>

#include "player/PlayerFixture.h"

namespace cm::test {
namespace {

class SdkHelperTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        sdk = &SdkHelper::instance();
    }
    void TearDown() override {
        SdkHelper::reset();
        PlayerTest::TearDown();
    }
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const RecordedCall& call : app.callsNamed("logEventListJsonData")) {
            out.push_back(call.args.at(0).asText());
        }
        return out;
    }
    SdkHelper* sdk = nullptr;
};

TEST_F(SdkHelperTest, StageKeyCarriesPrestigesAsALetterAndTheLevelInThreeDigits) {
    const std::tuple<int, int, const char*> cases[] = {{0, 9, "a009"},   {1, 12, "b012"}, {2, 7, "c007"},
                                                       {1, 120, "b120"}, {5, 1, "f001"},  {6, 1000, "f1000"}};
    for (auto [prestige, level, key] : cases) {
        legion().prestigeTime = prestige;
        legion().level = level;
        EXPECT_EQ(sdk->getStageEventStr(), key);
    }
}

TEST_F(SdkHelperTest, LevelUpSendsTheStageEventFromThePlayersRecord) {
    legion().prestigeTime = 1;
    legion().level = 8;
    legion().highestCarID = 6;
    player().m_soleData.playTime = 2121;
    legion().levelUp();
    EXPECT_EQ(sent(), (std::vector<std::string>{R"({"b009":{"c":6,"pt":2121}})"}));
}

TEST_F(SdkHelperTest, BoostTotalsLeaveAtOnceAndGuideEventsWaitInTheBatch) {
    legion().setSpeedBuff(1);
    legion().setSpeedBuffShowVideoTime();
    legion().updateSpeedBuff(2);
    legion().updateSpeedBuff(0);
    legion().setGuide("buyCar");
    legion().level = 3;
    legion().setGuide("buyCar");
    EXPECT_EQ(sent(), (std::vector<std::string>{R"({"speedVideo_total":{"eb_key1":1}})"}));
    ASSERT_EQ(sdk->m_events.count("guide_finish_buyCar"), 1u);
    const TablePtr& entry = sdk->m_events.at("guide_finish_buyCar");
    EXPECT_EQ(entry->get("eb_key1").asText(), "a003");
    EXPECT_EQ(entry->get("eb_key2").asNumber(), 2);
}

TEST_F(SdkHelperTest, InstallAgeReachesThePlayerInWholeHours) {
    player();
    app.sendCallback(9001, "3|7300");
    EXPECT_EQ(sdk->m_installDay, 3);
    EXPECT_EQ(player().m_installTimeLong, 2);
    app.sendCallback(9001, "garbage");
    app.sendCallback(9001, 5);
    EXPECT_EQ(player().m_installTimeLong, 2);
}

}  // namespace
}  // namespace cm::test

// What the player record needs of the analytics service.

#include "services/SdkHelper.h"

#include <gtest/gtest.h>

#include "core/Setting.h"

#include "player/PlayerFixture.h"
#include "support/GameFixture.h"

namespace cm::test {
namespace {

// Drives the analytics helper through simulated frames and direct calls, then compares the JSON
// text handed to the recorded native call logEventListJsonData. Clicks, video ad counts and guide
// events gather in m_events until a timed flush sends them as one object, while single events go
// out during the call that logs them. Stage, level and play time come from the player's record, so
// tests set those fields before logging. The base fixture must be set up before the helper is
// fetched. A second fixture at the end checks the first flush inside a started game, where the run
// time is not advanced by hand.
class SdkHelperTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        sdk = &SdkHelper::instance();
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, so the helper is reset while the base fixture still
        // stands; sdk must not be used after this.
        SdkHelper::reset();
        PlayerTest::TearDown();
    }
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        // One entry per native call, in call order, holding the whole JSON text, so a batch of
        // several events is still one element.
        for (const RecordedCall& call : app.callsNamed("logEventListJsonData")) {
            out.push_back(call.args.at(0).asText());
        }
        return out;
    }
    // Frames of 0.5 s with the run time counted as the application counts it; `each` runs before
    // every frame. The run times at which the batch went out.
    std::vector<double> flushTimes(double seconds, const std::function<void()>& each = {}) {
        std::vector<double> times;
        for (double t = 0; t < seconds; t += 0.5) {
            if (each) {
                each();
            }
            const size_t before = app.callsNamed("logEventListJsonData").size();
            // The run time moves before the frame, so a flush in the tenth frame is recorded as 5,
            // matching the pt it sends. Steps of 0.5 add up exactly in a double, which lets the
            // tests compare times with ==.
            g_setting().m_startTime += 0.5;
            frame();
            if (app.callsNamed("logEventListJsonData").size() > before) {
                times.push_back(g_setting().m_startTime);
            }
        }
        return times;
    }
    SdkHelper* sdk = nullptr;
};

TEST_F(SdkHelperTest, TheBatchGoesOutAt5And35And95And215And335SecondsThenEvery120) {
    // A click before each frame keeps every batch filled, so each flush is visible. The gaps are
    // 30, 60, then 120 seconds. Ten frames precede the first flush, hence the count of 10 in the
    // first batch.
    const std::vector<double> times = flushTimes(460, [this] { sdk->logClickEvent("mainShop"); });
    EXPECT_EQ(times, (std::vector<double>{5, 35, 95, 215, 335, 455}));
    const std::vector<std::string> batches = sent();
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches[0], R"({"mainShop":{"eb_key1":10,"eb_key2":10},"playTime":{"pt":5}})");
}

TEST_F(SdkHelperTest, AnIdleGameSendsALonePlayTimeAtEveryFifthFlush) {
    // Without events, the flushes at 35, 95, 215 and 335 send nothing; the one at 455, fifth after
    // the first, sends play time alone.
    EXPECT_EQ(flushTimes(460), (std::vector<double>{5, 455}));
    EXPECT_EQ(sent(), (std::vector<std::string>{R"({"playTime":{"pt":5}})", R"({"playTime":{"pt":455}})"}));
}

TEST_F(SdkHelperTest, UpdateStateGoesOutAtOnceAndEvery8AndAHalfSeconds) {
    // The first call was already made during SetUp, before any frame ran. The 17 seconds that
    // follow add one at 8.5 and one at 17.
    EXPECT_EQ(app.callsNamed("updateState").size(), 1u);
    flushTimes(17);
    EXPECT_EQ(app.callsNamed("updateState").size(), 3u);
}

TEST_F(SdkHelperTest, ClicksCountWithTheirExtraValue) {
    for (int i = 0; i < 3; ++i) {
        sdk->logClickEvent("offlineReward_Collect");
        sdk->logClickEvent("mainShop");
    }
    // The level is read when the click is logged, and k keeps the latest value rather than a sum:
    // 2, then 3, leaves 3.
    legion().speedBuff.level = 2;
    sdk->logClickEvent("button_speedbuff");
    legion().speedBuff.level = 3;
    sdk->logClickEvent("button_speedbuff");
    legion().clickFreeDiamondTime = 4;
    sdk->logClickEvent("button_freeDiamond");
    sdk->logClickEvent("star_slot_clickadbutton", 30);
    // The same extra value of 30 is kept for star_slot_clickadbutton but not for this key, whose k
    // stays nil.
    sdk->logClickEvent("star_chest_clickadbutton", 30);
    auto field = [this](const char* key, const char* name) {
        return sdk->m_events.at(key)->get(Key(name)).toDisplayString();
    };
    // Both keys were clicked three times, yet only mainShop also raises eb_key2.
    EXPECT_EQ(field("offlineReward_Collect", "eb_key1") + "/" + field("offlineReward_Collect", "eb_key2"),
              "3/0");
    EXPECT_EQ(field("mainShop", "eb_key1") + "/" + field("mainShop", "eb_key2"), "3/3");
    EXPECT_EQ(field("button_speedbuff", "k"), "3");
    EXPECT_EQ(field("button_freeDiamond", "k"), "4");
    EXPECT_EQ(field("star_slot_clickadbutton", "k"), "30");
    EXPECT_EQ(field("star_chest_clickadbutton", "k"), "nil");
}

TEST_F(SdkHelperTest, SingleEventsLeaveAtOnceWithTheirFields) {
    legion().level = 12;
    player().m_soleData.playTime = 600;
    // Drops the calls recorded so far, so the list below holds just the eight events logged here,
    // in order.
    app.clearCalls();
    sdk->logEvaluateEvent("evaluate_cancel", 4, "close");
    // Unlike evaluate_cancel, the confirm event leaves out the text and keeps only the number;
    // evaluate_open with a nil value still goes out, as an empty object.
    sdk->logEvaluateEvent("evaluate_confirm", 5, "close");
    sdk->logEvaluateEvent("evaluate_open", Value());
    sdk->logVipEvent("subscription_page", "main");
    sdk->logPayEvent("pay_noads");
    sdk->logShopEvent("page_plane");
    sdk->logBuyCarByDiamondEvent(true);
    sdk->logEvent("lack_coin", 1, 12);
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          R"({"evaluate_cancel":{"eb_key1":"close","eb_key2":4}})",
                          R"({"evaluate_confirm":{"eb_key2":5}})",
                          R"({"evaluate_open":{}})",
                          R"({"subscription_page":{"eb_key1":"main","eb_key2":"a012"}})",
                          R"({"pay_noads":{"eb_key1":600,"eb_key2":"a012"}})",
                          R"({"label_page":{"eb_key1":"page_plane"}})",
                          R"({"diamond_planePay":{"eb_key1":true}})",
                          R"({"lack_coin":{"eb_key1":1,"eb_key2":12}})",
                      }));
    // This event has its own native call and so does not show up in sent().
    sdk->logAFEvent("subscription_success");
    ASSERT_EQ(app.callsNamed("logAFEvent").size(), 1u);
    EXPECT_EQ(app.callsNamed("logAFEvent")[0].args.at(0).asText(), "subscription_success");
}

// An ad type from the native side that is not UTF-8 must not take the batch, or a single event, with it.
TEST_F(SdkHelperTest, TextThatIsNotUtf8GoesOutReplacedAndTheRestOfTheBatchWithIt) {
    app.clearCalls();
    sdk->logClickEvent("mainShop");
    sdk->logVideoAdEvent("adshow_speedBuff", "bad\xff");
    // The text ends in the first byte of a two-byte UTF-8 sequence. It becomes U+FFFD, bytes ef bf
    // bd, just as the stray ff above does.
    sdk->logVipEvent("subscription_page", "m\xc3");
    flushTimes(5);
    // The VIP event was logged last but comes first, since it does not wait for the flush. Inside
    // the batch the keys are in alphabetical order, not in the order of logging.
    EXPECT_EQ(sent(),
              (std::vector<std::string>{
                  "{\"subscription_page\":{\"eb_key1\":\"m\xef\xbf\xbd\",\"eb_key2\":\"a001\"}}",
                  "{\"adshow_speedBuff\":{\"bad\xef\xbf\xbd\":1,\"eb_key1\":1},\"mainShop\":{\"eb_key1\":1,"
                  "\"eb_key2\":1},\"playTime\":{\"pt\":5}}",
              }));
}

TEST_F(SdkHelperTest, StageKeyCarriesPrestigesAsALetterAndTheLevelInThreeDigits) {
    // Prestige 0 gives a and 5 gives f. Three digits is a minimum width: 9 is padded to 009, while
    // 1000 keeps its four digits.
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
    // The event is built after the level has risen: 8 becomes 9, and with one prestige the key is
    // b009. The car and play time are taken from the record as set above.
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
    // The repeated guide step updates the same entry: eb_key2 counts 2 and eb_key1 moves on to the
    // stage at the latest call, a003.
    legion().setGuide("buyCar");
    // No frame has run, so the guide entry is still waiting and only the boost total has been
    // sent.
    EXPECT_EQ(sent(), (std::vector<std::string>{R"({"speedVideo_total":{"eb_key1":1}})"}));
    ASSERT_EQ(sdk->m_events.count("guide_finish_buyCar"), 1u);
    const TablePtr& entry = sdk->m_events.at("guide_finish_buyCar");
    EXPECT_EQ(entry->get("eb_key1").asText(), "a003");
    EXPECT_EQ(entry->get("eb_key2").asNumber(), 2);
}

TEST_F(SdkHelperTest, InstallAgeReachesThePlayerInWholeHours) {
    player();
    // The payload is days, a bar, then seconds: 7300 / 3600 is 2.03, cut to 2 hours. The text
    // without a bar and the bare number sent afterwards leave the hours as they were.
    app.sendCallback(9001, "3|7300");
    EXPECT_EQ(sdk->m_installDay, 3);
    EXPECT_EQ(player().m_installTimeLong, 2);
    app.sendCallback(9001, "garbage");
    app.sendCallback(9001, 5);
    EXPECT_EQ(player().m_installTimeLong, 2);
}

// The started game steps the analytics on the application's timer set.
class SdkHelperInGameTest : public GameFixture {};

TEST_F(SdkHelperInGameTest, TheFirstFlushOfTheStartedGameGoesOutAfterFiveSeconds) {
    firstScene = "TestScene";
    ASSERT_TRUE(startGame());
    EXPECT_EQ(app.callsNamed("updateState").size(), 1u);
    // Stops just short of five seconds; the next 0.2 crosses the mark, and the play time still
    // goes out as a whole 5.
    runFor(4.9);
    EXPECT_TRUE(app.callsNamed("logEventListJsonData").empty());
    runFor(0.2);
    const std::vector<RecordedCall> sent = app.callsNamed("logEventListJsonData");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args.at(0).asText(), R"({"playTime":{"pt":5}})");
}

}  // namespace
}  // namespace cm::test

// The ad adapter: the ready list, switched-off points, native dialog ads within their daily
// limits, the shared video's preload and the show counts it files with the analytics.

#include <gtest/gtest.h>

#include "core/Setting.h"
#include "services/AdsFixture.h"

namespace cm::test {
namespace {

using Lines = std::vector<std::string>;

// Runs the ad adapter against a scripted phone: a test asks for an ad or sends a numbered
// callback, then checks the recorded native calls, the player's show counters and the batched
// analytics counts. Native reports reach the adapter only when they are delivered, by sendPending
// or by a callback sent directly, so a request and its outcome can be checked apart. SetUp
// delivers the answer to the first ready check and then zeroes the event count, so each test
// starts with a known ready list and no counted changes.
class TamberAdsTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The listener is in place before the adapter is created; probe is the identity it is
        // registered under.
        EventDispatcher::instance().addListener(probe, "ads_video_state",
                                                [this](const EventArgs&) { ++videoStates; });
        adapter();
        app.sendPending();
        videoStates = 0;
    }
    void setRemote(const char* block, const char* field, Value value) {
        // Changes the block's table in place, so the block must already be a table in sdkConfig.
        g_setting().sdkConfig->get(Key(block)).asTable()->set(field, std::move(value));
    }
    int sentCount(std::string_view name) { return static_cast<int>(app.callsNamed(name).size()); }
    Identity probe;
    int videoStates = 0;
};

TEST_F(TamberAdsTest, TheReadyListDropsEmptyPiecesAndRaisesOnlyOnChange) {
    EXPECT_EQ(adapter().getReadyIdList(), (Lines{"1008"})) << "the first check's answer";
    app.sendCallback(3002, "1008,,2002");
    EXPECT_EQ(adapter().getReadyIdList(), (Lines{"1008", "2002"}));
    EXPECT_EQ(videoStates, 1) << "another length raises once";
    app.sendCallback(3002, "1008,2002");
    EXPECT_EQ(videoStates, 1) << "the same list raises nothing";
    // Both positions differ, 1008 to 2001 and 2002 to 2003, so the count goes from 1 to 3.
    app.sendCallback(3002, "2001,2003");
    EXPECT_EQ(videoStates, 3) << "once per changed position";
    app.sendCallback(3004, "placement", "Finish", Value());
    EXPECT_TRUE(adapter().getReadyIdList().empty()) << "a close without a list empties it";
}

TEST_F(TamberAdsTest, TheReadyCheckGoesOutAtStartAndEveryFiveSeconds) {
    const std::vector<RecordedCall> first = app.callsNamed("updateReadyVideoList");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].args.at(0).asText(), "1008,2001,2002,2003,2004,2005,2006,2007,2008,2009,2010");
    // One check at the start and one at 5 seconds make 2; ten more seconds bring those at 10 and
    // 15, making 4.
    play(5);
    EXPECT_EQ(sentCount("updateReadyVideoList"), 2);
    play(10);
    EXPECT_EQ(sentCount("updateReadyVideoList"), 4);
}

TEST_F(TamberAdsTest, AVideoGoesOutWithItsPositionsAndAnUnknownOrSwitchedOffPointSendsNothing) {
    EXPECT_TRUE(adapter().showVideo("speedBuff"));
    EXPECT_EQ(videoStates, 1);
    const std::vector<RecordedCall> shown = app.callsNamed("showVideo");
    ASSERT_EQ(shown.size(), 1u);
    // The arguments are the shared video's position, the point's own position and the point's
    // name.
    EXPECT_EQ(shown[0].args, (std::vector<Value>{1008, 2002, "speedBuff"}));
    // Delivers the phone's reports for the first video before the refusals are tried.
    app.sendPending();

    setRemote("speedBuff", "ad_switch", 0);
    EXPECT_FALSE(adapter().showVideo("speedBuff"));
    EXPECT_FALSE(adapter().showVideo("noSuchPoint"));
    setRemote("offline_native", "ad_switch", 0);
    const OpResult refused = adapter().showDialogAd("offlineReward_dialog");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.code, "NotOpenAd");
    EXPECT_EQ(adapter().loadDialogAd("levelUp_dialog").code, "NotOpenAd");
    // Still the one call from the start of the test: a refusal is decided before anything reaches
    // the native side.
    EXPECT_EQ(sentCount("showVideo"), 1);
    EXPECT_EQ(sentCount("showDialogAd") + sentCount("loadDialogAd"), 0);
    // The app-open ad has no switch of its own unless a remote block gives it one.
    EXPECT_FALSE(adapter().showDialogAd("opengamead").ok);
}

TEST_F(TamberAdsTest, ShowsAndRewardsAreCountedByTheAdTypeTheVideoStartedWith) {
    app.phoneAnswers().adType = 1;
    watch("speedBuff");
    // The type changes between two full views, so the total in eb_key1 reaches 2 while types 1 and
    // 2 hold one show each.
    app.phoneAnswers().adType = 2;
    watch("speedBuff");
    EXPECT_EQ(batched("adshow_speedBuff", "eb_key1"), "2");
    EXPECT_EQ(batched("adshow_speedBuff", "1"), "1");
    EXPECT_EQ(batched("adshow_speedBuff", "2"), "1");
    EXPECT_EQ(batched("reward_speedBuff", "eb_key1"), "2");
    // A start report with nothing pending counts nothing.
    app.sendCallback(3006, 3);
    EXPECT_EQ(batched("adshow_speedBuff", "eb_key1"), "2");
}

// Each shown offline ad counts twice, at its show and at its close; the level-up ad once.
TEST_F(TamberAdsTest, DialogAdsKeepToTheirDailyLimitsAndStartAgainOnANewDay) {
    auto show = [this](const char* point) {
        ads().showDialogAd(point, "test");
        // Delivers the show and close reports; showCount and splitTime are checked only after
        // these have arrived.
        app.sendPending();
    };
    show("offlineReward_dialog");
    EXPECT_EQ(legion().offlineNative.showCount, 2);
    EXPECT_EQ(legion().offlineNative.splitTime, device + 60);
    // The analytics files one show here although showCount is already 2, because the close raises
    // only the record's counter.
    EXPECT_EQ(batched("adshow_offlineReward_dialog", "eb_key1"), "1");
    EXPECT_EQ(batched("adshow_offlineReward_dialog", "native"), "1");
    play(30);
    show("offlineReward_dialog");
    EXPECT_EQ(sentCount("showDialogAd"), 1) << "within 60 s of the last close";
    play(31);
    show("offlineReward_dialog");
    // The level-up ad goes out right after the offline one, so the 60 second gap and the count are
    // kept for each separately.
    show("levelUp_dialog");
    EXPECT_EQ(legion().offlineNative.showCount, 4);
    EXPECT_EQ(legion().levelUpNative.showCount, 1);
    play(61);
    show("offlineReward_dialog");
    // The limit is tested before a show, not after it: 4 is below 5, so this ad is allowed and its
    // two counts carry the total to 6. The next attempt finds 6 and is refused, although the gap
    // has passed.
    EXPECT_EQ(legion().offlineNative.showCount, 6);
    play(61);
    show("offlineReward_dialog");
    EXPECT_EQ(legion().offlineNative.showCount, 6) << "5 shows a day by default";
    const int sent = sentCount("showDialogAd");

    clock();
    // Two hours on the device clock carry the game into its next day; the frames that follow
    // notice it and clear the count.
    device += 2 * 3600;
    play(2);
    EXPECT_EQ(legion().offlineNative.showCount, 0) << "a new game day";
    show("offlineReward_dialog");
    EXPECT_EQ(sentCount("showDialogAd"), sent + 1);
    EXPECT_EQ(app.callsNamed("showDialogAd").back().args, (std::vector<Value>{1001}));
}

TEST_F(TamberAdsTest, AFailedDialogAdShowCountsNoClose) {
    app.phoneAnswers().dialogShown = false;
    ads().showDialogAd("offlineReward_dialog");
    app.sendPending();
    EXPECT_EQ(legion().offlineNative.showCount, 1) << "the show report still counts";
    EXPECT_TRUE(adapter().m_dialogPointID.empty());
    // A close arriving now finds no dialog point pending, so the count stays at 1.
    app.sendCallback(3005);
    EXPECT_EQ(legion().offlineNative.showCount, 1);
}

TEST_F(TamberAdsTest, TheSharedVideoIsPreloadedOnlyAfterTheAdButtonWasTouchedAndAtMostOnceIn30Seconds) {
    play(20);
    EXPECT_EQ(sentCount("loadVideo"), 0);
    legion().activeClickAdButton = true;
    // The touch alone is enough to start a preload within these 3 seconds; the 20 seconds before
    // it sent none.
    play(3);
    const std::vector<RecordedCall> loads = app.callsNamed("loadVideo");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].args, (std::vector<Value>{1008, "common"}));
    // The load came somewhere in the last 3 seconds, so it is now 27 to 30 seconds old and no
    // second one is due. Six more seconds put it past 30 in either case.
    play(27);
    EXPECT_EQ(sentCount("loadVideo"), 1);
    play(6);
    EXPECT_EQ(sentCount("loadVideo"), 2);
}

TEST_F(TamberAdsTest, TheAppOpenCacheAndTheBannerPassThrough) {
    // The flag arrives as text here and as a boolean below; the text "true" counts as cached. The
    // report for another point does not clear the app-open state.
    app.sendCallback(3008, "opengamead", "true");
    EXPECT_TRUE(ads().hasOpenAdCache());
    app.sendCallback(3008, "offlineReward_dialog", false);
    EXPECT_TRUE(ads().hasOpenAdCache());
    app.answer("showBanner", Value(true));
    // The native answer comes back unchanged, and hideBanner goes out under the native name
    // removeBanner.
    EXPECT_EQ(ads().showBanner(), Value(true));
    ads().hideBanner();
    EXPECT_EQ(sentCount("removeBanner"), 1);
}

TEST_F(TamberAdsTest, InterstitialsAreRefusedInOrder) {
    // Each step clears one obstacle to reach the next: the online switch, then readiness, then the
    // native show itself. The codes are compared letter for letter, so their spelling matters.
    g_setting().onlineValue->set("show_interstitial", false);
    EXPECT_EQ(adapter().showInterstitial("common").code, "OnlineGolbalValueHide");
    g_setting().onlineValue->set("show_interstitial", true);
    app.answer("isInterstitialReady", Value(false));
    EXPECT_EQ(adapter().showInterstitial("common").code, "InterstitialNotReady");
    // A numeric 1 is accepted as ready, just as the text "true" below is accepted as a successful
    // show. With no answer set for showInterstitial the result is ShowFailed.
    app.answer("isInterstitialReady", Value(1));
    EXPECT_EQ(adapter().showInterstitial("common").code, "ShowFailed");
    app.answer("showInterstitial", Value("true"));
    EXPECT_TRUE(adapter().showInterstitial("common").ok);
}

}  // namespace
}  // namespace cm::test

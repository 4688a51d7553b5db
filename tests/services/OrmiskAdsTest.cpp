// The older ad adapter: the network drawn by weight, the fallback to another weighted network, a
// point's cool-down with the interstitial fallback, and the desktop's immediate close.

#include <gtest/gtest.h>

#include "core/Setting.h"
#include "player/PlayerFixture.h"
#include "services/OrmiskAds.h"

namespace cm::test {
namespace {

using Lines = std::vector<std::string>;

// Drives the adapter on a scripted Android app. A test sets roll to fix the draw and edits ready
// to choose which placements have a video, then reads the result from the recorded native calls,
// the rewards and the set of networks asked.
class OrmiskAdsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        usePlatform(Platform::Android);
        g_setting().unityAdsPlacements = "uaa";
        g_setting().vunglePlacements = "vaa,vbb";
        // The answer looks ready up at call time under "network/placement", so a test can add or
        // erase a key between two shows without scripting the app again.
        app.answer("isVideoAdsReady", [this](const std::vector<Value>& args) {
            asked.insert(args.at(0).asText());
            return Value(ready.count(args.at(0).asText() + "/" + args.at(1).asText()) != 0);
        });
        app.answer("showVideoAd", Value(true));
    }
    void TearDown() override {
        // The reward callback given to init captures this fixture, so the adapter is reset before
        // the fixture goes away.
        OrmiskAds::reset();
        PlayerTest::TearDown();
    }
    // Tests call this again for each step. The cool-down test depends on that: the cool-down begun
    // under one call still counts after the next init.
    OrmiskAds& ads() {
        OrmiskAds::Info info;
        // The 30 of "gift" is its cool-down, which the test below lets pass with play(30).
        info.videoPoints = {{"speedBuff", {}}, {"gift", {30, false, true}}, {"skip", {-1, true, false}}};
        info.interstitialPoints = {{"gift", {}}};
        info.onVideoReward = [this](const std::string& pointID) { rewards.push_back(pointID); };
        return OrmiskAds::init(std::move(info));
    }
    // The network and placement of the last video shown.
    std::string lastShown() {
        const std::vector<RecordedCall> shown = app.callsNamed("showVideoAd");
        return shown.empty() ? "" : shown.back().args.at(0).asText() + "/" + shown.back().args.at(1).asText();
    }
    std::set<std::string> ready{"UnityAds/uaa", "Vungle/vaa", "Vungle/vbb", "YouMi/youmi", "Admob/admob"};
    std::set<std::string> asked;
    Lines rewards;
};

TEST_F(OrmiskAdsTest, TheDrawPicksANetworkByWeightAndUnweightedOnesAreNeverAsked) {
    ads();
    const std::pair<int, const char*> cases[] = {
        {3200, "UnityAds/uaa"}, {7500, "Vungle/vaa"}, {10000, "Vungle/vaa"}};
    for (auto [draw, shown] : cases) {
        // A draw of 3200 lands on UnityAds, while 7500 and 10000 land on Vungle, whose first ready
        // placement is vaa.
        roll = draw;
        EXPECT_TRUE(ads().showVideo("speedBuff"));
        EXPECT_EQ(lastShown(), shown) << draw;
    }
    // YouMi and Admob are in ready as well, so their absence here shows they were not even
    // queried, rather than queried and found empty.
    EXPECT_EQ(asked, (std::set<std::string>{"UnityAds", "Vungle"}));
}

TEST_F(OrmiskAdsTest, ASkippablePointTakesTheLastReadyPlacementOnUnityAdsOnly) {
    g_setting().unityAdsPlacements = "uaa,ubb";
    ready.insert("UnityAds/ubb");
    const std::tuple<const char*, int, const char*> cases[] = {
        {"speedBuff", 3200, "UnityAds/uaa"}, {"skip", 3200, "UnityAds/ubb"}, {"skip", 7500, "Vungle/vaa"}};
    for (auto [point, draw, shown] : cases) {
        roll = draw;
        ASSERT_TRUE(ads().showVideo(point));
        // With uaa and ubb both ready, the draw 3200 gives uaa for "speedBuff" and ubb for "skip".
        // On Vungle "skip" still gets vaa, although vbb is ready too.
        EXPECT_EQ(lastShown(), shown) << point << " " << draw;
    }
}

TEST_F(OrmiskAdsTest, ADrawnNetworkWithNothingReadyFallsBackToAnotherWeightedOne) {
    ready.erase("UnityAds/uaa");
    // The draw still selects UnityAds, whose one placement is no longer ready, so the video has to
    // come from Vungle.
    roll = 3200;
    EXPECT_TRUE(ads().showVideo("speedBuff"));
    EXPECT_EQ(lastShown(), "Vungle/vaa");
    ready.clear();
    EXPECT_FALSE(ads().showVideo("speedBuff"));
    EXPECT_EQ(ads().isVideoValid("speedBuff").code, "NoVideoReady");
}

TEST_F(OrmiskAdsTest, APointInItsCoolDownFallsBackToAnInterstitial) {
    app.answer("isInterstitialReady", Value(true));
    app.answer("showInterstitial", Value(true));
    ASSERT_TRUE(ads().showVideo("gift"));
    // The "Finish" result pays the reward and puts the point into its cool-down.
    app.sendCallback(2003, "UnityAds", "uaa", "Finish");
    EXPECT_EQ(rewards, (Lines{"gift"}));
    EXPECT_EQ(ads().isVideoValid("gift").code, "InCD");
    EXPECT_TRUE(ads().checkAndShowAd("gift"));
    EXPECT_EQ(app.callsNamed("showInterstitial").size(), 1u);
    // The count staying at one proves the second request was met by the interstitial and not by
    // another video.
    EXPECT_EQ(app.callsNamed("showVideoAd").size(), 1u);
    play(30);
    EXPECT_TRUE(ads().isVideoValid("gift").ok);
    EXPECT_TRUE(ads().checkAndShowAd("gift"));
    EXPECT_EQ(app.callsNamed("showVideoAd").size(), 2u);
    app.sendCallback(2003, "UnityAds", "uaa", "Skip");
    EXPECT_EQ(rewards, (Lines{"gift"})) << "a skipped video pays only a point that allows it";
}

TEST_F(OrmiskAdsTest, OnlineSwitchesRefuseVideosAndTheBanner) {
    g_setting().onlineValue->set("show_video", false);
    g_setting().onlineValue->set("show_banner", false);
    EXPECT_EQ(ads().isVideoValid("speedBuff").code, "HideVideo");
    EXPECT_EQ(ads().showBanner().code, "OnlineGolbalValueHide");
    EXPECT_TRUE(app.callsNamed("showBannerAds").empty());
}

TEST_F(OrmiskAdsTest, TheDesktopClosesTheVideoAtOnceAsWatched) {
    usePlatform(Platform::Desktop);
    EXPECT_TRUE(ads().showVideo("speedBuff"));
    // No callback is sent here, so the reward must have been paid inside showVideo.
    EXPECT_EQ(rewards, (Lines{"speedBuff"}));
}

}  // namespace
}  // namespace cm::test

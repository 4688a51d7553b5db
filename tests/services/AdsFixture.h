#pragma once
// The ad services on the player fixture: a phone platform whose fake native app
// answers in the phone's orders, a fake main screen that records what the
// rewards ask of it, and the analytics service with its batch.

#include <stdexcept>
#include <string>
#include <vector>

#include "player/PlayerFixture.h"
#include "services/AdsHelper.h"
#include "services/GameSceneLink.h"
#include "services/SdkHelper.h"
#include "services/TamberAds.h"

namespace cm::test {

struct FakeMainScreen : GameSceneLink {
    void levelUpCarByAd(int carID, int upLevel, bool notCreateBox) override {
        if (throwOnLevelUp) {
            throw std::runtime_error("levelUpCarByAd failed");
        }
        if (onLevelUp) {
            onLevelUp(carID, upLevel);
        }
        calls.push_back("levelUpCarByAd " + std::to_string(carID) + " " + std::to_string(upLevel) + " " +
                        std::to_string(notCreateBox));
    }
    void resetAdsCD(const std::string& pointID, double cd) override {
        calls.push_back("resetAdsCD " + pointID + " " + std::to_string(static_cast<int>(cd)));
    }
    void closeDialog(const std::string& name) override { calls.push_back("closeDialog " + name); }
    void setLuckyStarIntervalTime(double time) override {
        calls.push_back("setLuckyStarIntervalTime " + std::to_string(static_cast<int>(time)));
    }
    void rewardGoldEgg() override { calls.push_back("rewardGoldEgg"); }
    Ref<Node> showTips(const std::string& text, double, double) override {
        calls.push_back("showTips " + text);
        return {};
    }
    std::vector<std::string> calls;
    bool throwOnLevelUp = false;
    std::function<void(int carID, int upLevel)> onLevelUp;
};

class AdsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        usePlatform(Platform::Android);
        app.answerAsPhone();
        AdsHelper::setSceneSource([this] { return sceneRunning ? &scene : nullptr; });
        player();
    }
    void TearDown() override {
        AdsHelper::reset();
        SdkHelper::reset();
        AdsHelper::setSceneSource(nullptr);
        PlayerTest::TearDown();
    }
    AdsHelper& ads() { return AdsHelper::start(); }
    TamberAds& adapter() { return *ads().m_ads; }
    SdkHelper& sdk() { return SdkHelper::instance(); }
    // A video of the point watched to the end (or closed as `closeState`), the phone's answers delivered.
    void watch(const std::string& pointID, const AdsVideoArg& arg = {},
               const std::string& closeState = "Finish") {
        app.phoneAnswers().closeState = closeState;
        ads().showVideo(pointID, arg);
        app.sendPending();
    }
    // The batch entry's field as text; "nil" when either is absent.
    std::string batched(const std::string& key, const std::string& field) {
        auto it = sdk().m_events.find(key);
        return it == sdk().m_events.end() ? "nil" : it->second->get(Key(field)).toDisplayString();
    }

    int errorsContaining(const std::string& text) const {
        int count = 0;
        for (const std::string& line : errors) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FakeMainScreen scene;
    bool sceneRunning = true;
    EventLog events;
};

}  // namespace cm::test

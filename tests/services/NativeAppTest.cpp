// The fake native app answers as the phone does: later than the call, in the phone's orders.

#include <gtest/gtest.h>

#include "core/BridgeNames.h"
#include "support/FakeNativeApp.h"

namespace cm::test {
namespace {

// Every listener writes "id:first argument" into one shared list, so comparing that list checks
// the order across different callback ids as well as the values.
class NativeAppTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        usePlatform(Platform::Android);
        using namespace bridge;
        for (int id : {kVideoStarted, kVideoClosed, kReadyVideoList, kDialogAdShown, kDialogAdClosed,
                       kPayState, kPayConfirmed, kPayFailed}) {
            // The callbacks hold this fixture and write into heard, so they are meant to fire only
            // while the test object lives.
            NativeCall::addListener(listener, id, [this, id](const CallbackParams& params) {
                heard.push_back(std::to_string(id) + ":" + params[0].toDisplayString());
            });
        }
        app.answerAsPhone();
    }
    Identity listener;
    std::vector<std::string> heard;
};

TEST_F(NativeAppTest, AnswersArriveAfterTheCallInThePhonesOrders) {
    using namespace bridge;
    struct Case {
        std::string_view call;
        std::vector<Value> args;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {kShowVideo, {1008, 2002, "speedBuff"}, {"3006:1", "3004:placement"}},
        {kShowDialogAd, {1001}, {"3007:offlineReward_dialog", "3005:nil"}},
        {kRecharge, {"com.vostral.noads"}, {"1004:1", "1001:com.vostral.noads"}},
        {kUpdateReadyVideoList, {"1008,2001"}, {"3002:1008"}},
    };
    for (const Case& c : cases) {
        heard.clear();
        NativeCall::call(c.call, c.args);
        // The call itself must leave the list empty: the fake queues its answers until
        // sendPending, and an answer given inside the call would already show up here.
        EXPECT_TRUE(heard.empty()) << c.call;
        app.sendPending();
        EXPECT_EQ(heard, c.heard) << c.call;
    }
}

TEST_F(NativeAppTest, RefusalsEndTheirSequenceEarly) {
    app.phoneAnswers().dialogShown = false;
    app.phoneAnswers().payCode = "103";
    NativeCall::call(bridge::kShowDialogAd, {1005});
    NativeCall::call(bridge::kRechargeSubs, {"com.vostral.vip"});
    app.sendPending();
    // The dialog stops after 3007 with no 3005, and the pay code 103 travels in 1004 and is
    // followed by 1002 instead of the 1001 of a successful purchase.
    EXPECT_EQ(heard, (std::vector<std::string>{"3007:levelUp_dialog", "1004:103", "1002:com.vostral.vip"}));
}

}  // namespace
}  // namespace cm::test

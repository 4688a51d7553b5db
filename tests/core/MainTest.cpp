#include "core/Main.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/Setting.h"
#include "support/ErrorText.h"
#include "support/FakeNativeApp.h"

namespace cm {
namespace {

// A bridge of its own: start-up registers the callback entry itself.
struct MainTest : test::BridgeTest {
    host::NativeBridge host;
    test::FakeNativeApp native{host};
    std::vector<std::string> order;

    void SetUp() override {
        BridgeTest::SetUp();
        NativeCall::reset();
    }
    StartupSteps steps() {
        StartupSteps s;
        s.bridge = &host;
        s.loadEngineBase = [this] { order.push_back(std::string("engine entry=") + entry()); };
        s.loadPhysicsBase = [this] { order.push_back(std::string("physics entry=") + entry()); };
        s.initApplication = [this] { order.push_back(std::string("application entry=") + entry()); };
        return s;
    }
    const char* entry() const { return host.hasEntry("onNativeCall") ? "yes" : "no"; }
};

TEST_F(MainTest, StepsRunInOrderAndTheCallbackEntryIsRegisteredBeforeTheApplication) {
    EXPECT_TRUE(startup(steps()));
    EXPECT_EQ(order,
              (std::vector<std::string>{"engine entry=no", "physics entry=no", "application entry=yes"}));
    EXPECT_EQ(g_setting().sceneName, "GameScene");
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainTest, AFailingEngineLoadEndsStartUpWithOneReport) {
    StartupSteps s = steps();
    s.loadEngineBase = [] { throw std::logic_error("must not be register"); };
    EXPECT_FALSE(startup(s));
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(host.hasEntry("onNativeCall"));
    // One report takes three entries in errors; the middle one, errors[1], carries the exception
    // text.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(test::errorArguments(errors[1]), "must not be register");
}

TEST_F(MainTest, OnAPhoneOrdinaryLinesStaySilentForTheRunAndErrorsStillReachTheBridge) {
    host.setPlatform(Platform::Android);
    StartupSteps s = steps();
    s.initApplication = [] {
        // Switching the flag on inside the last step comes too late: print still writes nothing,
        // so the silence has to be settled before initApplication runs.
        g_setting().isLogDebug = true;  // as a host configuration could
        print("not written");
        throw std::runtime_error("init failed");
    };
    EXPECT_FALSE(startup(s));
    EXPECT_EQ(g_setting().sceneName, "LoadingScene");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(errors.size(), 3u);
    ASSERT_EQ(native.callsNamed("reportError").size(), 1u);
    // The bridge receives the same text as the middle line of the local report, as its second
    // argument.
    EXPECT_EQ(native.callsNamed("reportError")[0].args.at(1), Value(errors[1]));
}

}  // namespace
}  // namespace cm

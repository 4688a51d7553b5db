#pragma once
// A scriptable native app behind the host's bridge: it records every bridge call
// with its arguments, answers calls from a script, and sends callbacks as the
// phone would. `BridgeTest` is a fixture with a clean core runtime around it.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/NativeCall.h"
#include "core/Value.h"
#include "host/NativeBridge.h"

namespace cm::test {

struct RecordedCall {
    std::string name;
    std::vector<Value> args;
};

// How the phone answers the ad and store calls under `answerAsPhone`.
struct PhoneAnswers {
    Value adType = 1;                   // of kVideoStarted
    std::string closeState = "Finish";  // of kVideoClosed
    std::string readyList = "1008";     // of kVideoClosed and kReadyVideoList
    bool dialogShown = true;            // of kDialogAdShown; not shown: no close follows
    std::string payCode = "1";          // of kPayState; "1" is followed by kPayConfirmed
};

class FakeNativeApp : public host::NativeApp {
public:
    using Script = std::function<Value(const std::vector<Value>& args)>;

    // Attaches itself to `bridge` until destroyed.
    explicit FakeNativeApp(host::NativeBridge& bridge);
    ~FakeNativeApp() override;
    FakeNativeApp(const FakeNativeApp&) = delete;
    FakeNativeApp& operator=(const FakeNativeApp&) = delete;

    // Calls without a script answer nil.
    void answer(const std::string& name, Value result);
    void answer(const std::string& name, Script script);

    // A callback from the native side, through the host's bridge.
    void sendCallback(int id, Value p1 = {}, Value p2 = {}, Value p3 = {}, Value p4 = {});

    // Scripts "showVideo", "showDialogAd", "updateReadyVideoList", "recharge" and "rechargeSUBS" to
    // answer as the phone does, later than the call and in its orders: a video starts (3006) and
    // then closes (3004); a dialog ad is shown (3007) and then closed (3005); a purchase reports its
    // state (1004) and then its confirmation (1001) or failure (1002). The answers wait until
    // `sendPending`.
    void answerAsPhone(PhoneAnswers answers = {});
    PhoneAnswers& phoneAnswers() { return m_phone; }
    // Sends the waiting callbacks in order, including those they cause in turn.
    void sendPending();
    size_t pendingCount() const { return m_pending.size(); }

    const std::vector<RecordedCall>& calls() const { return m_calls; }
    std::vector<RecordedCall> callsNamed(std::string_view name) const;
    void clearCalls() { m_calls.clear(); }

    Value onBridgeCall(std::string_view name, const std::vector<Value>& args) override;

private:
    host::NativeBridge& m_bridge;
    std::map<std::string, Script, std::less<>> m_scripts;
    std::vector<RecordedCall> m_calls;
    PhoneAnswers m_phone;
    std::vector<std::pair<int, CallbackParams>> m_pending;
};

// A fresh settings record, event dispatcher and bridge registry per test, the
// fake app behind the bridge, and the log lines captured.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Switches the platform flags and remakes the settings with that platform's defaults.
    void usePlatform(Platform platform);

    host::NativeBridge bridge;
    FakeNativeApp app{bridge};
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

}  // namespace cm::test

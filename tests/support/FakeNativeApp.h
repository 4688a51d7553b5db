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

    const std::vector<RecordedCall>& calls() const { return m_calls; }
    std::vector<RecordedCall> callsNamed(std::string_view name) const;
    void clearCalls() { m_calls.clear(); }

    Value onBridgeCall(std::string_view name, const std::vector<Value>& args) override;

private:
    host::NativeBridge& m_bridge;
    std::map<std::string, Script, std::less<>> m_scripts;
    std::vector<RecordedCall> m_calls;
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

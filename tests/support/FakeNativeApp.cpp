#include "FakeNativeApp.h"

#include <utility>

#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/Setting.h"

namespace cm::test {

FakeNativeApp::FakeNativeApp(host::NativeBridge& bridge) : m_bridge(bridge) {
    m_bridge.attachApp(this);
}

FakeNativeApp::~FakeNativeApp() {
    m_bridge.attachApp(nullptr);
}

void FakeNativeApp::answer(const std::string& name, Value result) {
    m_scripts.insert_or_assign(name, [result](const std::vector<Value>&) { return result; });
}

void FakeNativeApp::answer(const std::string& name, Script script) {
    m_scripts.insert_or_assign(name, std::move(script));
}

void FakeNativeApp::sendCallback(int id, Value p1, Value p2, Value p3, Value p4) {
    m_bridge.sendCallback(id, std::move(p1), std::move(p2), std::move(p3), std::move(p4));
}

std::vector<RecordedCall> FakeNativeApp::callsNamed(std::string_view name) const {
    std::vector<RecordedCall> named;
    for (const RecordedCall& call : m_calls) {
        if (call.name == name) {
            named.push_back(call);
        }
    }
    return named;
}

Value FakeNativeApp::onBridgeCall(std::string_view name, const std::vector<Value>& args) {
    m_calls.push_back({std::string(name), args});
    auto it = m_scripts.find(name);
    return it == m_scripts.end() ? Value() : it->second(args);
}

void BridgeTest::SetUp() {
    EventDispatcher::instance().reset();
    NativeCall::reset();
    setPrintWriter([this](std::string_view line) { lines.emplace_back(line); });
    setErrorWriter([this](std::string_view line) { errors.emplace_back(line); });
    usePlatform(Platform::Desktop);
    NativeCall::install(&bridge);
}

void BridgeTest::TearDown() {
    EventDispatcher::instance().reset();
    NativeCall::reset();
    setPrintWriter(nullptr);
    setErrorWriter(nullptr);
    setErrorPause(nullptr);
    setLanguageSwitch(nullptr);
}

void BridgeTest::usePlatform(Platform platform) {
    bridge.setPlatform(platform);
    initSetting(platform);
}

}  // namespace cm::test

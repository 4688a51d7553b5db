/*
 * Plays the native side for tests: each bridge call is recorded and then answered by the script
 * stored under its name. The phone-like scripts don't call back at once but queue their callbacks
 * in m_pending, and sendPending delivers them through the bridge, so the test decides when they
 * arrive. BridgeTest surrounds this with a reset of the dispatcher, the native call registry and
 * the log writers, which live outside the fixture and would otherwise carry over to the next test.
 */
#include "FakeNativeApp.h"

#include <utility>

#include "core/BridgeNames.h"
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
    // Each call returns a copy of the captured result, until another answer() for the name
    // replaces the script.
    m_scripts.insert_or_assign(name, [result](const std::vector<Value>&) { return result; });
}

void FakeNativeApp::answer(const std::string& name, Script script) {
    m_scripts.insert_or_assign(name, std::move(script));
}

void FakeNativeApp::sendCallback(int id, Value p1, Value p2, Value p3, Value p4) {
    m_bridge.sendCallback(id, std::move(p1), std::move(p2), std::move(p3), std::move(p4));
}

void FakeNativeApp::answerAsPhone(PhoneAnswers answers) {
    using namespace bridge;
    m_phone = std::move(answers);
    // The scripts read m_phone when they are called, so a change through phoneAnswers() affects
    // later calls, while callbacks already queued keep the values they were given.
    answer(std::string(kShowVideo), [this](const std::vector<Value>&) {
        m_pending.push_back({kVideoStarted, {m_phone.adType}});
        m_pending.push_back({kVideoClosed, {"placement", m_phone.closeState, m_phone.readyList}});
        return Value();
    });
    answer(std::string(kUpdateReadyVideoList), [this](const std::vector<Value>&) {
        m_pending.push_back({kReadyVideoList, {m_phone.readyList}});
        return Value();
    });
    answer(std::string(kShowDialogAd), [this](const std::vector<Value>& args) {
        // The phone names the ad by the point key of its position.
        const double position = args.empty() ? 0 : args[0].numberOr(0);
        // A call without a position counts as 0 and takes the last name, as does any number other
        // than 1001 and 1005.
        const char* key = position == 1001   ? "offlineReward_dialog"
                          : position == 1005 ? "levelUp_dialog"
                                             : "opengamead";
        m_pending.push_back({kDialogAdShown, {key, m_phone.dialogShown}});
        if (m_phone.dialogShown) {
            m_pending.push_back({kDialogAdClosed, {}});
        }
        return Value();
    });
    const Script pay = [this](const std::vector<Value>& args) {
        const Value product = args.empty() ? Value() : args[0];
        m_pending.push_back({kPayState, {m_phone.payCode, ""}});
        if (m_phone.payCode == "1") {
            m_pending.push_back({kPayConfirmed, {product, "order", "receipt", "transaction"}});
        } else {
            m_pending.push_back({kPayFailed, {product, "order", "failed"}});
        }
        return Value();
    };
    answer(std::string(kRecharge), pay);
    answer(std::string(kRechargeSubs), pay);
}

void FakeNativeApp::sendPending() {
    while (!m_pending.empty()) {
        // The entry is copied out and removed before it is sent: a listener may call the bridge
        // again and push onto m_pending, which can move the vector's elements. The loop then sends
        // the new entries too.
        auto [id, params] = m_pending.front();
        m_pending.erase(m_pending.begin());
        sendCallback(id, params[0], params[1], params[2], params[3]);
    }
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
    // Recorded before the script runs, so a script that looks at calls() finds its own call last.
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
    // The writers capture this fixture and must not be called once its lines and errors are gone.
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

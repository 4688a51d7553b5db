/*
 * Carries calls out to the host and callbacks back in to listeners. On the desktop, call replaces
 * the attached host's result with a canned answer, whose callback runs through onNativeCall, the
 * same path a host's own callback takes. Host, listeners and clock sit in one shared State.
 * Without a host the platform counts as desktop, so calls are answered before attachHost too.
 */
#include "core/NativeCall.h"

#include <ctime>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/BridgeNames.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/Setting.h"
#include "core/ValueConfig.h"

namespace cm {

namespace {

struct State {
    BridgeHost* host = nullptr;
    ListenerTable<int, CallbackParams> listeners;
    std::function<long long()> clock;
};

State& state() {
    static State s;
    return s;
}

// Missing arguments read as an empty Value; it is static so that the returned reference stays
// valid.
const Value& argAt(const std::vector<Value>& args, size_t index) {
    static const Value nil;
    return index < args.size() ? args[index] : nil;
}

void callback(int id, Value p1 = {}, Value p2 = {}, Value p3 = {}, Value p4 = {}) {
    NativeCall::onNativeCall(id, {std::move(p1), std::move(p2), std::move(p3), std::move(p4)});
}

long long nowSeconds() {
    return state().clock ? state().clock() : static_cast<long long>(std::time(nullptr));
}

Value recharge(const std::vector<Value>& args) {
    // No host means nobody to ask, which counts as a refusal.
    const bool yes = state().host && state().host->askYesNo("支付", "是否购买?");
    if (yes) {
        callback(bridge::kPayConfirmed, argAt(args, 0), "", "", std::to_string(nowSeconds()));
    } else {
        callback(bridge::kPayFailed, argAt(args, 0), "");
    }
    return {};
}

// A fixed desktop answer: a result, and a callback made inside the call (id 0: none).
struct FixedAnswer {
    Value result;
    int callbackId = 0;
    CallbackParams params{};
};

const std::unordered_map<std::string_view, FixedAnswer>& desktopAnswers() {
    using namespace bridge;
    // Keys are string_views, so the names they point at must outlive the table.
    static const std::unordered_map<std::string_view, FixedAnswer> answers = {
        {kIsLogined, {true, 0, {}}},
        {kIsIPhoneX, {false, 0, {}}},
        {kIsInterstitialReady, {true, 0, {}}},
        {kGetABJsonData, {Value(NativeCall::desktopAbSample()), 0, {}}},
        {kShowVideo, {{}, kVideoClosed, {"test", kCloseFinish}}},
        {kLoadVideo, {}},
        {kUpdateReadyVideoList, {{}, kReadyVideoList, {"1008"}}},
        {kShowDialogAd, {{}, kDialogAdClosed, {1}}},
        {kUpdateState, {{}, kInstallAge, {"1|1"}}},
        {kIsNetworkOK, {{}, kNetworkState, {kIsNetworkOK, true}}},
    };
    return answers;
}

// The native side may send the server id as a number or as its text.
double serverIdOf(const Value& param) {
    if (param.isNumber()) {
        return param.asNumber();
    }
    if (param.isText()) {
        if (auto number = numberFromText(param.asText())) {
            return *number;
        }
    }
    // No block has this id: nothing is fetched, the update event still goes out.
    return -2;
}

}  // namespace

void NativeCall::attachHost(BridgeHost* host) {
    state().host = host;
}

void NativeCall::install(BridgeHost* host) {
    attachHost(host);
    if (host) {
        // The entry captures nothing and reaches the listeners through the shared state, so ones
        // added later are served as well.
        host->registerEntry("onNativeCall",
                            [](int id, const CallbackParams& params) { onNativeCall(id, params); });
    }
}

void NativeCall::reset() {
    state().host = nullptr;
    state().listeners.clear();
    state().clock = nullptr;
}

Platform NativeCall::platform() {
    return state().host ? state().host->platform() : Platform::Desktop;
}

Value NativeCall::call(std::string_view name, const std::vector<Value>& args) {
    // A desktop host is still called, so it sees the traffic, but its result is dropped: a name
    // without a canned answer gives an empty Value.
    Value result = state().host ? state().host->nativeCall(name, args) : Value();
    if (platform() != Platform::Desktop) {
        return result;
    }
    // Handled ahead of the table because the callback depends on the user's reply.
    if (name == bridge::kRecharge || name == bridge::kRechargeSubs) {
        return recharge(args);
    }
    auto it = desktopAnswers().find(name);
    if (it == desktopAnswers().end()) {
        return {};
    }
    if (it->second.callbackId != 0) {
        // Runs before call returns: the caller's listener must be in place, and its state ready,
        // before the call is made.
        onNativeCall(it->second.callbackId, it->second.params);
    }
    return it->second.result;
}

void NativeCall::addListener(const Identity& listener, int id, Handler handler) {
    state().listeners.add(listener, id, std::move(handler));
}

void NativeCall::removeListener(const Identity& listener) {
    state().listeners.removeAll(listener);
}

void NativeCall::onNativeCall(int id, const CallbackParams& params) {
    // Comes before the listeners, so their handlers run after the settings got the server id.
    if (id == bridge::kRemoteParams) {
        g_setting().updateValue(serverIdOf(params[0]));
    }
    // Each handler runs in its own protected call; a failure is logged under this name and the
    // next handler still runs.
    const std::string where = "bridge callback " + std::to_string(id);
    state().listeners.deliver(
        id, [&](const Handler& handler) { protectedCallIn(where, [&] { handler(params); }); });
    if (id == bridge::kVideoCache) {
        EventDispatcher::instance().addEvent("update_floatingState", {params[0]});
    }
}

void NativeCall::setClock(std::function<long long()> nowSecondsSource) {
    // An empty function brings back the system time.
    state().clock = std::move(nowSecondsSource);
}

std::string_view NativeCall::desktopAbSample() {
    return R"({"response_data":[{"configures":[{"req_interval":8,"show_time_long":63,"module_id":100109,)"
           R"("delay_limit_show_time":5,"configure_id":220,"ad_switch":"1"}],"server_id":36}],)"
           R"("status":"success","unix_ms":1528296097563})";
}

}  // namespace cm

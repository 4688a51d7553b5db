/*
 * Checks both directions between the program and its native host: NativeCall::call() sends named
 * calls out, and the fake app's sendCallback() brings numbered callbacks in to the registered
 * listeners. On the desktop a call is answered on the spot, in some cases by a callback fired
 * before it returns; on a phone platform the result is what the fake app answers. Some callbacks
 * also act themselves: 800 updates the settings and 3001 queues an event. Handlers append to
 * `received`, so one comparison checks content and order.
 */
#include "host/NativeBridge.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventDispatcher.h"
#include "core/Setting.h"
#include "support/ErrorText.h"
#include "support/FakeNativeApp.h"

namespace cm {
namespace {

// Carries nothing but its identity, under which handlers are registered, replaced and removed.
struct Listener : Identity {};

// "<id>:<p1>,<p2>,<p3>,<p4>" for every callback a listener receives.
class NativeBridgeTest : public test::BridgeTest {
protected:
    // The name goes in front of the id, so that two listeners on the same callback can be told
    // apart in the list.
    void listen(const Listener& who, int id, const std::string& name = "") {
        NativeCall::addListener(who, id, [this, id, name](const CallbackParams& p) {
            // Four parameters can be read whatever the host sent; those left out print as nil, so
            // (9002, "isNetworkOK", true) becomes "9002:isNetworkOK,true,nil,nil".
            received.push_back(name + std::to_string(id) + ":" + p[0].toDisplayString() + "," +
                               p[1].toDisplayString() + "," + p[2].toDisplayString() + "," +
                               p[3].toDisplayString());
        });
    }
    // Events are recorded in the same list as callbacks, which shows which of the two came first.
    // Only the first argument is kept.
    void listenEvent(const std::string& key) {
        EventDispatcher::instance().addListener(eventListener, key, [this, key](const EventArgs& a) {
            received.push_back(key + ":" + a[0].toDisplayString());
        });
    }

    Listener listener;
    Listener eventListener;
    std::vector<std::string> received;
};

TEST_F(NativeBridgeTest, PlatformFlags) {
    EXPECT_TRUE(bridge.isDesktop());
    const Platform all[] = {Platform::Android, Platform::IOS, Platform::Desktop};
    for (Platform p : all) {
        bridge.setPlatform(p);
        EXPECT_EQ(NativeCall::platform(), p);
        EXPECT_EQ(bridge.isAndroid(), p == Platform::Android);
        EXPECT_EQ(bridge.isIOS(), p == Platform::IOS);
    }
    // With no bridge installed, the platform questions still have an answer: the desktop.
    NativeCall::install(nullptr);
    EXPECT_TRUE(NativeCall::isDesktop());
}

TEST_F(NativeBridgeTest, CallbacksReachTheRegisteredListeners) {
    EXPECT_TRUE(bridge.hasEntry("onNativeCall"));
    Listener other;
    // The same listener registers for 1001 again just below, and the later handler takes the place
    // of this one. "replaced" therefore never appears, while a different listener on the same id,
    // as with 9002, is added.
    NativeCall::addListener(listener, 1001,
                            [this](const CallbackParams&) { received.push_back("replaced"); });
    listen(listener, 1001);
    listen(listener, 9002);
    listen(other, 9002, "other");
    app.sendCallback(1001, "pid", "", "", "17");
    app.sendCallback(9002, "isNetworkOK", true);
    app.sendCallback(4242, 1);  // no listener: ignored
    EXPECT_EQ(received, (std::vector<std::string>{"1001:pid,,,17", "9002:isNetworkOK,true,nil,nil",
                                                  "other9002:isNetworkOK,true,nil,nil"}));
    // Takes away this listener's handlers but leaves those of `other` on the same id.
    NativeCall::removeListener(listener);
    received.clear();
    app.sendCallback(9002, 1);
    EXPECT_EQ(received, (std::vector<std::string>{"other9002:1,nil,nil,nil"}));
}

TEST_F(NativeBridgeTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    UpdateList frame;
    // Events queued by the dispatcher are delivered when this list is updated, so without the init
    // the queued event would have no frame to arrive in.
    EventDispatcher::instance().init(frame);
    listenEvent("update_floatingState");
    Listener later;
    for (int id : {9001, 3004, 3001}) {
        // The failing handler is registered before the recording one on each id, so `later` is
        // reached only if the exception is caught for each handler separately.
        NativeCall::addListener(listener, id,
                                [](const CallbackParams&) { throw std::runtime_error("bad age"); });
        listen(later, id);
    }
    EXPECT_NO_THROW(app.sendCallback(9001, "1|1"));
    // One failure writes three lines; the second names the callback id and the exception's text.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(test::errorArguments(errors[1]), "bridge callback 9001: bad age");
    // A desktop answer arrives inside the call: the error stays out of the caller's way.
    EXPECT_NO_THROW(NativeCall::call("showVideo"));
    // On the desktop "showVideo" fires callback 3004 before it returns, and the handler that
    // throws there adds three more lines.
    EXPECT_EQ(errors.size(), 6u);
    // Callback 3001 also queues an event. It has to survive the failing handler and come out at
    // the next frame update.
    app.sendCallback(3001, "shown");
    frame.update(0.016f);
    EXPECT_EQ(received, (std::vector<std::string>{"9001:1|1,nil,nil,nil", "3004:test,Finish,nil,nil",
                                                  "3001:shown,nil,nil,nil", "update_floatingState:shown"}));
}

TEST_F(NativeBridgeTest, RemoteParameterCallbackMergesBeforeListeners) {
    usePlatform(Platform::Android);
    // Only block 331 has new values; any other id gets the text "null".
    app.answer("getABJsonData", [](const std::vector<Value>& args) {
        return Value(args.at(0) == Value(331) ? R"({"speed_time":"200"})" : "null");
    });
    listenEvent("sdkconfig_valueUpdate");
    // The handler reads the setting while the callback is running, so it sees 200 only if the
    // merge was done first.
    NativeCall::addListener(listener, 800, [this](const CallbackParams& p) {
        received.push_back("800 sees " + g_setting().sdkValue("speedBuff", "speed_time").toDisplayString() +
                           " from " + p[0].toDisplayString());
    });
    app.sendCallback(800, 331);
    // The native side may send the id as text.
    app.sendCallback(800, "331");
    app.sendCallback(800, "all");
    EXPECT_EQ(received, (std::vector<std::string>{"sdkconfig_valueUpdate:nil", "800 sees 200 from 331",
                                                  "sdkconfig_valueUpdate:nil", "800 sees 200 from 331",
                                                  "sdkconfig_valueUpdate:nil", "800 sees 200 from all"}));
    // Three callbacks but two fetches: the two forms of 331 ask once each, while "all" raises the
    // event without asking for a block.
    EXPECT_EQ(app.callsNamed("getABJsonData").size(), 2u);
}

TEST_F(NativeBridgeTest, FloatingStateCallbackAlsoQueuesAnEvent) {
    UpdateList frame;
    EventDispatcher::instance().init(frame);
    listenEvent("update_floatingState");
    listen(listener, 3001);
    app.sendCallback(3001, "shown", 2);
    // The listener is called inside sendCallback(), but the event waits for the frame update and
    // is not in the list yet.
    EXPECT_EQ(received, (std::vector<std::string>{"3001:shown,2,nil,nil"}));
    frame.update(0.016f);
    EXPECT_EQ(received.back(), "update_floatingState:shown");
}

TEST_F(NativeBridgeTest, DesktopAnswersInsideTheCall) {
    const int ids[] = {3002, 3004, 3005, 9001, 9002};
    for (int id : ids) {
        listen(listener, id);
    }
    // The sample answers below are fixed, so a test or a host cannot change a desktop result this
    // way.
    app.answer("isLogined", false);  // a native answer is dropped on the desktop
    struct Case {
        const char* name;
        Value result;
        const char* callback;
    };
    // A null callback means that the call must fire none. The order matters too, as the calls are
    // checked by index afterwards.
    const Case cases[] = {
        {"isLogined", true, nullptr},
        {"isIPhoneX", false, nullptr},
        {"isInterstitialReady", true, nullptr},
        {"loadVideo", {}, nullptr},
        {"showMsgBox", {}, nullptr},
        {"showVideo", {}, "3004:test,Finish,nil,nil"},
        {"updateReadyVideoList", {}, "3002:1008,nil,nil,nil"},
        {"showDialogAd", {}, "3005:1,nil,nil,nil"},
        {"updateState", {}, "9001:1|1,nil,nil,nil"},
        {"isNetworkOK", {}, "9002:isNetworkOK,true,nil,nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        EXPECT_EQ(NativeCall::call(c.name, {1}), c.result);
        // The callback has to be in the list as soon as the call returns; no frame is run in
        // between.
        EXPECT_EQ(received, c.callback ? std::vector<std::string>{c.callback} : std::vector<std::string>{});
    }
    EXPECT_EQ(NativeCall::call("getABJsonData", {452}).asText(), NativeCall::desktopAbSample());
    // Any id gets the same sample on the desktop, shown here with two different ones.
    EXPECT_EQ(NativeCall::call("getABJsonData", {1}).asText(), NativeCall::desktopAbSample());
    // Every call still reaches the host's own bridge function, in order.
    ASSERT_EQ(app.calls().size(), std::size(cases) + 2);
    // Index 5 is the sixth case of the table. The ten cases and the two sample calls make twelve
    // calls in all, recorded although the desktop answered them itself.
    EXPECT_EQ(app.calls()[5].name, "showVideo");
    EXPECT_EQ(app.calls()[5].args, std::vector<Value>{1});
}

TEST_F(NativeBridgeTest, DesktopPurchaseAsksAndAnswersBeforeReturning) {
    // A fixed clock, because an accepted purchase carries the current time in seconds as its
    // fourth parameter.
    NativeCall::setClock([] { return 1700000000LL; });
    listen(listener, 1001);
    listen(listener, 1002);
    bool yes = true;
    std::string asked;
    bridge.setMessageBox([&](std::string_view title, std::string_view text) {
        asked = std::string(title) + "/" + std::string(text);
        // `yes` is captured by reference, so changing it below changes the answer of the box that
        // is already installed.
        return yes;
    });
    NativeCall::call("recharge", {"gold_1"});
    EXPECT_EQ(asked, "支付/是否购买?");
    yes = false;
    NativeCall::call("rechargeSUBS", {"vip"});
    bridge.setMessageBox(nullptr);
    NativeCall::call("recharge", {"gold_2"});  // no window: declined
    // An accepted purchase comes back as 1001 with the time, a declined one as 1002 without it.
    // Both arrive before the call returns.
    EXPECT_EQ(received, (std::vector<std::string>{"1001:gold_1,,,1700000000", "1002:vip,,nil,nil",
                                                  "1002:gold_2,,nil,nil"}));
}

TEST_F(NativeBridgeTest, PhoneCallsGetTheNativeAnswer) {
    usePlatform(Platform::IOS);
    listen(listener, 3004);
    app.answer("isLogined", false);
    EXPECT_EQ(NativeCall::call("isLogined"), Value(false));
    // No answer is set up for this call, so it yields nil, and the desktop's instant 3004 must not
    // appear on a phone.
    EXPECT_TRUE(NativeCall::call("showVideo", {"1008", "speedBuff"}).isNil());
    EXPECT_TRUE(received.empty());
    g_setting().init();
    EXPECT_EQ(g_setting().unityAdsPlacements, "");
    // The placements are chosen by init() from the platform of that moment, so it has to run again
    // after the switch.
    usePlatform(Platform::Android);
    g_setting().init();
    EXPECT_EQ(g_setting().unityAdsPlacements, "uaa");
    EXPECT_EQ(g_setting().vunglePlacements, "vaa,vbb");
}

TEST_F(NativeBridgeTest, PhoneFetchKeepsBlocksOnBadAnswers) {
    usePlatform(Platform::Android);
    listenEvent("sdkconfig_valueUpdate");
    // Covers the four kinds of answer: good JSON, broken JSON, the text "null" and no value at
    // all.
    app.answer("getABJsonData", [](const std::vector<Value>& args) {
        const double id = args.at(0).asNumber();
        if (id == 452) {
            return Value(R"({"ad_switch":"0"})");
        }
        if (id == 91) {
            return Value("{broken");
        }
        if (id == 329) {
            return Value("null");
        }
        return Value();
    });
    g_setting().updateValue(-1, true);
    // The answer held the text "0", but the merged setting is the number 0.
    EXPECT_EQ(g_setting().sdkValue("common", "ad_switch"), Value(0));
    // Blocks without a usable answer keep the values they had, instead of being emptied by a
    // failed fetch.
    EXPECT_EQ(g_setting().sdkValue("opengamead", "splash_screen_show"), Value(1));
    EXPECT_EQ(g_setting().sdkValue("offline_native", "split_time"), Value(60));
    EXPECT_EQ(app.callsNamed("getABJsonData").size(), 18u);
    EXPECT_EQ(received, (std::vector<std::string>{"sdkconfig_valueUpdate:nil"}));
    // Only the broken JSON counts as an error, with its three lines. "null" and nil are normal
    // answers and get a plain log line.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(lines[0], "getABJsonData ok:452\t{\"ad_switch\":\"0\"}");
    EXPECT_EQ(lines[2], "getABJsonData faild\t329\tnull");
    EXPECT_EQ(lines[3], "getABJsonData faild\t330\tnil");
    const auto boxes = app.callsNamed("showMsgBox");
    // Eighteen fetches give one box, as only the good answer is shown.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].args, (std::vector<Value>{"serverId:452", R"({"ad_switch":"0"})"}));
}

TEST_F(NativeBridgeTest, PhoneOnlineValuesFromTheBridge) {
    usePlatform(Platform::Android);
    listenEvent("sdkconfig_onlineValueUpdate");
    app.answer("getDCParameterNumber", [](const std::vector<Value>& args) {
        // The host is asked with a name and the current value, which also serves as the answer
        // when it has nothing different: the functions below hand back the second argument.
        const std::string name = args.at(0).asText();
        if (name == "show_banner") {
            return Value(0);
        }
        if (name == "show_video") {
            return Value();  // no answer keeps the value
        }
        return args.at(1);
    });
    app.answer("getDCParameterString", [](const std::vector<Value>& args) { return args.at(1); });
    g_setting().updateOnlineValue();
    // Switches cross the bridge as numbers, so true is sent as 1 and an answer of 0 becomes false.
    EXPECT_EQ(g_setting().onlineValue->get("show_banner"), Value(false));
    EXPECT_EQ(g_setting().onlineValue->get("show_video"), Value(true));
    EXPECT_EQ(app.callsNamed("getDCParameterNumber")[0].args, (std::vector<Value>{"show_video", 1}));
    EXPECT_EQ(app.callsNamed("getDCParameterString").size(), 3u);
    // All values are asked for first and the event is raised once, however many of them there are.
    ASSERT_EQ(received.size(), 1u);
    // Unchanged values raise nothing.
    g_setting().updateOnlineValue();
    EXPECT_EQ(received.size(), 1u);
}

}  // namespace
}  // namespace cm

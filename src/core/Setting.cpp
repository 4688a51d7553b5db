/*
 * Holds the one current Setting and fills it from several sources. Defaults come first, chosen by
 * platform; host configuration, remote JSON per server and online parameters are then laid over
 * them. Remote values arrive through NativeCall and land in the sdkConfig and onlineValue tables,
 * after which an event tells listeners to read them again. Host entries go to a typed field if one
 * has that name, otherwise into the host table.
 */
#include "core/Setting.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "core/BridgeNames.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/ValueConfig.h"

namespace cm {

namespace {

// Empty until initSetting or the first g_setting call fills it.
std::optional<Setting>& current() {
    static std::optional<Setting> setting;
    return setting;
}

std::function<bool(std::string_view)>& languageSwitch() {
    // May stay empty; setLanguage tests for that before calling it.
    static std::function<bool(std::string_view)> isOn;
    return isOn;
}

using Field = std::variant<bool Setting::*, double Setting::*, std::string Setting::*>;

// The names a host configuration can use to reach a typed member. The kind of member pointer also
// fixes the value type that assign accepts; a name left out here ends up in the host table
// instead.
const std::pair<const char*, Field> kFields[] = {
    {"isOpenSound", &Setting::isOpenSound},
    {"isOpenMusic", &Setting::isOpenMusic},
    {"isShowLogo", &Setting::isShowLogo},
    {"isForEditor", &Setting::isForEditor},
    {"isGuide", &Setting::isGuide},
    {"isHotUpdate", &Setting::isHotUpdate},
    {"isLoadTestData", &Setting::isLoadTestData},
    {"isShowFPS", &Setting::isShowFPS},
    {"isLogDebug", &Setting::isLogDebug},
    {"stageID", &Setting::stageID},
    {"sceneName", &Setting::sceneName},
    {"language", &Setting::language},
    {"unityAdsPlacements", &Setting::unityAdsPlacements},
    {"vunglePlacements", &Setting::vunglePlacements},
    {"m_startTime", &Setting::m_startTime},
};

// Sets a typed field from a value of the same type; false on a type mismatch.
bool assign(Setting& s, const Field& field, const Value& value) {
    if (auto* b = std::get_if<bool Setting::*>(&field)) {
        if (value.isBool()) {
            s.*(*b) = value.asBool();
            return true;
        }
    } else if (auto* n = std::get_if<double Setting::*>(&field)) {
        if (value.isNumber()) {
            s.*(*n) = value.asNumber();
            return true;
        }
    } else if (auto* t = std::get_if<std::string Setting::*>(&field)) {
        if (value.isText()) {
            s.*(*t) = value.asText();
            return true;
        }
    }
    return false;
}

std::string idText(double serverId) {
    return Value(serverId).toDisplayString();
}

}  // namespace

Setting Setting::makeDefaults(Platform platform) {
    Setting s;
    // The desktop keeps the member defaults of Setting; other platforms override these five.
    if (platform != Platform::Desktop) {
        s.isShowLogo = true;
        s.isForEditor = false;
        s.isShowFPS = false;
        s.isLogDebug = false;
        s.sceneName = "LoadingScene";
    }
    s.onlineValue = makeOnlineValueDefaults();
    s.sdkConfig = makeSdkConfigDefaults();
    s.abServerIds = makeAbServerIds();
    return s;
}

// Falls back to desktop defaults if nothing was set up. A later initSetting replaces the contents
// of the same object, so references stay valid but see new values.
Setting& g_setting() {
    if (!current()) {
        current() = Setting::makeDefaults(Platform::Desktop);
    }
    return *current();
}

void initSetting(Platform platform) {
    current() = Setting::makeDefaults(platform);
}

void setLanguageSwitch(std::function<bool(std::string_view)> isSwitchedOn) {
    languageSwitch() = std::move(isSwitchedOn);
}

void Setting::init() {
    // The desktop is included here, not only Android.
    if (NativeCall::platform() != Platform::IOS) {
        unityAdsPlacements = "uaa";
        vunglePlacements = "vaa,vbb";
    }
}

// Fetches and merges the remote block of one server, or of every server in the fetch order when
// serverId is -1. A server that gives no usable answer is logged and skipped, leaving its block as
// it was. The event at the end is sent even if nothing was merged.
void Setting::updateValue(double serverId, bool isShowLog) {
    for (const AbServer& server : abFetchOrder()) {
        if (serverId != -1 && server.serverId != serverId) {
            continue;
        }
        const std::string id = idText(server.serverId);
        const Value answer = NativeCall::call(bridge::kGetABJsonData, {server.serverId});
        // The text "null" counts as no answer, just like a value that is not text.
        if (!answer.isText() || answer.asText() == "null") {
            print(fmt::format("getABJsonData faild\t{}\t{}", id, answer.toDisplayString()));
            continue;
        }
        print(fmt::format("getABJsonData ok:{}\t{}", id, answer.asText()));
        Value block = sdkConfig->get(Key(server.blockKey));
        // The merge needs a table to write into, so a missing block is created and stored first.
        if (!block.isTable()) {
            block = Value(Table::make());
            sdkConfig->set(Key(server.blockKey), block);
        }
        // The merge stands first in the condition so that it runs whatever isShowLog is; the flag
        // only decides about the message box.
        if (mergeRemoteJson(*block.asTable(), answer.asText()) && isShowLog) {
            NativeCall::call(bridge::kShowMsgBox, {"serverId:" + id, answer});
        }
    }
    EventDispatcher::instance().callEvent("sdkconfig_valueUpdate");
}

void Setting::setLanguage(std::string_view languageKey) {
    std::string key(languageKey);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // An installed switch replaces the built-in pair entirely. Without one, "EN" becomes "en" and
    // is accepted, while "fr" falls back to "zh".
    const bool on = languageSwitch() ? languageSwitch()(key) : (key == "zh" || key == "en");
    language = on ? key : "zh";
}

void Setting::updateState() {
    const Value& appVersion = hostValue("appVersion");
    const Value& reviewVersion = onlineValue->get("review_version");
    print(fmt::format("{}\t{}", appVersion.toDisplayString(), reviewVersion.toDisplayString()));
    // Equal versions turn these three values off; when they differ nothing is turned back on.
    if (appVersion == reviewVersion) {
        onlineValue->set("show_interstitial", false);
        onlineValue->set("show_evaluate", false);
        onlineValue->set("show_banner", false);
    }
}

void Setting::updateOnlineValue() {
    // The desktop keeps its defaults and skips updateState as well.
    if (NativeCall::platform() == Platform::Desktop) {
        return;
    }
    bool changed = false;
    // Copy the entries: the loop stores into the table.
    const auto entries = onlineValue->entries();
    // The type of the stored value picks the call and is kept: an answer of another type leaves
    // the old value in place.
    for (const auto& [key, old] : entries) {
        const std::string name = key.isText() ? key.text() : Value(key.number()).toDisplayString();
        Value fresh;
        if (old.isNumber()) {
            fresh = NativeCall::call(bridge::kGetDCParameterNumber, {name, old});
            // An answer that is no number keeps the value rather than guessing one.
            if (!fresh.isNumber()) {
                fresh = old;
            }
        } else if (old.isBool()) {
            const Value answer =
                NativeCall::call(bridge::kGetDCParameterNumber, {name, old.asBool() ? 1 : 0});
            // Flags travel as numbers: true is sent as 1, and an answer of 0 makes it false.
            fresh = answer.isNumber() ? Value(answer.asNumber() != 0) : old;
        } else if (old.isText()) {
            fresh = NativeCall::call(bridge::kGetDCParameterString, {name, old});
            if (!fresh.isText()) {
                fresh = old;
            }
        } else {
            // Values of other types, such as tables, are not asked for.
            continue;
        }
        if (!(fresh == old)) {
            onlineValue->set(key, fresh);
            changed = true;
        }
    }
    // Runs after the fetch so that its switches win over fetched values, and before the event so
    // that listeners see the final table. What it alone changes does not trigger the event.
    updateState();
    if (changed) {
        EventDispatcher::instance().callEvent("sdkconfig_onlineValueUpdate", {Value(onlineValue)});
    }
}

// Lays a host table over the settings; anything but a table is ignored. An entry of the wrong type
// is logged and the field keeps its value, while the remaining entries are still applied.
void Setting::applyHostConfig(const Value& config) {
    if (!config.isTable()) {
        return;
    }
    for (const auto& [key, value] : config.asTable()->entries()) {
        const Field* field = nullptr;
        if (key.isText()) {
            for (const auto& [name, f] : kFields) {
                if (key.text() == name) {
                    field = &f;
                }
            }
        }
        if (!field) {
            // Names not in kFields and number keys land here, where hostValue finds them.
            host->set(key, value);
        } else if (!assign(*this, *field, value)) {
            logError(fmt::format("host configuration: \"{}\" is a {}, which that setting cannot take",
                                 key.text(), value.typeName()));
        }
    }
}

const Value& Setting::hostValue(std::string_view key) const {
    return host->get(Key(key));
}

const Value& Setting::sdkValue(std::string_view block, std::string_view field) const {
    // Two lookups: the block by its key, then the field inside it.
    return sdkConfig->get(Key(block))[Value(field)];
}

// Builds a fresh table on each call, with gold and diamond at 0 under "LegionData".
TablePtr makeTestData() {
    auto legion = Table::make();
    legion->set("gold", 0);
    legion->set("diamond", 0);
    auto data = Table::make();
    data->set("LegionData", Value(legion));
    return data;
}

}  // namespace cm

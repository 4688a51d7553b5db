#include "services/SdkHelper.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/BridgeNames.h"
#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "core/NativeCall.h"
#include "core/ValueConfig.h"
#include "player/Player.h"

namespace cm {

SdkHelper& SdkHelper::instance() {
    return InstanceSlot<SdkHelper>::get();
}

void SdkHelper::reset() {
    InstanceSlot<SdkHelper>::destroy();
}

SdkHelper::SdkHelper() {
    PlayerEnv::current().analytics = this;
    NativeCall::addListener(*this, bridge::kInstallAge,
                            [this](const CallbackParams& params) { onInstallAge(params[0]); });
}

SdkHelper::~SdkHelper() {
    if (PlayerEnv::current().analytics == this) {
        PlayerEnv::current().analytics = nullptr;
    }
    NativeCall::removeListener(*this);
}

std::string SdkHelper::getStageEventStr() const {
    static constexpr const char* kLetters = "abcdef";
    int prestige = 0;
    int level = 1;
    if (Player::started() && Player::instance().m_legion) {
        prestige = Player::instance().m_legion->prestigeTime;
        level = Player::instance().m_legion->level;
    }
    return fmt::format("{}{:03d}", kLetters[std::clamp(prestige, 0, 5)], level);
}

void SdkHelper::sendNow(const std::string& key, const Value& fields) {
    TablePtr event = Table::make();
    event->set(Key(key), fields);
    const std::string json = toJson(Value(event)).dump();
    print("logEvent " + json);
    NativeCall::call(bridge::kLogEventListJsonData, {json});
}

void SdkHelper::logStageEvent(int /*level*/, int /*prestigeTime*/, int /*highestCarID*/) {
    TablePtr fields = Table::make();
    if (Player::started() && Player::instance().m_legion) {
        fields->set("c", Player::instance().m_legion->highestCarID);
        fields->set("pt", Player::instance().m_soleData.playTime);
    }
    sendNow(getStageEventStr(), Value(fields));
}

void SdkHelper::logGuideEvent(const std::string& eventID) {
    TablePtr& entry = m_events[eventID];
    if (!entry) {
        entry = Table::make();
    }
    entry->set("eb_key1", getStageEventStr());
    entry->set("eb_key2", entry->get("eb_key2").numberOr(0) + 1);
    print("logGuideEvent " + eventID);
}

void SdkHelper::logWatchVideoTime(const std::string& keyStr, int showVideoTime) {
    TablePtr fields = Table::make();
    fields->set("eb_key1", showVideoTime);
    sendNow(keyStr, Value(fields));
}

void SdkHelper::onInstallAge(const Value& report) {
    if (!report.isText()) {
        return;
    }
    const std::string& text = report.asText();
    const size_t bar = text.find('|');
    if (bar == std::string::npos) {
        return;
    }
    const std::optional<double> day = numberFromText(text.substr(0, bar));
    const std::optional<double> seconds = numberFromText(text.substr(bar + 1));
    if (!day || !seconds || *seconds < 0 || *seconds > 9e15) {
        return;
    }
    m_installDay = *day;
    m_installTimeLong = static_cast<long long>(std::floor(*seconds / 3600));
    if (Player::started()) {
        Player::instance().m_installTimeLong = m_installTimeLong;
    }
}

}  // namespace cm

/*
 * Collects gameplay events and hands them to the native app as JSON text. The counting methods
 * reach their fields in m_events through entry() and change them in place, and flush() later sends
 * the whole map as one object and empties it. Single events with fields build a fresh table and go
 * straight through sendNow(), so they neither wait for the timer nor touch the batch. start() must
 * run after construction, which instance() arranges, because it sets the flush timer and the
 * callback that onInstallAge() parses. Player data is read at the moment of logging, with fallback
 * values while no player has started.
 */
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
#include "core/Setting.h"
#include "core/ValueConfig.h"
#include "player/Player.h"
#include "services/AdsHelper.h"
#include "services/ServiceTimers.h"

namespace cm {

namespace {

// The waits after the first, second and third flush; the third stays.
constexpr double kFlushIntervals[] = {30, 60, 120};
constexpr double kFirstFlush = 5;
// A lone "playTime" goes out once more than this many flushes in a row found nothing.
constexpr int kEmptyFlushesBeforePlayTime = 3;

// The JSON text of an event; bytes that are no UTF-8 (a native side's text may hold them) go out as
// U+FFFD rather than throwing away the event.
std::string jsonText(const TablePtr& events) {
    return toJson(Value(events)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Null until the player has started, so callers test it before reading. The pointer is borrowed:
// it is fetched again for each event and not stored.
LegionData* legion() {
    return Player::started() ? Player::instance().m_legion.get() : nullptr;
}

long long soleDataPlayTime() {
    return Player::started() ? Player::instance().m_soleData.playTime : 0;
}

// Absent values are left out of their object.
void setIfPresent(Table& fields, const char* key, const Value& value) {
    if (!value.isNil()) {
        fields.set(key, value);
    }
}

}  // namespace

SdkHelper& SdkHelper::instance() {
    return InstanceSlot<SdkHelper>::get([] { return std::make_unique<SdkHelper>(); },
                                        [](SdkHelper& made) { made.start(); });
}

SdkHelper* SdkHelper::find() {
    return InstanceSlot<SdkHelper>::find();
}

void SdkHelper::reset() {
    InstanceSlot<SdkHelper>::destroy();
}

SdkHelper::SdkHelper() {
    PlayerEnv::current().analytics = this;
}

// The analytics pointer is cleared only while it still names this object, so a service registered
// later keeps its place.
SdkHelper::~SdkHelper() {
    if (PlayerEnv::current().analytics == this) {
        PlayerEnv::current().analytics = nullptr;
    }
    NativeCall::removeListener(*this);
    removeAppTimers({kFlushTimer});
}

// The flush timer has a key because flush() changes its interval by that key and the destructor
// removes it by the same one.
void SdkHelper::start() {
    Timer& timer = appTimer();
    timer.setTimer(kFirstFlush, whileAlive(*this, [this] { flush(); }), std::string(kFlushTimer), 0);
    // Keyless: it ends with this service, through whileAlive.
    timer.setTimer(kUpdateStateInterval, whileAlive(*this, [] { NativeCall::call(bridge::kUpdateState); }),
                   {}, 0);
    // Registered before the first request below, so a report that arrives during that call already
    // finds its listener.
    NativeCall::addListener(*this, bridge::kInstallAge,
                            [this](const CallbackParams& params) { onInstallAge(params[0]); });
    NativeCall::call(bridge::kUpdateState);
}

// The clamp keeps the index inside the six letters: prestige 7 at level 42 gives "f042". Without a
// player record the result is "a001", and a level above 999 simply takes more digits.
std::string SdkHelper::getStageEventStr() const {
    static constexpr const char* kLetters = "abcdef";
    const LegionData* record = legion();
    const int prestige = record ? record->prestigeTime : 0;
    const int level = record ? record->level : 1;
    return fmt::format("{}{:03d}", kLetters[std::clamp(prestige, 0, 5)], level);
}

// Merely asking for an entry puts its key into the batch, so the next flush is no longer empty.
// The reference points into m_events and is dead once flush() clears the map.
TablePtr& SdkHelper::entry(const std::string& key) {
    TablePtr& fields = m_events[key];
    if (!fields) {
        fields = Table::make();
    }
    return fields;
}

void SdkHelper::sendNow(const std::string& key, const TablePtr& fields) {
    TablePtr event = Table::make();
    event->set(Key(key), Value(fields));
    const std::string json = jsonText(event);
    print("logEvent " + json);
    NativeCall::call(bridge::kLogEventListJsonData, {json});
}

// ---------------------------------------------------------------- batched

void SdkHelper::logClickEvent(const std::string& eventKey, const Value& extraValue) {
    Table& fields = *entry(eventKey);
    // A missing counter starts from 0. Three clicks in one batch, two of them with a valid ad,
    // give eb_key1 = 3 and eb_key2 = 2.
    fields.set("eb_key1", fields.get("eb_key1").numberOr(0) + 1);
    const bool adsValid = AdsHelper::isAdsValid("speedBuff") && eventKey != "offlineReward_Collect";
    fields.set("eb_key2", fields.get("eb_key2").numberOr(0) + (adsValid ? 1 : 0));
    // Unlike the counters, "k" is overwritten, so the batch carries the value of the latest click.
    const LegionData* record = legion();
    if (eventKey == "button_speedbuff" && record) {
        fields.set("k", record->speedBuff.level);
    } else if (eventKey == "button_freeDiamond" && record) {
        fields.set("k", record->clickFreeDiamondTime);
    } else if (eventKey == "star_slot_clickadbutton" || eventKey == "star_slot_clickclosebutton") {
        setIfPresent(fields, "k", extraValue);
    }
    print("logClickEvent " + eventKey);
}

// Keeps a total in eb_key1 and one counter per ad type, named by the type's display text: two
// shows of type "x" and one of "y" give eb_key1 = 3, x = 2, y = 1. A nil type raises only the
// total.
void SdkHelper::countShow(const std::string& eventKey, const Value& adType) {
    Table& fields = *entry(eventKey);
    fields.set("eb_key1", fields.get("eb_key1").numberOr(0) + 1);
    if (!adType.isNil()) {
        const Key typeKey(adType.toDisplayString());
        fields.set(typeKey, fields.get(typeKey).numberOr(0) + 1);
    }
}

void SdkHelper::logVideoAdEvent(const std::string& eventKey, const Value& adType) {
    countShow(eventKey, adType);
    print("logVideoAdEvent " + eventKey + " " + adType.toDisplayString());
}

void SdkHelper::logNativeAdEvent(const std::string& eventKey, const Value& adType) {
    countShow(eventKey, adType);
    print("logNativeAdEvent " + eventKey + " " + adType.toDisplayString());
}

void SdkHelper::logGuideEvent(const std::string& eventID) {
    Table& fields = *entry(eventID);
    // The stage of the latest occurrence, not a count; eb_key2 does the counting.
    fields.set("eb_key1", getStageEventStr());
    fields.set("eb_key2", fields.get("eb_key2").numberOr(0) + 1);
    print("logGuideEvent " + eventID);
}

void SdkHelper::addPlayTime() {
    entry("playTime")->set("pt", std::floor(g_setting().m_startTime));
}

void SdkHelper::flush() {
    Timer& timer = appTimer();
    if (m_flushCount == 0) {
        addPlayTime();
    }
    // The bound keeps the index inside the three intervals; from the fourth flush on, the last one
    // set stays in force.
    if (m_flushCount < static_cast<int>(std::size(kFlushIntervals))) {
        timer.setTimerInterval(std::string(kFlushTimer), kFlushIntervals[m_flushCount]);
    }
    ++m_flushCount;
    // Four empty flushes bring the counter to 4, so the fifth in a row adds the play time and
    // sends it alone. That send resets the counter and the cycle starts over.
    if (m_events.empty() && m_emptyFlushCount > kEmptyFlushesBeforePlayTime) {
        addPlayTime();
    }
    if (m_events.empty()) {
        ++m_emptyFlushCount;
        return;
    }
    TablePtr batch = Table::make();
    for (const auto& [key, fields] : m_events) {
        batch->set(Key(key), Value(fields));
    }
    // Emptied before the bridge call, so an event logged while that call runs starts the next
    // batch instead of being wiped.
    m_events.clear();
    m_emptyFlushCount = 0;
    const std::string json = jsonText(batch);
    print("flush " + json);
    NativeCall::call(bridge::kLogEventListJsonData, {json});
}

// ---------------------------------------------------------------- sent at once

void SdkHelper::logStageEvent(int /*level*/, int /*prestigeTime*/, int /*highestCarID*/) {
    // The event goes out even without a player record, then with no fields. Its key is the stage
    // text itself, such as "a009".
    TablePtr fields = Table::make();
    if (const LegionData* record = legion()) {
        fields->set("c", record->highestCarID);
        fields->set("pt", soleDataPlayTime());
    }
    sendNow(getStageEventStr(), fields);
}

// closeKey counts only for "evaluate_cancel"; for other keys it is dropped.
void SdkHelper::logEvaluateEvent(const std::string& eventKey, const Value& star, const Value& closeKey) {
    TablePtr fields = Table::make();
    if (eventKey == "evaluate_cancel") {
        setIfPresent(*fields, "eb_key1", closeKey);
    }
    setIfPresent(*fields, "eb_key2", star);
    sendNow(eventKey, fields);
}

void SdkHelper::logVipEvent(const std::string& eventID, const Value& openKey) {
    TablePtr fields = Table::make();
    setIfPresent(*fields, "eb_key1", openKey);
    fields->set("eb_key2", getStageEventStr());
    sendNow(eventID, fields);
}

void SdkHelper::logPayEvent(const std::string& eventID) {
    TablePtr fields = Table::make();
    fields->set("eb_key1", soleDataPlayTime());
    fields->set("eb_key2", getStageEventStr());
    sendNow(eventID, fields);
}

void SdkHelper::logShopEvent(const Value& page) {
    logEvent("label_page", page);
}

void SdkHelper::logBuyCarByDiamondEvent(const Value& hadDiamonds) {
    logEvent("diamond_planePay", hadDiamonds);
}

void SdkHelper::logWatchVideoTime(const std::string& keyStr, int showVideoTime) {
    logEvent(keyStr, showVideoTime);
}

// A nil parameter leaves its field out, and the event is sent even when both are nil.
void SdkHelper::logEvent(const std::string& eventKey, const Value& param1, const Value& param2) {
    TablePtr fields = Table::make();
    setIfPresent(*fields, "eb_key1", param1);
    setIfPresent(*fields, "eb_key2", param2);
    sendNow(eventKey, fields);
}

void SdkHelper::logAFEvent(const std::string& eventID) {
    print("logAFEvent " + eventID);
    NativeCall::call(bridge::kLogAFEvent, {eventID});
}

// A report that is not text, has no bar or has an unreadable part leaves both stored values as
// they were. "3|90000" stores day 3 and 90000 / 3600 = 25 whole hours.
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
    // The limits also keep the cast to long long below within its range.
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

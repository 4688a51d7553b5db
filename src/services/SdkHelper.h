#pragma once
// The analytics service. Counting events (clicks, video and dialog-ad shows,
// guide steps) gather in a batch that goes out as one JSON object with the
// bridge call "logEventListJsonData" on a slowing schedule (5 s, then 30 s,
// 60 s and 120 s between flushes); single events go out at once, each as an
// object with one key. It also asks for and keeps the install age (bridge
// callback 9001). Analytics never report a result or a failure to the caller.
//
// It runs on the application's timer set from its first use on.

#include <map>
#include <string>

#include "core/Timer.h"
#include "core/Value.h"
#include "player/PlayerEnv.h"

namespace cm {

class SdkHelper : public PlayerAnalytics, public virtual Identity {
public:
    static constexpr const char* kFlushTimer = "LogSdkEvent";
    static constexpr double kUpdateStateInterval = 8.5;

    // Made and started on first use; it becomes the player record's analytics.
    static SdkHelper& instance();
    static SdkHelper* find();
    static void reset();

    SdkHelper();
    ~SdkHelper() override;
    SdkHelper(const SdkHelper&) = delete;
    SdkHelper& operator=(const SdkHelper&) = delete;

    // The flush schedule, the "updateState" ticker and the install-age callback.
    void start();

    // The prestige letter ("a" for none to "f" for five or more) and the level in
    // at least three digits: "a009".
    std::string getStageEventStr() const;

    // ---- batched
    void logClickEvent(const std::string& eventKey, const Value& extraValue = {});
    void logVideoAdEvent(const std::string& eventKey, const Value& adType);
    void logNativeAdEvent(const std::string& eventKey, const Value& adType);
    void logGuideEvent(const std::string& eventID) override;

    // ---- sent at once
    // The arguments are not used: the event reads the player's record itself.
    void logStageEvent(int level, int prestigeTime, int highestCarID) override;
    void logEvaluateEvent(const std::string& eventKey, const Value& star, const Value& closeKey = {});
    void logVipEvent(const std::string& eventID, const Value& openKey);
    void logPayEvent(const std::string& eventID);
    void logShopEvent(const Value& page);
    void logBuyCarByDiamondEvent(const Value& hadDiamonds);
    void logWatchVideoTime(const std::string& keyStr, int showVideoTime) override;
    void logEvent(const std::string& eventKey, const Value& param1 = {}, const Value& param2 = {});
    void logAFEvent(const std::string& eventID);

    // One flush of the batch, as the timer "LogSdkEvent" runs it.
    void flush();

    // Callback 9001: "<install day>|<seconds since install>".
    void onInstallAge(const Value& report);

    // The pending batch: event key to its fields.
    std::map<std::string, TablePtr> m_events;
    double m_installDay = 1;
    long long m_installTimeLong = 0;
    int m_flushCount = 0;
    int m_emptyFlushCount = 0;

private:
    TablePtr& entry(const std::string& key);
    void countShow(const std::string& eventKey, const Value& adType);
    void sendNow(const std::string& key, const TablePtr& fields);
    void addPlayTime();
};

}  // namespace cm

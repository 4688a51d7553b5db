#pragma once
// The analytics service's side of the player record: the stage event and the
// boost video totals sent at once through the bridge call
// "logEventListJsonData", guide events gathered in the pending batch, and the
// install age reported by bridge callback 9001. Analytics never report a result
// or a failure to the caller.

#include <map>
#include <string>

#include "core/Value.h"
#include "player/PlayerEnv.h"

namespace cm {

class SdkHelper : public PlayerAnalytics, public virtual Identity {
public:
    // Made on first use; it becomes the player record's analytics and hears callback 9001.
    static SdkHelper& instance();
    static void reset();

    SdkHelper();
    ~SdkHelper() override;
    SdkHelper(const SdkHelper&) = delete;
    SdkHelper& operator=(const SdkHelper&) = delete;

    // The prestige letter ("a" for none to "f" for five or more) and the level in
    // at least three digits: "a009".
    std::string getStageEventStr() const;

    // The arguments are not used: the event reads the player's record itself.
    void logStageEvent(int level, int prestigeTime, int highestCarID) override;
    void logGuideEvent(const std::string& eventID) override;
    void logWatchVideoTime(const std::string& keyStr, int showVideoTime) override;

    // Callback 9001: "<install day>|<seconds since install>".
    void onInstallAge(const Value& report);

    // The pending batch: event key to its fields.
    std::map<std::string, TablePtr> m_events;
    double m_installDay = 1;
    long long m_installTimeLong = 0;

private:
    void sendNow(const std::string& key, const Value& fields);
};

}  // namespace cm

/*
 * Turns loosely typed native answers into plain bools, and runs an interstitial's checks in order
 * up to the show itself, with the two native steps passed in as callbacks.
 */
#include "services/AdCommon.h"

#include "core/Setting.h"

namespace cm {

bool bridgeFlag(const Value& value) {
    if (value.isBool()) {
        return value.asBool();
    }
    if (value.isNumber()) {
        return value.asNumber() != 0;
    }
    // Text has to match exactly: "TRUE" or "2" reads as false, while the number 2 reads as true.
    return value.isText() && (value.asText() == "true" || value.asText() == "1");
}

OpResult showInterstitialChecked(bool inCoolDown, const std::function<bool()>& isReady,
                                 const std::function<bool()>& show) {
    if (!g_setting().onlineValue->get("show_interstitial").truthy()) {
        return OpResult::refused("OnlineGolbalValueHide");
    }
    if (inCoolDown) {
        return OpResult::refused("IsInCD");
    }
    if (!isReady()) {
        return OpResult::refused("InterstitialNotReady");
    }
    return show() ? OpResult::done() : OpResult::refused("ShowFailed");
}

}  // namespace cm

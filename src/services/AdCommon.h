#pragma once
// What both ad adapters share: reading a flag the native side sent, and the
// interstitial's refusals in their order.

#include <functional>

#include "core/Value.h"
#include "player/Object.h"

namespace cm {

// A flag from the native side, which may send true, 1 or "true".
bool bridgeFlag(const Value& value);

// Refused with "OnlineGolbalValueHide" while interstitials are switched off online, "IsInCD" in the
// point's cool-down, "InterstitialNotReady" when `isReady` answers false, "ShowFailed" when `show`
// does. Each check runs only once the ones before it passed.
OpResult showInterstitialChecked(bool inCoolDown, const std::function<bool()>& isReady,
                                 const std::function<bool()>& show);

}  // namespace cm

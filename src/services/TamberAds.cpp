/*
 * Connects each ad request with the native app's later reports by remembering one pending point
 * per ad kind: video, dialog ad and interstitial. A show method stores the point's id and calls
 * the bridge; the matching close handler takes the id out again, then logs or pays for it. start()
 * must run first, since it takes over the point table and reward callback and registers the bridge
 * listeners and timers. Whether a video or dialog ad may show at all is decided by the point's
 * remote block, looked up in the settings on each call. Cool-downs and changes in the ready list
 * are announced through the event dispatcher.
 */
#include "services/TamberAds.h"

#include <memory>
#include <utility>

#include "core/BridgeNames.h"
#include "core/EventDispatcher.h"
#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "core/NativeCall.h"
#include "core/Setting.h"
#include "core/StringExt.h"
#include "player/Player.h"
#include "player/PlayerEnv.h"
#include "services/AdsHelper.h"
#include "services/SdkHelper.h"
#include "services/ServiceTimers.h"

namespace cm {

namespace {

// Raised without arguments by raiseVideoState() and with the point id when a cool-down ends, so a
// listener has to cope with both forms.
constexpr const char* kVideoStateEvent = "ads_video_state";
constexpr const char* kOfflineDialog = "offlineReward_dialog";
constexpr const char* kLevelUpDialog = "levelUp_dialog";
constexpr const char* kOpenGameAd = "opengamead";
constexpr int kSharedVideoPosition = 1008;
constexpr const char* kSharedVideoPoint = "common";
// The dialog-ad shows are filed under this ad type: the close report carries none.
constexpr const char* kDialogAdType = "native";

LegionData* legion() {
    return Player::started() ? Player::instance().m_legion.get() : nullptr;
}

void raiseVideoState() {
    EventDispatcher::instance().callEvent(kVideoStateEvent);
}

// The ids between commas, empty pieces dropped; no text gives none.
std::vector<std::string> splitList(const Value& list) {
    return list.isText() ? stringx::split(list.asText(), ",") : std::vector<std::string>{};
}

}  // namespace

TamberAds& TamberAds::init(Info info) {
    return InstanceSlot<TamberAds>::get([] { return std::make_unique<TamberAds>(); },
                                        [&info](TamberAds& made) { made.start(std::move(info)); });
}

TamberAds* TamberAds::find() {
    return InstanceSlot<TamberAds>::find();
}

void TamberAds::reset() {
    InstanceSlot<TamberAds>::destroy();
}

TamberAds::TamberAds() = default;

// Points stay in m_adsInCD after their cool-down has ended, so this loop covers every point whose
// keyed timer may still be running. The two preload timers have no key and end through whileAlive.
TamberAds::~TamberAds() {
    NativeCall::removeListener(*this);
    EventDispatcher::instance().removeAllListener(*this);
    removeAppTimers({kReadyCheckTimer, kInterstitialTimer});
    for (const auto& [pointID, inCD] : m_adsInCD) {
        removeAppTimers({"TamberAds_" + pointID});
    }
}

void TamberAds::start(Info info) {
    using namespace bridge;
    // Only the pointer is kept, so the table has to outlive this instance.
    m_adsPoints = info.adsPoints;
    m_onAdsReward = std::move(info.onAdsReward);

    NativeCall::addListener(*this, kVideoCache, [](const CallbackParams&) {});
    NativeCall::addListener(*this, kReadyVideoList,
                            [this](const CallbackParams& p) { updateReadyVideoList(p[0]); });
    NativeCall::addListener(*this, kVideoClosed,
                            [this](const CallbackParams& p) { onVideoShowClose(p[0], p[1], p[2]); });
    NativeCall::addListener(*this, kDialogAdClosed, [this](const CallbackParams&) { onDialogAdClose(); });
    NativeCall::addListener(*this, kVideoStarted, [this](const CallbackParams& p) { onAdShowStart(p[0]); });
    NativeCall::addListener(*this, kDialogAdShown,
                            [this](const CallbackParams& p) { onDialogAdShow(p[0], p[1]); });
    NativeCall::addListener(*this, kDialogAdCache,
                            [this](const CallbackParams& p) { updateDialogAdCache(p[0], p[1]); });
    // Nothing needs refreshing here, because getABConfig() reads sdkConfig anew on each call.
    EventDispatcher::instance().addListener(*this, "sdkconfig_valueUpdate", [](const EventArgs&) {});

    // Sent at once as well, so the first answer does not have to wait for the 5 second timer.
    sendReadyCheck();
    Timer& timer = appTimer();
    timer.setTimer(kReadyCheckInterval, whileAlive(*this, [this] { sendReadyCheck(); }),
                   std::string(kReadyCheckTimer), 0);
    // Looks every 3 seconds, but preload() ignores calls during its own 30 second pause, so loads
    // go out at most about twice a minute.
    timer.setTimer(kPreloadCheckInterval,
                   whileAlive(*this,
                              [this] {
                                  const LegionData* record = legion();
                                  if (record && record->activeClickAdButton) {
                                      preload();
                                  }
                              }),
                   {}, 0);
}

// Null for an unknown id and also before start() has supplied the table. The other methods use it
// as their test for a known point.
const AdsPoint* TamberAds::point(const std::string& pointID) const {
    if (!m_adsPoints) {
        return nullptr;
    }
    auto it = m_adsPoints->find(pointID);
    return it == m_adsPoints->end() ? nullptr : &it->second;
}

Value TamberAds::getABConfig(const std::string& pointID) const {
    const AdsPoint* row = point(pointID);
    return row ? g_setting().sdkConfig->get(Key(row->abkey)) : Value();
}

// Empty only for an unknown point; a known point without a remote block still gives its position
// ids, with a nil config.
std::optional<TamberAds::AdConfig> TamberAds::getAdConfig(const std::string& pointID) const {
    const AdsPoint* row = point(pointID);
    if (!row) {
        return std::nullopt;
    }
    return AdConfig{row->positionID, row->fbPositionID, getABConfig(pointID)};
}

Value TamberAds::remote(const std::string& pointID, const char* field) const {
    return getABConfig(pointID)[field];
}

// Off is the default: an unknown point, a missing block and a missing "ad_switch" all count as
// off, and only the number 1 turns it on. A true result also means point() is not null, which the
// show methods rely on.
bool TamberAds::isSwitchedOn(const std::string& pointID) const {
    return point(pointID) && remote(pointID, "ad_switch").numberOr(0) == 1;
}

void TamberAds::sendReadyCheck() {
    NativeCall::call(bridge::kUpdateReadyVideoList, {kReadyCheckList});
}

void TamberAds::preload() {
    if (m_isLoadingVideo) {
        return;
    }
    NativeCall::call(bridge::kLoadVideo, {kSharedVideoPosition, kSharedVideoPoint});
    // Cleared by time alone, not by a load report, so a load that fails is tried again after the
    // pause.
    m_isLoadingVideo = true;
    appTimer().setTimer(kPreloadPause, whileAlive(*this, [this] { m_isLoadingVideo = false; }));
}

// ---------------------------------------------------------------- videos

bool TamberAds::showVideo(const std::string& pointID) {
    if (!isSwitchedOn(pointID)) {
        return false;
    }
    const AdsPoint& row = *point(pointID);
    // Set before the bridge call, because the start and close handlers ignore reports while no
    // point is pending. A second show replaces the pending point.
    m_videoPointID = pointID;
    // An absent second id is passed as nil so that the point id stays the third argument.
    NativeCall::call(bridge::kShowVideo,
                     {row.positionID, row.fbPositionID ? Value(*row.fbPositionID) : Value(), pointID});
    raiseVideoState();
    return true;
}

void TamberAds::loadVideo(const std::string& pointID) {
    if (const AdsPoint* row = point(pointID)) {
        NativeCall::call(bridge::kLoadVideo, {row->positionID, pointID});
    }
}

void TamberAds::checkVideoCache(const std::string& pointID) {
    if (const AdsPoint* row = point(pointID)) {
        NativeCall::call(bridge::kHasRewardAdCache, {row->positionID, pointID});
    }
}

// The new list is stored before the event is raised, so listeners that read it see the new state.
// A change in length raises one event; with equal length the order matters too, and each differing
// place raises one: "1008,2001" followed by "2001,1008" raises two, an identical list none.
void TamberAds::updateReadyVideoList(const Value& list) {
    std::vector<std::string> ready = splitList(list);
    if (ready.size() != m_readyIdList.size()) {
        m_readyIdList = std::move(ready);
        raiseVideoState();
        return;
    }
    std::vector<std::string> old = std::exchange(m_readyIdList, std::move(ready));
    for (size_t i = 0; i < old.size(); ++i) {
        if (old[i] != m_readyIdList[i]) {
            raiseVideoState();
        }
    }
}

void TamberAds::onAdShowStart(const Value& adType) {
    if (m_videoPointID.empty()) {
        return;
    }
    // Kept for the reward event, because the close handler is given no ad type.
    m_startAdType = adType;
    SdkHelper::instance().logVideoAdEvent("adshow_" + m_videoPointID, adType);
}

void TamberAds::onVideoShowClose(const Value& /*placementID*/, const Value& closeState,
                                 const Value& readyList) {
    // The placement is not compared: the close pays whatever point is pending.
    updateReadyVideoList(readyList);
    // The ready list above is taken over in any case; the rest needs a pending, known point.
    const AdsPoint* row = point(m_videoPointID);
    if (!row) {
        return;
    }
    // Taken out before the payment, so a repeated close report finds nothing pending and pays
    // nothing, and a video started from within the reward callback keeps its own pending id.
    const std::string pointID = std::exchange(m_videoPointID, {});
    const double cd = row->cd;
    const std::string state = closeState.textOr({});
    // A finished video pays, a skipped one only if the point allows skipping, and any other state
    // pays nothing.
    if (state == bridge::kCloseFinish || (state == bridge::kCloseSkip && row->allowSkip)) {
        SdkHelper::instance().logVideoAdEvent("reward_" + pointID, m_startAdType);
        if (m_onAdsReward) {
            m_onAdsReward(pointID);
        }
    }
    // The cool-down follows every close of a known point, paid or not; a cd of 0 means none.
    if (cd > 0) {
        startCoolDown(pointID, cd, "TamberAds_" + pointID);
    }
}

// The key comes from the caller because videos use one timer per point while interstitials share a
// single one.
void TamberAds::startCoolDown(const std::string& pointID, double cd, const std::string& timerKey) {
    m_adsInCD[pointID] = true;
    appTimer().setTimer(cd,
                        whileAlive(*this,
                                   [this, pointID] {
                                       // Set to false rather than erased, which keeps the id
                                       // available to the destructor.
                                       m_adsInCD[pointID] = false;
                                       EventDispatcher::instance().addEvent(kVideoStateEvent, {pointID});
                                   }),
                        timerKey);
}

// ---------------------------------------------------------------- dialog ads

OpResult TamberAds::loadDialogAd(const std::string& pointID, const std::string& showTag) {
    if (!isSwitchedOn(pointID)) {
        return OpResult::refused("NotOpenAd");
    }
    print("loadDialogAd " + pointID + " " + showTag);
    // The request names no point; the id and tag go only into the log.
    NativeCall::call(bridge::kLoadDialogAd);
    return OpResult::done();
}

OpResult TamberAds::showDialogAd(const std::string& pointID, const std::string& showTag) {
    if (!isSwitchedOn(pointID)) {
        return OpResult::refused("NotOpenAd");
    }
    print("showDialogAd " + pointID + " " + showTag);
    // Pending even when the limits below hold the show back.
    m_dialogPointID = pointID;
    LegionData* record = legion();
    const NativeAdCounter* counter = !record                     ? nullptr
                                     : pointID == kOfflineDialog ? &record->offlineNative
                                     : pointID == kLevelUpDialog ? &record->levelUpNative
                                                                 : nullptr;
    // Points without a counter, and all points before the player has a record, end here as done:
    // they are pending, but no show request is sent.
    if (!counter) {
        return OpResult::done();
    }
    // A missing "show_time" reads as 0 and holds back every show. With a limit of 3, a showCount
    // of 2 passes once splitTime has been reached, while a showCount of 3 does not. The caller
    // gets done either way.
    const double showTime = remote(pointID, "show_time").numberOr(0);
    if (counter->showCount < showTime && counter->splitTime <= PlayerEnv::current().now()) {
        NativeCall::call(bridge::kShowDialogAd, {point(pointID)->positionID});
    }
    return OpResult::done();
}

void TamberAds::onDialogAdShow(const Value& pointKey, const Value& result) {
    const std::string key = pointKey.textOr({});
    if (!point(key)) {
        return;
    }
    if (m_dialogPointID == kOfflineDialog || m_dialogPointID == kLevelUpDialog) {
        if (LegionData* record = legion()) {
            record->setNativeAdData(key, remote(m_dialogPointID, "split_time").numberOr(0));
        }
    }
    const bool shown = bridgeFlag(result);
    if (m_dialogPointID == kOpenGameAd && !shown) {
        EventDispatcher::instance().callEvent("onOpenGameAdShowFailed");
    }
    // A show that failed must not stay pending, or a later close report would log it as seen. A
    // successful one stays pending until onDialogAdClose().
    if (!shown) {
        m_dialogPointID.clear();
    }
}

void TamberAds::onDialogAdClose() {
    if (m_dialogPointID.empty()) {
        return;
    }
    // The show is logged here, at the close, and taking the id out first makes a second close
    // report do nothing.
    const std::string pointID = std::exchange(m_dialogPointID, {});
    SdkHelper::instance().logNativeAdEvent("adshow_" + pointID, kDialogAdType);
    // The offline ad is counted here as well as at its show, as the record's rule has it.
    if (pointID == kOfflineDialog) {
        if (LegionData* record = legion()) {
            record->addAdShowCount(pointID, remote(pointID, "split_time").numberOr(0));
        }
    } else if (pointID == kOpenGameAd) {
        EventDispatcher::instance().callEvent("onOpenGameAdClose");
    }
}

// Only the app-open ad's flag is kept; reports for other points are ignored.
void TamberAds::updateDialogAdCache(const Value& pointKey, const Value& hasCache) {
    if (pointKey.textOr({}) == kOpenGameAd) {
        m_hasOpenAdCache = bridgeFlag(hasCache);
    }
}

// ---------------------------------------------------------------- banner, interstitials

Value TamberAds::showBanner() {
    return NativeCall::call(bridge::kShowBanner);
}

Value TamberAds::hideBanner() {
    return NativeCall::call(bridge::kRemoveBanner);
}

bool TamberAds::isInterstitialReady() const {
    return bridgeFlag(NativeCall::call(bridge::kIsInterstitialReady));
}

OpResult TamberAds::showInterstitial(const std::string& pointID) {
    // The lookup adds an unknown id as not cooling down. The two functions supply the ready test
    // and the show itself.
    return showInterstitialChecked(
        m_adsInCD[pointID], [this] { return isInterstitialReady(); },
        [this, &pointID] {
            // Set before the call, so that a close arriving during it finds its point.
            m_interstitialPointID = pointID;
            if (!bridgeFlag(NativeCall::call(bridge::kShowInterstitial))) {
                return false;
            }
            // Here the cool-down begins with an accepted show, whereas a video's begins at its
            // close.
            if (const AdsPoint* row = point(pointID); row && row->cd > 0) {
                startCoolDown(pointID, row->cd, kInterstitialTimer);
            }
            return true;
        });
}

void TamberAds::onInterstitialShow(const Value& /*adType*/) {
    EventDispatcher::instance().callEvent("onShowAD");
}

// Pays on any close, as no close state is passed in; clearing the pending id first keeps a
// repeated close from paying twice.
void TamberAds::onInterstitialClose(const Value& /*adType*/) {
    if (!point(m_interstitialPointID)) {
        return;
    }
    const std::string pointID = std::exchange(m_interstitialPointID, {});
    if (m_onAdsReward) {
        m_onAdsReward(pointID);
    }
}

}  // namespace cm

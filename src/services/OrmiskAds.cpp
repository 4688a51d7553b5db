/*
 * Chooses and shows videos, interstitials and a banner through the native bridge, and keeps the
 * cool-downs. start() registers the bridge listeners and a timed refresh that rebuilds
 * m_readyVideoList from the weighted networks. showVideo() refreshes once more, draws a placement
 * by weight and notes the point in m_videoPointID; the close callback names no point, so
 * onVideoShowClose() takes it from there, pays and starts the cool-down. Interstitials keep their
 * point in m_interstitialPointID, but their cool-down starts with the show.
 */
#include "services/OrmiskAds.h"

#include <memory>
#include <utility>

#include "core/BridgeNames.h"
#include "core/EventDispatcher.h"
#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "core/NativeCall.h"
#include "core/Setting.h"
#include "core/StringExt.h"
#include "core/ValueConfig.h"
#include "services/AdCommon.h"
#include "services/ServiceTimers.h"

namespace cm {

namespace {

constexpr const char* kVideoStateEvent = "ads_video_state";
constexpr const char* kUnityAds = "UnityAds";

// A weight as a number, or a numeric text.
double weightOf(const Value& value) {
    if (value.isText()) {
        // Text that does not parse weighs 0, which keeps the network out of both the readiness
        // check and the draw.
        return numberFromText(value.asText()).value_or(0);
    }
    return value.numberOr(0);
}

}  // namespace

OrmiskAds& OrmiskAds::init(Info info) {
    // info is captured by reference and moved on, so start() has to run within this call, while
    // the parameter still exists.
    return InstanceSlot<OrmiskAds>::get([] { return std::make_unique<OrmiskAds>(); },
                                        [&info](OrmiskAds& made) { made.start(std::move(info)); });
}

OrmiskAds* OrmiskAds::find() {
    return InstanceSlot<OrmiskAds>::find();
}

void OrmiskAds::reset() {
    InstanceSlot<OrmiskAds>::destroy();
}

OrmiskAds::OrmiskAds() = default;

OrmiskAds::~OrmiskAds() {
    NativeCall::removeListener(*this);
    removeAppTimers({kRefreshTimer, kInterstitialTimer});
    // m_videoInCD keeps a key for each point that has started a cool-down, so the timer names can
    // be rebuilt from it. The prefix must match the one in onVideoShowClose().
    for (const auto& [pointID, inCD] : m_videoInCD) {
        removeAppTimers({"OrmiskAds_" + pointID});
    }
}

void OrmiskAds::start(Info info) {
    using namespace bridge;
    m_info = std::move(info);
    // A first pass now, so that videos can be offered before the first timer tick.
    refreshReadyList();
    appTimer().setTimer(kRefreshInterval, whileAlive(*this, [this] { refreshReadyList(); }),
                        std::string(kRefreshTimer), 0);
    auto onShowAD = [](const CallbackParams&) { EventDispatcher::instance().callEvent("onShowAD"); };
    NativeCall::addListener(*this, kOlderVideoReady, [this](const CallbackParams&) { refreshReadyList(); });
    NativeCall::addListener(*this, kOlderVideoStarted, onShowAD);
    NativeCall::addListener(*this, kOlderVideoClosed,
                            [this](const CallbackParams& p) { onVideoShowClose(p[0], p[1], p[2]); });
    // An error is only logged: it pays nothing, starts no cool-down and leaves m_videoPointID as
    // it is.
    NativeCall::addListener(*this, kOlderVideoError, [](const CallbackParams& p) {
        print("OrmiskAds video error " + p[0].toDisplayString() + " " + p[1].toDisplayString() + " " +
              p[2].toDisplayString());
    });
    NativeCall::addListener(*this, kOlderInterstitialShown, onShowAD);
    NativeCall::addListener(*this, kOlderInterstitialClosed,
                            [this](const CallbackParams&) { onInterstitialClose(); });
}

std::array<double, 4> OrmiskAds::weights() const {
    std::array<double, 4> out{};
    const Value& list = g_setting().sdkConfig->get("video_randomList");
    if (list.isTable()) {
        for (size_t i = 0; i < out.size(); ++i) {
            // The remote table counts from 1: entry 1 is the weight of UnityAds, entry 4 that of
            // Admob.
            out[i] = weightOf(list.asTable()->get(Key(static_cast<int>(i + 1))));
        }
        return out;
    }
    // No remote list: the online text "5,5,0,0". Without either no network is weighted.
    const std::vector<std::string> pieces =
        stringx::split(g_setting().onlineValue->get("video_random").textOr({}), ",");
    // A shorter text such as "5,5" leaves the remaining weights at 0, and pieces after the fourth
    // are ignored.
    for (size_t i = 0; i < out.size() && i < pieces.size(); ++i) {
        out[i] = weightOf(Value(pieces[i]));
    }
    return out;
}

const std::vector<std::string>& OrmiskAds::placements(size_t network) {
    // Split once and then kept, so a later change of the placement settings does not reach a list
    // that is already filled. network must be an index into kNetworks.
    std::vector<std::string>& list = m_placements[network];
    if (list.empty()) {
        const std::string name = kNetworks[network];
        if (name == kUnityAds) {
            list = stringx::split(g_setting().unityAdsPlacements, ",");
        } else if (name == "Vungle") {
            list = stringx::split(g_setting().vunglePlacements, ",");
        } else if (name == "YouMi") {
            list = {"youmi"};
        } else {
            list = {"admob"};
        }
    }
    return list;
}

void OrmiskAds::refreshReadyList() {
    const std::array<double, 4> weight = weights();
    const bool hadReady = m_hasReadyVideo;
    std::vector<ReadyVideo> ready;
    for (size_t network = 0; network < kNetworks.size(); ++network) {
        // A network without weight is not asked at all, so its placements stay out of the ready
        // list.
        if (weight[network] <= 0) {
            continue;
        }
        for (const std::string& placement : placements(network)) {
            if (bridgeFlag(NativeCall::call(bridge::kIsVideoAdsReady, {kNetworks[network], placement}))) {
                ready.push_back({kNetworks[network], placement});
                m_hasReadyVideo = true;
            }
        }
    }
    // The list is built aside and put in place before the event, so listeners see the new one. The
    // event goes out only when the flag changed, not on every timed refresh.
    m_readyVideoList = std::move(ready);
    if (m_hasReadyVideo != hadReady) {
        EventDispatcher::instance().callEvent(kVideoStateEvent);
    }
}

OpResult OrmiskAds::isVideoValid(const std::string& pointID) const {
    if (!g_setting().onlineValue->get("show_video").truthy()) {
        return OpResult::refused("HideVideo");
    }
    auto point = m_info.videoPoints.find(pointID);
    auto inCD = m_videoInCD.find(pointID);
    // A point missing from the table, or one that has not yet started a cool-down, passes this
    // check.
    if (point != m_info.videoPoints.end() && point->second.cd != -1 && inCD != m_videoInCD.end() &&
        inCD->second) {
        return OpResult::refused("InCD");
    }
    if (!m_hasReadyVideo) {
        return OpResult::refused("NoVideoReady");
    }
    return OpResult::done();
}

// Draws a network by weight and falls back to the first weighted one with a video. The result
// points into m_readyVideoList, so the next refresh makes it invalid.
const OrmiskAds::ReadyVideo* OrmiskAds::pickPlacement(const std::string& pointID) {
    refreshReadyList();
    auto point = m_info.videoPoints.find(pointID);
    const bool allowSkip = point != m_info.videoPoints.end() && point->second.allowSkip;
    // The first ready placement of a network, or its last for a skippable point on UnityAds.
    auto readyOf = [this, allowSkip](const char* network) -> const ReadyVideo* {
        const ReadyVideo* found = nullptr;
        for (const ReadyVideo& video : m_readyVideoList) {
            if (video.videoType == network) {
                found = &video;
                if (!(allowSkip && video.videoType == kUnityAds)) {
                    break;
                }
            }
        }
        return found;
    };
    const std::array<double, 4> weight = weights();
    // The draw lies between 0.001 and 10, so the weights are meant as shares of 10. With 5,5,0,0 a
    // draw of 3.2 stops at UnityAds (sum 5) and one of 7 at Vungle (sum 10). As the draw is above
    // 0, a leading network of weight 0 is not chosen.
    const double draw = PlayerEnv::current().random(1, 10000) / 1000.0;
    double sum = 0;
    for (size_t network = 0; network < kNetworks.size(); ++network) {
        sum += weight[network];
        if (sum >= draw) {
            if (const ReadyVideo* video = readyOf(kNetworks[network])) {
                return video;
            }
            // The drawn network has nothing ready; the choice passes to the fallback below instead
            // of the next sum.
            break;
        }
    }
    // Also reached when the weights add up to less than the draw, such as 2,2,0,0 with a draw of
    // 6. Here the order of kNetworks decides, not the size of the weight.
    for (size_t network = 0; network < kNetworks.size(); ++network) {
        if (weight[network] > 0) {
            if (const ReadyVideo* video = readyOf(kNetworks[network])) {
                return video;
            }
        }
    }
    return nullptr;
}

bool OrmiskAds::showVideo(const std::string& pointID) {
    const ReadyVideo* video = pickPlacement(pointID);
    // Set before the desktop branch, because onVideoShowClose() reads the point from this member.
    m_videoPointID = pointID;
    // The desktop counts the video as watched even when no placement is ready, so rewards can be
    // tried there.
    if (NativeCall::isDesktop()) {
        onVideoShowClose(kUnityAds, "rewardedVideo", std::string(bridge::kCloseFinish));
        return true;
    }
    if (!video) {
        return false;
    }
    // Copied because a listener of the event below may refresh the list that video points into.
    const ReadyVideo chosen = *video;
    // isVideoValid() answers "NoVideoReady" from here until a refresh finds a video again.
    m_hasReadyVideo = false;
    EventDispatcher::instance().callEvent(kVideoStateEvent);
    return bridgeFlag(NativeCall::call(bridge::kShowVideoAd, {chosen.videoType, chosen.placementID}));
}

bool OrmiskAds::checkAndShowAd(const std::string& pointID) {
    if (isVideoValid(pointID) && showVideo(pointID)) {
        return true;
    }
    // The permission comes from the point's video row, while showInterstitial() looks for a
    // cool-down under the same id in interstitialPoints.
    auto point = m_info.videoPoints.find(pointID);
    return point != m_info.videoPoints.end() && point->second.allowInterstitial &&
           showInterstitial(pointID).ok;
}

void OrmiskAds::onVideoShowClose(const Value& /*network*/, const Value& /*placement*/,
                                 const Value& closeState) {
    auto point = m_info.videoPoints.find(m_videoPointID);
    if (point != m_info.videoPoints.end()) {
        // Taken out before the reward runs: a repeated close cannot pay this point again, and a
        // reward that starts another video does not change which point cools down here.
        const std::string pointID = std::exchange(m_videoPointID, {});
        const VideoPoint row = point->second;
        const std::string state = closeState.textOr({});
        // A finished video pays, a skipped one only where the row allows it, and other states pay
        // nothing.
        if ((state == bridge::kCloseFinish || (state == bridge::kCloseSkip && row.allowSkip)) &&
            m_info.onVideoReward) {
            m_info.onVideoReward(pointID);
        }
        // The cool-down does not depend on the payment: with cd 30, a skipped video blocks its
        // point for 30 seconds too.
        if (row.cd > 0) {
            m_videoInCD[pointID] = true;
            appTimer().setTimer(row.cd,
                                whileAlive(*this,
                                           [this, pointID] {
                                               m_videoInCD[pointID] = false;
                                               EventDispatcher::instance().addEvent(kVideoStateEvent,
                                                                                    {pointID});
                                           }),
                                "OrmiskAds_" + pointID);
        }
    }
    // Runs for an unknown point as well, since the placement just shown may have no video left.
    refreshReadyList();
}

bool OrmiskAds::isInterstitialReady() const {
    return NativeCall::isDesktop() || bridgeFlag(NativeCall::call(bridge::kIsInterstitialReady, {kAdmob}));
}

OpResult OrmiskAds::showInterstitial(const std::string& pointID) {
    auto inCD = m_interstitialInCD.find(pointID);
    return showInterstitialChecked(
        inCD != m_interstitialInCD.end() && inCD->second, [this] { return isInterstitialReady(); },
        [this, &pointID] {
            // Noted before the native call, so the point is known whenever the close callback
            // comes.
            m_interstitialPointID = pointID;
            // A refused show returns before the cool-down is set, so the point can be tried again
            // at once.
            if (!bridgeFlag(NativeCall::call(bridge::kShowInterstitial, {kAdmob}))) {
                return false;
            }
            auto point = m_info.interstitialPoints.find(pointID);
            if (point != m_info.interstitialPoints.end() && point->second.cd > 0) {
                m_interstitialInCD[pointID] = true;
                appTimer().setTimer(
                    point->second.cd,
                    whileAlive(*this, [this, pointID] { m_interstitialInCD[pointID] = false; }),
                    std::string(kInterstitialTimer));
            }
            return true;
        });
}

void OrmiskAds::onInterstitialClose() {
    // A point without an interstitial row gets no close callback, even if its interstitial was
    // shown in place of a video.
    if (m_info.interstitialPoints.count(m_interstitialPointID) == 0) {
        return;
    }
    const std::string pointID = std::exchange(m_interstitialPointID, {});
    if (m_info.onInterstitialClose) {
        m_info.onInterstitialClose(pointID);
    }
}

OpResult OrmiskAds::showBanner() {
    if (!g_setting().onlineValue->get("show_banner").truthy()) {
        return OpResult::refused("OnlineGolbalValueHide");
    }
    // A refusal by the native side carries no reason, which sets it apart from the online switch
    // above.
    return bridgeFlag(NativeCall::call(bridge::kShowBannerAds, {kAdmob})) ? OpResult::done()
                                                                          : OpResult::refused();
}

Value OrmiskAds::hideBanner() {
    return NativeCall::call(bridge::kRemoveBannerAds, {kAdmob});
}

}  // namespace cm

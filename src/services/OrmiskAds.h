#pragma once
// The older ad adapter, which nothing in the game loads: it picks one of four
// video networks by weight among the placements that report a ready video, and
// shows interstitials and the banner through one network. Its owner hands it
// the points and callbacks with init(); its timers run on the application's
// timer set.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/UpdateList.h"
#include "core/Value.h"
#include "player/Object.h"

namespace cm {

class OrmiskAds : public virtual Identity {
public:
    // In this order: the index is the weight's.
    static constexpr std::array<const char*, 4> kNetworks = {"UnityAds", "Vungle", "YouMi", "Admob"};
    static constexpr const char* kAdmob = "Admob";
    static constexpr const char* kRefreshTimer = "UpdateVideoState";
    static constexpr double kRefreshInterval = 8;
    static constexpr const char* kInterstitialTimer = "OrmiskAdsInterstitial";

    struct VideoPoint {
        double cd = -1;  // -1: none
        bool allowSkip = false;
        bool allowInterstitial = false;
    };
    struct InterstitialPoint {
        double cd = -1;
    };
    struct Info {
        std::map<std::string, VideoPoint> videoPoints;
        std::map<std::string, InterstitialPoint> interstitialPoints;
        std::function<void(const std::string& pointID)> onVideoReward;
        std::function<void(const std::string& pointID)> onInterstitialClose;
    };
    struct ReadyVideo {
        std::string videoType;
        std::string placementID;
        bool operator==(const ReadyVideo&) const = default;
    };

    static OrmiskAds& init(Info info);
    static OrmiskAds* find();
    static void reset();

    OrmiskAds();
    ~OrmiskAds() override;
    OrmiskAds(const OrmiskAds&) = delete;
    OrmiskAds& operator=(const OrmiskAds&) = delete;

    // Refused with "HideVideo", "InCD" or "NoVideoReady".
    OpResult isVideoValid(const std::string& pointID) const;
    // True when the native app accepted the show (on the desktop: closed at once as watched).
    bool showVideo(const std::string& pointID);
    // A video, or for a point that allows it an interstitial; true when one was shown.
    bool checkAndShowAd(const std::string& pointID);
    bool isInterstitialReady() const;
    OpResult showInterstitial(const std::string& pointID);
    // Refused with "OnlineGolbalValueHide" while the banner is switched off online.
    OpResult showBanner();
    Value hideBanner();

    // Asks every placement of the weighted networks whether it has a video.
    void refreshReadyList();
    // The four weights, from the remote "video_randomList" or else the online "video_random".
    std::array<double, 4> weights() const;

    // ---- bridge callbacks
    void onVideoShowClose(const Value& network, const Value& placement, const Value& closeState);
    void onInterstitialClose();

    std::vector<ReadyVideo> m_readyVideoList;
    bool m_hasReadyVideo = false;
    std::map<std::string, bool> m_videoInCD;
    std::map<std::string, bool> m_interstitialInCD;
    std::string m_videoPointID;
    std::string m_interstitialPointID;

private:
    void start(Info info);
    const std::vector<std::string>& placements(size_t network);
    // The placement to show, or null without one.
    const ReadyVideo* pickPlacement(const std::string& pointID);

    Info m_info;
    std::array<std::vector<std::string>, 4> m_placements;
};

}  // namespace cm

#pragma once
// The ad service adapter between the ad points and the native app's ads behind
// the bridge: rewarded videos by position id, whose close report becomes the
// payment; the list of ready video positions; the native dialog ads of the
// level-up and offline dialogs within their daily limits (kept in the player
// record); the banner; the app-open ad's cache flag; and the shared video
// position kept preloaded once the player has touched an ad button. It also
// holds interstitials, which nothing in the game shows.
//
// A single instance that AdsHelper starts with its points and payment callback.
// Its timers run on the application's timer set.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/UpdateList.h"
#include "core/Value.h"
#include "player/Object.h"
#include "services/AdCommon.h"

namespace cm {

struct AdsPoint;

class TamberAds : public virtual Identity {
public:
    using Points = std::map<std::string, AdsPoint>;
    using RewardCallback = std::function<void(const std::string& pointID)>;

    struct Info {
        const Points* adsPoints = nullptr;
        RewardCallback onAdsReward;
    };

    // The position ids of the ready check, in this order.
    static constexpr const char* kReadyCheckList = "1008,2001,2002,2003,2004,2005,2006,2007,2008,2009,2010";
    static constexpr const char* kReadyCheckTimer = "UpdateVideoState";
    static constexpr double kReadyCheckInterval = 5;
    static constexpr double kPreloadCheckInterval = 3;
    static constexpr double kPreloadPause = 30;
    static constexpr const char* kInterstitialTimer = "OrmiskAdsInterstitial";

    // Makes and starts the instance once; later calls return it unchanged.
    static TamberAds& init(Info info);
    static TamberAds* find();
    static void reset();

    TamberAds();
    ~TamberAds() override;
    TamberAds(const TamberAds&) = delete;
    TamberAds& operator=(const TamberAds&) = delete;

    // ---- videos
    // False when the point is unknown or its remote switch is off; nothing is sent then.
    bool showVideo(const std::string& pointID);
    void loadVideo(const std::string& pointID);
    void checkVideoCache(const std::string& pointID);
    static bool isAdsValid(const std::string& /*pointID*/) { return true; }
    static bool isVideoValid(const std::string& /*pointID*/) { return true; }
    const std::vector<std::string>& getReadyIdList() const { return m_readyIdList; }

    // ---- dialog ads: refused with "NotOpenAd" when the point's remote switch is off
    OpResult loadDialogAd(const std::string& pointID, const std::string& showTag = {});
    OpResult showDialogAd(const std::string& pointID, const std::string& showTag = {});

    // ---- banner and app-open ad
    Value showBanner();
    Value hideBanner();
    bool hasOpenAdCache() const { return m_hasOpenAdCache; }

    // ---- interstitials
    bool isInterstitialReady() const;
    OpResult showInterstitial(const std::string& pointID);
    void onInterstitialShow(const Value& adType);
    void onInterstitialClose(const Value& adType);

    // ---- remote parameters: the point's block (nil when unknown)
    Value getABConfig(const std::string& pointID) const;
    struct AdConfig {
        int positionID = 0;
        std::optional<int> fbPositionID;
        Value config;
    };
    std::optional<AdConfig> getAdConfig(const std::string& pointID) const;

    // ---- bridge callbacks
    void updateReadyVideoList(const Value& list);
    void onVideoShowClose(const Value& placementID, const Value& closeState, const Value& readyList);
    void onAdShowStart(const Value& adType);
    void onDialogAdShow(const Value& pointKey, const Value& result);
    void onDialogAdClose();
    void updateDialogAdCache(const Value& pointKey, const Value& hasCache);

    // The pending points: empty when none.
    std::string m_videoPointID;
    std::string m_dialogPointID;
    std::string m_interstitialPointID;
    Value m_startAdType;
    std::map<std::string, bool> m_adsInCD;
    bool m_isLoadingVideo = false;
    bool m_hasOpenAdCache = false;

private:
    void start(Info info);
    const AdsPoint* point(const std::string& pointID) const;
    // The field of the point's remote block; nil when either is absent.
    Value remote(const std::string& pointID, const char* field) const;
    bool isSwitchedOn(const std::string& pointID) const;
    void sendReadyCheck();
    void preload();
    void startCoolDown(const std::string& pointID, double cd, const std::string& timerKey);

    const Points* m_adsPoints = nullptr;
    RewardCallback m_onAdsReward;
    std::vector<std::string> m_readyIdList;
};

}  // namespace cm

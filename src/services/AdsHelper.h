#pragma once
// The one entry through which the game shows ads. It owns the table of ad
// points: for every place that can show an ad, the kind of ad, the native app's
// position ids, the remote block that switches it and the reward a watched
// video pays. Everything goes through the ad service adapter (TamberAds), which
// calls back onAdsReward when a video has paid; the reward then changes the
// player record, calls the main screen, or queues an "ad_" event for the
// dialog on screen.
//
// The main screen starts it when it enters (AdsHelper::start()); it also
// starts on its first use.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/UpdateList.h"
#include "core/Value.h"

namespace cm {

class GameSceneLink;
class TamberAds;

struct AdsPoint {
    std::string type;  // "video" or "dialog"
    int positionID = 0;
    std::optional<int> fbPositionID;  // none for dialog points
    std::string abkey;                // key of the point's block in sdkConfig
    double cd = 0;                    // cool-down seconds after the video closes
    bool allowSkip = false;           // a skipped video still pays
    std::function<void()> reward;     // empty: pays nothing
};

// The car offers' second argument of showVideo.
struct AdsVideoArg {
    std::optional<int> carID;
    std::optional<int> upLevel;
    bool isFbVideo = false;
};

class AdsHelper : public virtual Identity {
public:
    // The entry the main screen calls on entering: builds the table and starts the adapter once.
    static AdsHelper& start() { return instance(); }
    static AdsHelper& instance();
    static AdsHelper* find();
    // Ends the adapter too (tests, unload).
    static void reset();
    // Where rewards find the main screen; g_gameScene by default. Tests put a fake in.
    static void setSceneSource(std::function<GameSceneLink*()> source);

    AdsHelper();
    ~AdsHelper() override;
    AdsHelper(const AdsHelper&) = delete;
    AdsHelper& operator=(const AdsHelper&) = delete;

    void init();

    // Remembers the car of the car offers, then asks the adapter; the caller is not told the outcome.
    void showVideo(const std::string& pointID, const AdsVideoArg& arg = {});
    // The adapter's answers, which are always true.
    static bool isAdsValid(const std::string& pointID);
    static bool isVideoValid(const std::string& pointID);
    Value showBanner();
    Value hideBanner();
    void loadVideo(const std::string& pointID, bool isFbVideo = false);
    void loadFbVideo(const std::string& pointID);
    void loadDialogAd(const std::string& pointID, const std::string& tag = {});
    void showDialogAd(const std::string& pointID, const std::string& tag = {});
    void requestLoadNFbVideo() {}
    bool hasOpenAdCache() const;
    const std::vector<std::string>& getReadyIdList() const;

    // The payment: a fresh clock reading, then the point's reward. A reward that throws, or that
    // needs the main screen while it is not running, is a logged error.
    void onAdsReward(const std::string& pointID);

    const std::map<std::string, AdsPoint>& points() const { return m_points; }

    // Remembered from showVideo until the point pays.
    std::optional<int> m_freeCarID;
    std::optional<int> m_discountCarID;
    std::optional<int> m_levelUpCarID;
    std::optional<int> m_upLevel;
    std::optional<int> m_oneKeyCarID;
    std::optional<int> m_oneKeyUpLevel;
    TamberAds* m_ads = nullptr;

private:
    void buildPoints();
    // The main screen, or null with the error logged for pointID's reward.
    GameSceneLink* sceneFor(const std::string& pointID) const;
    // The car offers' payout through the main screen, for a remembered car only.
    void upgradeCar(const std::string& pointID, std::optional<int>& carID, std::optional<int>& upLevel,
                    const std::function<void(GameSceneLink&, int carID, int upLevel)>& pay);
    void luckyStarVideo(const std::string& pointID, const std::string& eventKey);

    std::map<std::string, AdsPoint> m_points;
};

}  // namespace cm

/*
 * Ties ad points to the rewards they pay and passes the ad requests on to TamberAds. showVideo()
 * stores the offered car in a member and asks the adapter; once the video has paid, the adapter
 * calls onAdsReward(), which looks the point up in m_points and runs its reward closure. The
 * closures read those members, the remote settings and the current main screen at that moment, not
 * when the table is built. init() has to run before a request can reach m_ads, because it builds
 * the table and then sets that pointer.
 */
#include "services/AdsHelper.h"

#include <memory>
#include <utility>

#include "core/BridgeNames.h"
#include "core/EventDispatcher.h"
#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "core/NativeCall.h"
#include "core/Setting.h"
#include "player/DateManager.h"
#include "player/Player.h"
#include "services/GameSceneLink.h"
#include "services/TamberAds.h"

namespace cm {

namespace {

// Lives outside the instance, so a source that was set survives reset(). Setting an empty function
// brings back the g_gameScene() default.
std::function<GameSceneLink*()>& sceneSource() {
    static std::function<GameSceneLink*()> source;
    return source;
}

// Looked up again at each payout rather than captured in the table, so a reward changes the record
// the player holds at that time. m_legion must be set by then.
LegionData& legion() {
    return *Player::instance().m_legion;
}

// The fallback also covers a remote field that is present but not a number.
double remote(const char* block, const char* field, double fallback) {
    return g_setting().sdkValue(block, field).numberOr(fallback);
}

void queue(const std::string& key, const EventArgs& args = {}) {
    EventDispatcher::instance().addEvent(key, args);
}

}  // namespace

AdsHelper& AdsHelper::instance() {
    return InstanceSlot<AdsHelper>::get([] { return std::make_unique<AdsHelper>(); },
                                        [](AdsHelper& made) { made.init(); });
}

AdsHelper* AdsHelper::find() {
    return InstanceSlot<AdsHelper>::find();
}

void AdsHelper::reset() {
    InstanceSlot<AdsHelper>::destroy();
}

void AdsHelper::setSceneSource(std::function<GameSceneLink*()> source) {
    sceneSource() = std::move(source);
}

// Leaves m_ads null and the table empty; init() fills both.
AdsHelper::AdsHelper() = default;

AdsHelper::~AdsHelper() {
    // The adapter holds this table and callback: it ends with them.
    TamberAds::reset();
}

void AdsHelper::init() {
    buildPoints();
    // The adapter gets the address of m_points, not a copy, so the table is built first and has to
    // stay in place for as long as the adapter runs.
    m_ads = &TamberAds::init({&m_points, [this](const std::string& pointID) { onAdsReward(pointID); }});
}

GameSceneLink* AdsHelper::sceneFor(const std::string& pointID) const {
    // Asked for when the reward is paid, since the scene may have changed while the video was
    // playing.
    GameSceneLink* scene = sceneSource() ? sceneSource()() : g_gameScene();
    if (!scene) {
        logError("ad reward " + pointID + " needs the main screen, which is not running");
    }
    return scene;
}

void AdsHelper::buildPoints() {
    // Video points share positionID 1008 and differ in fbPositionID. They have no cool-down in the
    // table, and a skipped video does not pay.
    auto video = [](int fbPositionID, const char* abkey, std::function<void()> reward = {}) {
        return AdsPoint{"video", 1008, fbPositionID, abkey, 0, false, std::move(reward)};
    };
    auto dialog = [](int positionID, const char* abkey) {
        return AdsPoint{"dialog", positionID, std::nullopt, abkey, 0, false, {}};
    };
    // The closure keeps the bare pointer, not a copy of the text, so pass string literals only.
    auto queueing = [](const char* key) { return [key] { queue(key); }; };

    m_points = {
        {"common", video(0, "common")},
        {"opengamead", dialog(1003, "opengamead")},
        {"levelUp_dialog", dialog(1005, "offline_native")},
        {"offlineReward_dialog", dialog(1001, "offline_native")},
        {"offlineReward_doubleCollect", video(2001, "offline_doubleCollect", queueing("ad_offlineReward"))},
        {"speedBuff", video(2002, "speedBuff",
                            [] {
                                NativeCall::call(bridge::kFinishTask, {"speedBuff"});
                                // The remote speed_time sets the buff; 150 stands in when it is
                                // missing or not a number.
                                legion().setSpeedBuff(remote("speedBuff", "speed_time", 150));
                                legion().setSpeedBuffShowVideoTime();
                            })},
        {"freeDiamond", video(2003, "shop_freeDiamond", [] { legion().rewardFreeDiamond(); })},
        {"freeCar", video(2004, "shop_freeCar",
                          [this] {
                              // The car is taken out of the member before it is added, so one
                              // showVideo() pays at most one car, and a reward without a
                              // remembered car does nothing. upgradeCar() differs: it forgets the
                              // car only after the payout.
                              if (m_freeCarID) {
                                  legion().addRewardCar(*std::exchange(m_freeCarID, std::nullopt),
                                                        "colorBox");
                              }
                          })},
        {"carDiscount", video(2005, "shop_discount",
                              [this] {
                                  if (m_discountCarID) {
                                      legion().addCarDiscount(*std::exchange(m_discountCarID, std::nullopt));
                                  }
                              })},
        {"carLevelUp", video(2006, "shop_levelUpCar",
                             [this] {
                                 upgradeCar("carLevelUp", m_levelUpCarID, m_upLevel,
                                            [](GameSceneLink& scene, int carID, int upLevel) {
                                                // The upgrade comes first: if it throws, the point's
                                                // cool-down is not reset, the dialog stays open and
                                                // the car stays remembered.
                                                scene.levelUpCarByAd(carID, upLevel);
                                                scene.resetAdsCD(
                                                    "carLevelUp",
                                                    remote("shop_levelUpCar", "show_success_time", 120));
                                                scene.closeDialog("LevelUpCar");
                                            });
                             })},
        {"openShop", video(0, "shop_open")},
        {"luckyStarPig",
         video(2007, "luckyStar", [this] { luckyStarVideo("luckyStarPig", "ad_luckyStarPig"); })},
        {"luckyStarSlot",
         video(2007, "luckyStar", [this] { luckyStarVideo("luckyStarSlot", "ad_luckyStarSlot"); })},
        {"luckyStarBox", video(2007, "luckyStar",
                               [this] {
                                   // Does not use luckyStarVideo(), because the prize itself needs
                                   // the scene as well. Without the main screen nothing is queued
                                   // and no prize is given.
                                   if (GameSceneLink* scene = sceneFor("luckyStarBox")) {
                                       queue("ad_luckyStarGoldEgg");
                                       scene->setLuckyStarIntervalTime(
                                           remote("luckyStar", "show_success_time", 80));
                                       scene->rewardGoldEgg();
                                   }
                               })},
        {"roullte", video(2008, "roullte", queueing("ad_roullte"))},
        {"oneKeyBuyCar", video(2009, "oneKeyBuyCar",
                               [this] {
                                   upgradeCar("oneKeyBuyCar", m_oneKeyCarID, m_oneKeyUpLevel,
                                              [](GameSceneLink& scene, int carID, int upLevel) {
                                                  // Without a remote force_show the car arrives in a box.
                                                  const bool notCreateBox =
                                                      g_setting().sdkValue("oneKeyBuyCar", "force_show") ==
                                                      Value(1);
                                                  if (notCreateBox) {
                                                      // The event carries the resulting car, not the
                                                      // offered one: car 12 with upLevel 3 sends 15.
                                                      queue("ad_oneKeyBuyCar", {carID + upLevel});
                                                  }
                                                  scene.levelUpCarByAd(carID, upLevel, notCreateBox);
                                              });
                               })},
        {"createParking", video(2008, "createParking", queueing("ad_createParking"))},
        {"goldBuff", video(2010, "goldBuff",
                           [] {
                               legion().addGoldBuffDuration();
                               legion().setGoldBuffShowVideoTime();
                               NativeCall::call(bridge::kFinishTask, {"goldBuff"});
                           })},
    };
}

// carID and upLevel are references to the members of one offer, so this shared path can clear the
// right pair after paying. Without a remembered car it returns quietly; without the main screen it
// returns with the pair untouched. A missing upLevel counts as 0.
void AdsHelper::upgradeCar(const std::string& pointID, std::optional<int>& carID, std::optional<int>& upLevel,
                           const std::function<void(GameSceneLink&, int carID, int upLevel)>& pay) {
    if (!carID) {
        return;
    }
    GameSceneLink* scene = sceneFor(pointID);
    if (!scene) {
        return;
    }
    // Forgotten once paid: a payout that fails keeps the car for the next video.
    pay(*scene, *carID, upLevel.value_or(0));
    // Reached only when pay() returned. An exception passes these lines by and ends in the
    // protected call of onAdsReward().
    carID.reset();
    upLevel.reset();
}

// The two points that use this differ only in the event they queue. The interval is read from the
// shared "luckyStar" block, 80 seconds by default, and is set before the dialog's event goes out.
void AdsHelper::luckyStarVideo(const std::string& pointID, const std::string& eventKey) {
    if (GameSceneLink* scene = sceneFor(pointID)) {
        scene->setLuckyStarIntervalTime(remote("luckyStar", "show_success_time", 80));
        queue(eventKey);
    }
}

void AdsHelper::showVideo(const std::string& pointID, const AdsVideoArg& arg) {
    // The car is stored before the adapter is asked, so it is in place whenever the reward
    // arrives. The members are overwritten even when arg is empty: showing "freeCar" without a car
    // forgets the earlier one, and its video then pays nothing. Other points leave them all alone.
    if (pointID == "freeCar") {
        m_freeCarID = arg.carID;
    } else if (pointID == "carDiscount") {
        m_discountCarID = arg.carID;
    } else if (pointID == "carLevelUp") {
        m_levelUpCarID = arg.carID;
        m_upLevel = arg.upLevel;
    } else if (pointID == "oneKeyBuyCar") {
        m_oneKeyCarID = arg.carID;
        m_oneKeyUpLevel = arg.upLevel;
    }
    m_ads->showVideo(pointID);
}

bool AdsHelper::isAdsValid(const std::string& pointID) {
    return TamberAds::isAdsValid(pointID);
}

bool AdsHelper::isVideoValid(const std::string& pointID) {
    return TamberAds::isVideoValid(pointID);
}

Value AdsHelper::showBanner() {
    return m_ads->showBanner();
}

Value AdsHelper::hideBanner() {
    return m_ads->hideBanner();
}

// The flag is ignored, so loadFbVideo() asks for the same load and only adds a log line.
void AdsHelper::loadVideo(const std::string& pointID, bool /*isFbVideo*/) {
    m_ads->loadVideo(pointID);
}

void AdsHelper::loadFbVideo(const std::string& pointID) {
    print("loadFbVideo " + pointID);
    loadVideo(pointID, true);
}

void AdsHelper::loadDialogAd(const std::string& pointID, const std::string& tag) {
    m_ads->loadDialogAd(pointID, tag);
}

void AdsHelper::showDialogAd(const std::string& pointID, const std::string& tag) {
    m_ads->showDialogAd(pointID, tag);
}

bool AdsHelper::hasOpenAdCache() const {
    return m_ads->hasOpenAdCache();
}

const std::vector<std::string>& AdsHelper::getReadyIdList() const {
    return m_ads->getReadyIdList();
}

void AdsHelper::onAdsReward(const std::string& pointID) {
    print("onAdsReward " + pointID);
    // An id that is not in the table ends here, before the clock is touched.
    auto it = m_points.find(pointID);
    if (it == m_points.end()) {
        return;
    }
    // Comes before the reward, so that one which asks DateManager for the time does not get a
    // reading from before the video.
    DateManager::instance().resetTime();
    // Points such as "common" and "openShop" have no reward; for them only the clock is refreshed.
    if (it->second.reward) {
        protectedCallIn("ad reward " + pointID, it->second.reward);
    }
}

}  // namespace cm

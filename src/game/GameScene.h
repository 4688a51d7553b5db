#pragma once
// The main screen: the track with its running cars, the parking grid, the
// counters at the top and the panels of its layout. It is the running scene
// while the game plays.
//
// Sections (GameScene.cpp, then the topic files):
//   GameScene.cpp         members, entry and exit, layout fit, counters, event handlers, frame, keys
//   GameSceneParking.cpp  slot counts, grid rebuild, slots, the new-slot flag, the end of VIP
//   GameSceneRunCars.cpp  cars on the track, the run limit, start arrows, the full-track bonus
//   GameSceneGuide.cpp    the tutorial state the cars and dialogs report to
//   GameSceneStopCars.cpp parked cars: placing, buying, merging, swapping, moving, selling
//   GameSceneLevelUp.cpp  the level-up sequence, its reward icons, the ad cool-downs and the banner
//   GameSceneGiftBox.cpp  gift boxes dropping on free slots and the pending reward cars
//   GameSceneStates.cpp   VIP, banner and no-ads, network and its notice, snow, the gold-boost tab
//   GameSceneOffline.cpp  the offline earnings offer and the prize-wheel button
//   GameSceneLuckyStar.cpp the lucky star: its arming, flight, touch and prizes
//   GameSceneSetting.cpp  the settings drawer
//   GameScenePrestige.cpp prestige cars on the track, their skill values, the fly-in, the phantoms
// Members that later features fill are declared here with bodies that change nothing.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BigInt.h"
#include "core/NativeCall.h"
#include "core/Rect.h"
#include "engine/Application.h"
#include "engine/LabelFrame.h"
#include "engine/Sprite.h"
#include "game/GiftBox.h"
#include "game/LuckyStar.h"
#include "game/ParkingLayout.h"
#include "game/RunCar.h"
#include "game/StopCar.h"
#include "game/TrackGeometry.h"
#include "screen/Scene.h"
#include "services/GameSceneLink.h"

namespace cm {

class Player;
// ---- portal skill
class Portal;

// A slot sprite of the grid and what stands on it.
class ParkingSlot : public Sprite {
public:
    static constexpr std::string_view kModuleName = "ParkingSlot";
    static Ref<ParkingSlot> create(std::string_view name) { return createAs<ParkingSlot>(name); }
    static host::Handle createNode(std::string_view name) { return Sprite::createNode(name); }
    void init(std::string_view /*name*/) {}

    int m_parkingID = 0;
    bool m_isEmpty = true;
    bool m_isPlusSign = false;
    // A merge or swap on the slot is under way.
    bool m_isSelected = false;
};

// What the level-up dialog hands over on its close for the icons that fly to the counters.
struct LevelUpRewardInfo {
    XY leftPos;
    XY rightPos;
    bool parkingReward = false;
    bool carLimitReward = false;
    std::optional<BigInt> goldReward;
    std::optional<BigInt> diamondReward;
};

// A prestige car that flies onto the track from a screen point.
struct UnlockPrestigeInfo {
    int prestigeCarID = 0;
    XY startPos;
};

class GameScene : public Scene, public TrackGeometry, public ApplicationListener, public GameSceneLink {
public:
    static constexpr std::string_view kModuleName = "GameScene";
    static constexpr const char* kLayout = "GameScene/NodeUI/GameScene";
    static constexpr const char* kBgColor = "#95C6EF";
    static constexpr double kDesignWidth = 540;

    static Ref<GameScene> create() { return SceneNode::create<GameScene>(); }

    // ---- Life
    void init();
    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    void pauseGame() override { m_isPauseGame = true; }
    void resumeGame() override { m_isPauseGame = false; }
    void onEnterBackground() override;
    void onEnterForeground() override;
    void onKeyDown(const std::string& keyCode) override;

    // ---- Entry steps
    void initUI();
    void initLabel();
    // The settings drawer, once per run (GameSceneSetting.cpp).
    void initSettingMenu();
    void initRecycleBin();
    void initTouchEvent() {}
    void initListener();
    // Places the layout's children for the visible width.
    void fitLayout(double visibleWidth);

    // ---- Counters
    void updateLevel();
    void updateExpBar();
    void updateGold();
    void updatePerSecondGold();
    void updateAttrTab();
    // The finish sign of the layout (its box is every car's finish area).
    Ref<Node> finishSign() const;

    // ---- Parking grid (GameSceneParking.cpp)
    int getLevelParkingCount() const;
    void updateParkingCount();
    std::optional<int> hasNewParking() const;
    std::optional<int> hasNewLimitCount() const;
    void resetParking(std::optional<bool> hasNewParking = std::nullopt);
    void createParking(const ParkingSlotInfo& info);
    void showNewParkingFlag();
    void removeVipParking();
    struct LowestCar {
        int carID = 1000;
        std::optional<int> parkingID;
    };
    LowestCar findLowestCarID() const;
    void removeVipLimit();
    // The slot sprite of a parking id, or null.
    Ref<ParkingSlot> parkingSlot(int parkingID) const;

    // ---- Cars on the track (GameSceneRunCars.cpp)
    void initStartRect();
    void setupRunCars();
    void createRunCar(const RunCarInfo& info);
    void addRunCar(const RunCarInfo& info);
    void removeRunCar(int parkingID);
    int getRunCarCount() const;
    int getLevelLimitCount() const;
    void updateLimitCount();
    void checkLimitBuff();
    double getTotalGoldRewardRatio() const;
    void updateCarsSpeed();
    void resetStartArea();
    void createStartArrow(int index);
    void updateStartArrow();
    void showAddRuncarEffect(const RunCarInfo& info);

    // ---- Tutorial state (GameSceneGuide.cpp)
    void updateHandleState(bool state, bool isMoveStopCar = false);
    void initGuide() {}
    void checkGuide() {}
    void checkFlyGuide() {}
    void checkVipGuide() {}
    void checkPrestigeGuide() {}

    // ---- Parked cars (GameSceneStopCars.cpp)
    std::optional<int> getEmptyParkingSpace() const;
    void setupStopCars();
    void createStopCar(const StopCarInfo& info);
    void addStopCar(const StopCarInfo& info);
    void addStopCar(int carID, int parkingID) { addStopCar(StopCarInfo{carID, parkingID, false}); }
    void removeStopCar(int parkingID);
    bool buyCar(int carID, bool isOneKeyBuy = false);
    void showBuyCarAction(int carID, int parkingID);
    void buyCarByDiamond(int carID);
    void mergeCar(int curParkingID, int targetParkingID);
    // The merge's end once the two cars have parted: the new car on the target slot, its report, unlock,
    // experience and tutorial step. The stars and the trail follow it.
    void finishMergeCar(int curParkingID, int targetParkingID, int newCarID);
    void checkUnlock(int carID);
    void showMergeEffect(double x, double y);
    void showGetExpEffect(double percent, double x, double y);
    void changeParkingSpace(int curParkingID, int targetParkingID);
    void showChangeParkingEffect(int carID, int startParkingID, int endParkingID);
    void moveParkingSpace(int curParkingID, int targetParkingID);
    void recycleCar(int parkingID, int carID);
    void showRecycleEffect(const BigInt& gold);
    void showRecycleBin();
    void levelUpStopCar(const StopCarInfo& info);
    // The text of a key in the current language; empty when the table has none.
    static const std::string& textOf(const std::string& key);
    // ---- prestige cars and skills (GameScenePrestige.cpp)
    // Every unlocked prestige car onto the track, at its saved place, but the one left out.
    void setupPrestigeCars(std::optional<int> notCreateCarID = std::nullopt);
    void showUnlockPrestigeCar(const UnlockPrestigeInfo& info);
    // The car's skill takes the row of its skill level; without a row it keeps its values.
    void updateSkillAttr(int carID);
    void removePhantom(const std::string& key);
    // Virtual so that a test scene can watch the phantom skill's splits.
    virtual void createPhantom(const RunCarInfo& info);
    // ---- gift boxes, reward cars, lucky star
    void setUpOldBoxs();
    void setupGiftBoxs();
    void checkRewardCar(bool isOldBox = false);
    // A gift box flies from the screen point to a free slot with the queued reward car.
    void showRewardAction(const XY& pos);
    std::optional<int> getGiftBoxCarID() const;
    void addGiftBox(int carID, int parkingID, const std::string& type, bool isOldBox);
    void createGiftBox(int carID, int parkingID, const std::string& type, bool isOldBox);
    void removeGiftBox(int parkingID);
    void openGiftBox(int parkingID);
    void showOpenBoxEffect(double x, double y);
    // Counts down the lives of the standing boxes and opens those that ran out.
    void updateGiftBoxs(float delta);
    XY getRandomPosition() const;
    // ---- lucky star (GameSceneLuckyStar.cpp)
    void setUpLuckyStar();
    void updateStarPos(float delta);
    void createLuckyStar();
    void showStarParticle();
    void showTouchStarEffect();
    void showHitWallEffect(double x, double y, bool isHitVerticalWall);
    void removeLuckyStar();
    void onCloseStarPop();
    // ---- offers and states
    void updateNoAdState();
    void initRoullte();
    void initSnow();
    void snow();
    void updateVipTab();
    void checkOfflineReward();
    void checkVip();
    // A touch on the VIP tab opens the subscription page (the tab is kept hidden).
    void initVipTab();
    void onSubscribe();
    void onUnsubscribe();
    void updateVipState();
    void removeVip();
    void updateNetworkState();
    void checkShowGoldBuffTab();
    // False when refused: no-ads bought, already requested, or the tutorial not finished.
    bool checkShowBanner();
    void levelUp();
    // The level-up dialog once no car-unlocked dialog is open.
    void openLevelUpDialog();
    void activateRoullte();
    void updateAdsCD(float delta);
    void showConnetNetworkTips();
    void showBanner();
    void hideBanner();
    int getFuncOpenLevel(const std::string& func) const;
    void showLevelUpReward(const LevelUpRewardInfo& info);
    void showIconMoveAction(const std::string& image, XY startPos, XY endPos, double startScale = 1,
                            double endScale = 0.2);
    void onUpdateState(const CallbackParams& params);
    void onNetworkState(const CallbackParams& params);
    void onNoAdsPaySuccess();

    // ---- What the services call on the running scene
    void levelUpCarByAd(int carID, int upLevel, bool notCreateBox = false) override;
    void resetAdsCD(const std::string& pointID, double cd) override;
    void closeDialog(const std::string& name) override { Scene::closeDialog(name); }
    void setLuckyStarIntervalTime(double time) override;
    void rewardGoldEgg() override;
    Ref<Node> showTips(const std::string& text, double delayTime = 0.5, double bgHeightScale = 1.5) override {
        return Scene::showTips(text, delayTime, bgHeightScale);
    }

    // ---- Members
    Player* m_player = nullptr;
    bool m_isVip = false;
    Ref<Node> m_node;
    Ref<Node> m_parkingLayer;
    Ref<Node> m_goldRainLayer;
    Ref<Node> m_carLayer;
    Ref<LabelFrame> m_levelLabel;
    Ref<LabelFrame> m_goldLabel;
    Ref<LabelFrame> m_perGoldLabel;
    Ref<LabelFrame> m_limitLabel;
    Ref<LabelFrame> m_discountLabel;
    Ref<LabelFrame> m_rewardLabel;
    std::optional<double> m_goldRewardRatio;
    bool m_isPauseGame = false;
    bool m_isMergeExp = false;
    // No report yet counts as no network.
    bool m_isNetworkOk = false;
    bool m_firstCheckNetwork = false;
    bool m_hasShowBanner = false;
    bool m_hasBoughtNoAds = false;

    int m_totalCarCount = 0;
    int m_runCarCount = 0;
    int m_limitCount = 0;
    int m_parkingCount = 0;
    int m_phantomCount = 0;
    std::map<int, std::shared_ptr<RunCar>> m_runCars;
    std::map<int, std::shared_ptr<StopCar>> m_stopCars;
    std::map<int, std::shared_ptr<RunCar>> m_prestigeCars;
    std::map<int, Ref<GiftBox>> m_giftBoxs;
    std::map<int, Ref<Sprite>> m_bottomShadows;
    std::map<std::string, std::shared_ptr<RunCar>> m_phantoms;
    std::map<std::string, double> m_adsCD;
    struct HandlingState {
        bool mergeCar = false;
        bool takeOff = false;
    };
    HandlingState m_isHandling;
    std::optional<int> m_showingGuideId;
    bool m_isFlyGuideCDing = false;

    Rect m_startRect;
    bool m_hasFillLimitBuff = false;
    Ref<Node> m_arrowNode;
    std::vector<Ref<Sprite>> m_startArrowList;

    std::vector<Ref<ParkingSlot>> m_parkingList;
    bool m_hasThreeRolParking = false;
    std::optional<int> m_newParkingID;
    // The bin's layout height, where its slide ends.
    std::optional<double> m_recycleBinY;
    // ---- portal skill: the open portal, or null
    Portal* m_portal = nullptr;

    // The lucky star on screen, its velocity (units per second, each +100 or -100) and its trail.
    Ref<LuckyStar> m_luckyStar;
    double m_starSpeedX = 100;
    double m_starSpeedY = 100;
    Ref<Node> m_starParticle;
    // From a touch on a star until its dialog closes.
    bool m_hasOpenStarDialog = false;
    // The delay of the next arming; the remote interval until a dialog sets one.
    std::optional<double> m_starIntervalTime;

private:
    // The cars of one frame's step, kept to spare the allocation.
    std::vector<std::shared_ptr<RunCar>> m_carSnapshot;
};

}  // namespace cm

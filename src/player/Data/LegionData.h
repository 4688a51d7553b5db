#pragma once
// The persisted game record, saved as "LegionData", with every economic rule.
//
// Sections (LegionData.cpp follows the same order):
//   fields and the save text; hooks of the player and the clock
//   currencies; parked cars, cars on the track and gift boxes
//   prices, income, experience and levels
//   boosts, offline earnings and daily counters
//   shop upgrades, prestige cars, VIP, reward cars, tutorial flags, language
//
// Other modules read the fields directly and change them through the
// operations; the few direct writes the game makes are followed by setDirty().

#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/BigInt.h"
#include "core/Value.h"
#include "player/Data/LegionRecords.h"
#include "player/Object.h"

namespace cm {

class LegionData : public Object {
public:
    static constexpr long long kOfflineCap = 7200;
    static constexpr int kSpeedBuffMaxLevel = 8;
    static constexpr int kMaxVideoParkCount = 2;
    // The 17 tutorial flags of a new record, in their order.
    static const std::array<const char*, 17> kGuideFlags;

    LegionData();

    // --- fields (the file "LegionData") ---
    int level = 1;
    int highestCarID = 1;
    BigInt gold{200LL};
    BigInt diamond{};
    int exp = 0;
    std::string languageKey;
    int enterGameCount = 0;
    bool activeClickAdButton = false;
    bool hasEvaluated = false;
    HasShowEvaluate hasShowEvaluate;
    std::map<int, RunCarData> runCars;
    std::map<int, StopCarData> stopCars;
    std::map<int, int> purchaseTimes;
    std::map<int, PrestigeCarData> prestigeCars;
    int prestigeTime = 0;
    std::map<int, int> prestigeUpgradeTimes;
    SpeedBuffData speedBuff;
    GoldBuffData goldBuff;
    std::map<int, GiftBoxData> giftBoxs;
    long long offlineTime = 0;
    std::map<int, TrackEquipData> trackEquips;
    std::map<int, DiscountCardData> discountCards;
    int clickFreeDiamondTime = 0;
    bool isVip = false;
    int buyVipTime = 0;
    std::set<int> discountCardList;
    std::map<int, RewardCarData> rewardCar;
    NativeAdCounter offlineNative;
    NativeAdCounter levelUpNative;
    std::map<std::string, bool> guide;
    GuideCountData guideCount;
    int levelUpTime = 0;
    bool hasTriggerNewbieGuide = false;
    int roullteLimit = 0;
    bool hasFirstLoadOneKeyFbAd = false;
    int videoParkCount = 0;
    std::optional<long long> lastTime;
    // Loaded keys the record does not know, written back unchanged (the saved
    // records inside keep theirs in `m_unknown`).
    TablePtr m_extra = Table::make();

    // --- the save text ---
    // Each field is taken only when its loaded value has the field's type.
    void merge(const Value& data) override;
    Value toValue() const;

    // --- hooks ---
    void init() override;
    void onLoadFinish();
    void onTimeTick();
    void onLogin();
    void onNewDay();
    void onNewWeek() {}
    void onLocalSecondTick() {}

    // --- currencies ---
    void addGold(const BigInt& amount, const std::string& reason = {});
    void addDiamond(const BigInt& amount, const std::string& reason = {});
    // Takes at most the balance: a balance never goes below 0.
    void costGold(const BigInt& amount, const std::string& reason = {});
    void costDiamond(const BigInt& amount, const std::string& reason = {});
    bool hasGold(const BigInt& amount) const;
    bool hasDiamond(const BigInt& amount) const;

    // --- parked cars, cars on the track, gift boxes ---
    bool addStopCar(int carID, int parkingID);
    void updateStopCar(int carID, int parkingID);
    void costStopCar(int parkingID);
    bool addRunCar(int carID, int parkingID, std::optional<double> x = {}, std::optional<double> y = {});
    bool costRunCar(int parkingID);
    // Only for a slot with a car on the track.
    void updateRunCarPos(int parkingID, double x, double y);
    bool addGiftBox(int carID, int parkingID, const std::string& type = "normal");
    void costGiftBox(int parkingID);
    void setEvaluated();

    // --- prices, income, experience, levels ---
    // Unknown car ids cost and earn 0.
    BigInt getCarPrice(int carID) const;
    std::optional<BigInt> getCarDiamondPrice(int carID) const;
    BigInt getPrestigeCarPrice(int carID) const;
    BigInt getCarRecyclePrice(int carID) const;
    void setPurchaseTimes(int carID);
    // False with "GoldLack", or false alone when the slot is taken or the car unknown.
    OpResult buyStopCar(int carID, int parkingID);
    // False with "DiamondLack", or false alone when the slot is taken or the car has no diamond price.
    OpResult buyStopCarByDiamond(int carID, int parkingID);
    BigInt getFinishLapGold(int carID) const;
    BigInt getPerSecondGold() const;
    BigInt getTopTenCarPerSecondGold() const;
    BigInt getGoldByTouchPig() const;
    BigInt getRoullteGold(double ratio = 1) const;
    int getRoullteCarID() const;
    int getLevelExp() const;
    void addExp(int deltaExp);
    void levelUp();
    void setHighestCarID(int carID);

    // --- boosts ---
    void setSpeedBuff(double duration);
    void setSpeedBuffShowVideoTime();
    void updateSpeedBuff(double deltaTime);
    void addGoldBuffDuration();
    void setGoldBuffShowVideoTime();
    void updateGoldBuff();
    void checkGolfBuff();
    void resetGoldBuff();

    // --- offline earnings ---
    void checkOfflineTime();
    // The gold earned while away, or nothing when the time did not pass the threshold.
    std::optional<BigInt> getOfflineReward();
    // The threshold of the running program: 61 at start, then 15 or 60.
    static long long offlineInterval();
    // A new program start (tests).
    static void resetOfflineInterval();

    // --- daily and persistent counters ---
    void resetFreeDiamondTime();
    void rewardFreeDiamond();
    void setRoullteLimit();
    void addAdShowCount(const std::string& pointID, double time);
    void setNativeAdData(const std::string& pointID, double time);
    void setGuideCount(std::optional<int> id);
    void addVideoParkCount();
    void setActiveClickAdButton(bool value);

    // --- shop upgrades ---
    bool levelUpTrackEquip(int key);
    // 0 for a key outside the shop's list.
    int getTrackEquipLevelUpPrice(int key) const;
    bool levelUpDiscountCard(int key);
    // Counted whole when charged; 0 for a key outside the shop's list.
    double getDiscountCardLevelUpPrice(int key) const;
    double getTotalDiscount() const;
    void addCarDiscount(int carID);
    void costCarDiscount(int carID);

    // --- prestige cars ---
    // An unlocked car keeps its level and skill level.
    void addPrestigeCar(int carID);
    // Nothing for a car that is not a prestige car; false with "GoldLack"; false
    // alone for a prestige car that is not unlocked.
    std::optional<OpResult> levelUpPrestigeCar(int carID, int upLevel = 1);
    void setPrestigeUpgradeTimes(int carID);
    void updatePrestigeCarPos(int carID, double x, double y);
    void resetData(int carID);

    // --- VIP, reward cars, tutorial, language ---
    void setVip(bool vip);
    void addRewardCar(int carID, const std::string& type, bool notCreateBox = false);
    void costRewardCar(int carID, const std::string& type);
    void setGuide(const std::string& key);
    void setLanguageKey(const std::string& lanKey);

private:
    void addCurrency(BigInt& balance, const char* key, const BigInt& amount, const std::string& reason);
    void costCurrency(BigInt& balance, const char* key, const BigInt& amount, const std::string& reason);
    // Lap gold times (1 / lapTime), truncated; 0 for an unknown car.
    BigInt perSecondGold(int carID) const;
    // Per-second income, or the ten highest parked cars' when that is 0.
    BigInt incomeOrFallback() const;
    void applyLanguage();
    // Only for a car that has an entry.
    template <class Map>
    void storePosition(Map& cars, int id, double x, double y);
};

}  // namespace cm

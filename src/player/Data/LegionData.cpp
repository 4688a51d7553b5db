/*
 * Keeps one player's saved progress and the rules that change it: currencies, parked and running
 * cars, gift boxes, boosts, offline earnings, shop upgrades and prestige. merge reads a saved
 * table into the fields and toValue builds such a table again, both driven by the same field lists
 * so that a save survives a round trip. Prices and income are not stored but worked out on demand
 * from the metadata tables and the purchase counters. Methods that change state mark the object
 * dirty, and many also post an event. The offline threshold alone lives outside the object, shared
 * by the whole process.
 */
#include "player/Data/LegionData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <fmt/format.h>

#include "core/BridgeNames.h"
#include "core/Log.h"
#include "core/NativeCall.h"
#include "core/Setting.h"
#include "player/Metadata/ArgsMeta.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Metadata/Metadata.h"
#include "player/Metadata/PrestigeCarLevelMeta.h"
#include "player/Metadata/ShopMeta.h"
#include "player/Metadata/StageAttrMeta.h"
#include "player/Player.h"
#include "player/PlayerEnv.h"

namespace cm {

namespace {

// The offline threshold belongs to the running program, not to the file.
long long g_offlineInterval = 61;

// These two ids select the counter in setNativeAdData; addAdShowCount accepts the offline one
// only.
const char* const kOfflinePoint = "offlineReward_dialog";
const char* const kLevelUpPoint = "levelUp_dialog";

using field::Def;

// One list drives loading, saving and the known-key test, so a new plain field needs an entry here
// and nowhere else in this file. The array size must grow with it: a size larger than the list
// would leave entries with a null name.
const std::array<Def<LegionData>, 20> kScalars{{
    {"level", &LegionData::level},
    {"highestCarID", &LegionData::highestCarID},
    {"gold", &LegionData::gold},
    {"diamond", &LegionData::diamond},
    {"exp", &LegionData::exp},
    {"languageKey", &LegionData::languageKey},
    {"enterGameCount", &LegionData::enterGameCount},
    {"activeClickAdButton", &LegionData::activeClickAdButton},
    {"hasEvaluated", &LegionData::hasEvaluated},
    {"prestigeTime", &LegionData::prestigeTime},
    {"offlineTime", &LegionData::offlineTime},
    {"clickFreeDiamondTime", &LegionData::clickFreeDiamondTime},
    {"isVip", &LegionData::isVip},
    {"buyVipTime", &LegionData::buyVipTime},
    {"levelUpTime", &LegionData::levelUpTime},
    {"hasTriggerNewbieGuide", &LegionData::hasTriggerNewbieGuide},
    {"roullteLimit", &LegionData::roullteLimit},
    {"hasFirstLoadOneKeyFbAd", &LegionData::hasFirstLoadOneKeyFbAd},
    {"videoParkCount", &LegionData::videoParkCount},
    {"lastTime", &LegionData::lastTime},
}};

// Fields kept outside the scalar list, for telling known keys from unknown ones.
const std::array<const char*, 17> kCompound{"hasShowEvaluate", "runCars",       "stopCars",
                                            "purchaseTimes",   "prestigeCars",  "prestigeUpgradeTimes",
                                            "speedBuff",       "goldBuff",      "giftBoxs",
                                            "trackEquips",     "discountCards", "discountCardList",
                                            "rewardCar",       "offlineNative", "levelUpNative",
                                            "guide",           "guideCount"};

// A value that is not a table leaves out untouched, which is why merge can call this for a missing
// key and keep the current record.
template <class R, class Defs>
bool readRecord(const Value& v, R& out, const Defs& defs) {
    if (!v.isTable()) {
        return false;
    }
    field::readFields(v, out, defs);
    return true;
}

// Builds a new map rather than adding to an old one, so assigning the result replaces whatever the
// field held before.
template <class R, class Defs>
std::map<int, R> readRecords(const Value& v, const Defs& defs) {
    return field::readMap<R>(v,
                             [&](int, const Value& entry, R& out) { return readRecord(entry, out, defs); });
}

template <class R, class Defs>
Value writeRecords(const std::map<int, R>& map, const Defs& defs) {
    return field::writeMap(map, [&](const R& r) { return field::writeRecord(r, defs); });
}

std::map<int, int> readCounts(const Value& v) {
    return field::readMap<int>(v, [](int, const Value& entry, int& out) { return field::read(entry, out); });
}

Value writeCounts(const std::map<int, int>& map) {
    return field::writeMap(map, [](int n) { return Value(n); });
}

// merge hands this test to keepUnknown. A compound field missing from kCompound would count as
// unknown and be carried in m_extra beside its real field.
bool isKnownKey(const std::string& key) {
    return field::names(kScalars, key) ||
           std::find_if(kCompound.begin(), kCompound.end(), [&](const char* k) { return key == k; }) !=
               kCompound.end();
}

// Gives null for an id without a row, and callers rely on that to refuse the car or return zero.
const CarListMeta::Row* carRow(int carID) {
    return CarListMeta::get().find(carID);
}

// Loaded entries whose car id names no car kind (absent ids read as 0) are left out.
template <class Map, class CarIdOf>
void dropUnknownCars(Map& entries, CarIdOf&& carIdOf) {
    // carIdOf picks the id from the entry's value or from its key, since some maps are keyed by
    // parking slot and others by car id.
    std::erase_if(entries, [&](const auto& entry) { return carRow(carIdOf(entry)) == nullptr; });
}

// May be null, so each use tests the pointer before logging.
PlayerAnalytics* analytics() {
    return PlayerEnv::current().analytics;
}

// Whole seconds of a time that comes from a file, a table or a remote parameter.
long long wholeSeconds(double seconds) {
    // Converting a double that does not fit into long long is undefined, so the value is clamped
    // first. For example 90.7 gives 90 and 1e20 gives 1e15, while NaN and infinity give 0.
    constexpr double kMost = 1e15;
    return std::isfinite(seconds) ? static_cast<long long>(std::clamp(seconds, -kMost, kMost)) : 0;
}

double sdkNumber(const char* block, const char* name, double fallback) {
    return g_setting().sdkValue(block, name).numberOr(fallback);
}

}  // namespace

// The constructor sets each of these flags to false, so a fresh player's guide table already lists
// them. Keys outside this list can still enter through merge or setGuide.
const std::array<const char*, 17> LegionData::kGuideFlags{
    "newbieGuide",    "buyCar",    "mergeCar1", "unlockCar", "levelUp",   "takeOff1",
    "showFinishTips", "speedBuff", "openBox",   "mergeCar2", "takeOff2",  "takeOff",
    "mergeCar",       "vip",       "prestige1", "prestige2", "golddenPig"};

LegionData::LegionData() : Object("legion") {
    languageKey = g_setting().language.empty() ? "zh" : g_setting().language;
    for (const char* flag : kGuideFlags) {
        guide[flag] = false;
    }
}

// ---------------------------------------------------------------- the save text

void LegionData::merge(const Value& data) {
    // Anything but a table leaves the object as it was, including the defaults set by the
    // constructor.
    if (!data.isTable()) {
        return;
    }
    const Table& t = *data.asTable();
    field::readFields(data, *this, kScalars);
    // Levels and car ids count from 1, the start count from 0.
    level = std::max(level, 1);
    // Prices in diamonds and the roulette car are derived from this id by subtraction, so it must
    // start at 1 or above.
    highestCarID = std::max(highestCarID, 1);
    // With the floor at 0, the increment in init gives at least 1, and exactly 1 marks the first
    // start.
    enterGameCount = std::max(enterGameCount, 0);
    // The single records are read in place, so a record missing from the save keeps its current
    // values. The maps below are replaced as a whole instead, but only when their key is present.
    readRecord(t.get("hasShowEvaluate"), hasShowEvaluate, records::kHasShowEvaluate);
    readRecord(t.get("speedBuff"), speedBuff, records::kSpeedBuff);
    readRecord(t.get("goldBuff"), goldBuff, records::kGoldBuff);
    readRecord(t.get("offlineNative"), offlineNative, records::kNativeAdCounter);
    readRecord(t.get("levelUpNative"), levelUpNative, records::kNativeAdCounter);
    readRecord(t.get("guideCount"), guideCount, records::kGuideCount);
    const auto carOfEntry = [](const auto& entry) { return entry.second.carID; };
    const auto carOfKey = [](const auto& entry) { return entry.first; };
    if (t.has("stopCars")) {
        stopCars = readRecords<StopCarData>(t.get("stopCars"), records::kStopCar);
        dropUnknownCars(stopCars, carOfEntry);
        for (auto& [id, car] : stopCars) {
            // The map key is the authority for the slot. Copying it into the record keeps the two
            // equal even if the saved record says otherwise.
            car.parkingID = id;
        }
    }
    if (t.has("runCars")) {
        runCars = readRecords<RunCarData>(t.get("runCars"), records::kRunCar);
        dropUnknownCars(runCars, carOfEntry);
        for (auto& [id, car] : runCars) {
            car.parkingID = id;
        }
    }
    if (t.has("giftBoxs")) {
        giftBoxs = readRecords<GiftBoxData>(t.get("giftBoxs"), records::kGiftBox);
        dropUnknownCars(giftBoxs, carOfEntry);
    }
    if (t.has("prestigeCars")) {
        prestigeCars = readRecords<PrestigeCarData>(t.get("prestigeCars"), records::kPrestigeCar);
        dropUnknownCars(prestigeCars, carOfKey);
        for (auto& [id, car] : prestigeCars) {
            // As with the slots above, the key overrules the id stored inside the record.
            car.carID = id;
        }
    }
    if (t.has("rewardCar")) {
        rewardCar = readRecords<RewardCarData>(t.get("rewardCar"), records::kRewardCar);
        dropUnknownCars(rewardCar, carOfKey);
        // A count is absent when there is none.
        for (auto& [id, entry] : rewardCar) {
            for (std::optional<int>* count : {&entry.egg, &entry.box}) {
                if (count->has_value() && **count <= 0) {
                    // costRewardCar drops an entry once both counts are absent, so a stored 0
                    // would make an empty count look like one that is still held.
                    count->reset();
                }
            }
        }
    }
    if (t.has("trackEquips")) {
        trackEquips = readRecords<TrackEquipData>(t.get("trackEquips"), records::kTrackEquip);
    }
    if (t.has("discountCards")) {
        discountCards = readRecords<DiscountCardData>(t.get("discountCards"), records::kDiscountCard);
    }
    if (t.has("purchaseTimes")) {
        purchaseTimes = readCounts(t.get("purchaseTimes"));
    }
    if (t.has("prestigeUpgradeTimes")) {
        prestigeUpgradeTimes = readCounts(t.get("prestigeUpgradeTimes"));
    }
    // The set is saved as a table from car id to true. Keys that are not whole numbers and entries
    // with a false value are passed over, so {5: true, 6: false} loads as just 5.
    if (const Value& list = t.get("discountCardList"); list.isTable()) {
        discountCardList.clear();
        for (const auto& [key, value] : list.asTable()->entries()) {
            std::optional<int> id = key.isNumber() ? field::whole<int>(key.toValue()) : std::nullopt;
            if (id && value.truthy()) {
                discountCardList.insert(*id);
            }
        }
    }
    if (const Value& flags = t.get("guide"); flags.isTable()) {
        for (const auto& [key, value] : flags.asTable()->entries()) {
            // Flags are laid over the current ones instead of replacing them, so a flag the save
            // does not mention keeps its default of false.
            if (key.isText() && value.isBool()) {
                guide[key.text()] = value.asBool();
            }
        }
    }
    // Keys this code does not recognise are set aside in m_extra, and toValue writes them back, so
    // saving does not lose them.
    field::keepUnknown(data, *m_extra, isKnownKey);
}

// Every field written here must have its counterpart in merge and its key in kScalars or
// kCompound, or it will not come back properly on the next load.
Value LegionData::toValue() const {
    TablePtr t = Table::make();
    field::writeFields(*t, *this, kScalars);
    t->set("hasShowEvaluate", field::writeRecord(hasShowEvaluate, records::kHasShowEvaluate));
    t->set("runCars", writeRecords(runCars, records::kRunCar));
    t->set("stopCars", writeRecords(stopCars, records::kStopCar));
    t->set("purchaseTimes", writeCounts(purchaseTimes));
    t->set("prestigeCars", writeRecords(prestigeCars, records::kPrestigeCar));
    t->set("prestigeUpgradeTimes", writeCounts(prestigeUpgradeTimes));
    t->set("speedBuff", field::writeRecord(speedBuff, records::kSpeedBuff));
    t->set("goldBuff", field::writeRecord(goldBuff, records::kGoldBuff));
    t->set("giftBoxs", writeRecords(giftBoxs, records::kGiftBox));
    t->set("trackEquips", writeRecords(trackEquips, records::kTrackEquip));
    t->set("discountCards", writeRecords(discountCards, records::kDiscountCard));
    TablePtr list = Table::make();
    for (int id : discountCardList) {
        // Uses the ids as keys with true as the value, the shape that merge expects for this set.
        list->set(Key(id), true);
    }
    t->set("discountCardList", Value(list));
    t->set("rewardCar", writeRecords(rewardCar, records::kRewardCar));
    t->set("offlineNative", field::writeRecord(offlineNative, records::kNativeAdCounter));
    t->set("levelUpNative", field::writeRecord(levelUpNative, records::kNativeAdCounter));
    TablePtr flags = Table::make();
    for (const auto& [key, value] : guide) {
        flags->set(Key(key), value);
    }
    t->set("guide", Value(flags));
    t->set("guideCount", field::writeRecord(guideCount, records::kGuideCount));
    field::writeExtra(*t, *m_extra);
    return Value(t);
}

// Shared by running cars, keyed by slot, and prestige cars, keyed by car id. An id that is not in
// the map is ignored and does not mark the object dirty.
template <class Map>
void LegionData::storePosition(Map& cars, int id, double x, double y) {
    auto car = cars.find(id);
    if (car == cars.end()) {
        return;
    }
    car->second.x = x;
    car->second.y = y;
    setDirty();
}

// ---------------------------------------------------------------- hooks

void LegionData::init() {
    // The counter stops at the largest int, because signed overflow is undefined.
    if (enterGameCount < std::numeric_limits<int>::max()) {
        enterGameCount += 1;
    }
    // On the very first start the offline threshold drops from 61 to 15 seconds, so a new player
    // gets an offline reward after a shorter absence.
    if (enterGameCount == 1) {
        g_offlineInterval = 15;
    }
    applyLanguage();
    // Passing the key through its setter also marks the object dirty and posts the language event,
    // which applyLanguage alone does not do.
    setLanguageKey(languageKey);
    // A balance saved below zero by an older build counts as empty.
    gold = std::max(gold, BigInt());
    diamond = std::max(diamond, BigInt());
    setDirty();
}

// Settles the gold boost against the current clock once the saved endTime and duration are in
// place.
void LegionData::onLoadFinish() {
    checkGolfBuff();
}

// updateGoldBuff takes 1 off the duration per call, so the boost lasts as long as intended only if
// this hook runs once a second. The speed boost is not advanced here; updateSpeedBuff needs the
// elapsed time from its caller.
void LegionData::onTimeTick() {
    checkOfflineTime();
    updateGoldBuff();
}

void LegionData::onLogin() {
    checkOfflineTime();
}

void LegionData::onNewDay() {
    // The time may not be known yet; in that case lastTime keeps its earlier value while the daily
    // counters are still cleared.
    if (player().m_time) {
        lastTime = *player().m_time;
    }
    resetFreeDiamondTime();
    offlineNative = {};
    levelUpNative = {};
    roullteLimit = 0;
    addEvent("updateRoullteLimit");
    setDirty(true);
}

// ---------------------------------------------------------------- currencies

void LegionData::addCurrency(BigInt& balance, const char* key, const BigInt& amount,
                             const std::string& reason) {
    // Zero and negative amounts are ignored without an event, so this cannot be used to take money
    // away.
    if (amount <= BigInt()) {
        return;
    }
    // The copy is needed because the stacked event reports the balance both before and after the
    // change.
    const BigInt old = balance;
    balance = old + amount;
    setDirty();
    addEvent(std::string("legion_") + key);
    addStackEvent(std::string("s_legion_") + key, {old, balance, reason});
}

void LegionData::costCurrency(BigInt& balance, const char* key, const BigInt& amount,
                              const std::string& reason) {
    if (amount <= BigInt()) {
        return;
    }
    const BigInt old = balance;
    // The balance stops at zero: a cost of 50 against 30 leaves 0. Nothing is refused here, so
    // callers must test hasGold or hasDiamond first if the player has to afford the full amount.
    balance = std::max(old - amount, BigInt());
    setDirty();
    addEvent(std::string("legion_") + key);
    addStackEvent(std::string("s_legion_") + key, {old, balance, reason});
}

void LegionData::addGold(const BigInt& amount, const std::string& reason) {
    addCurrency(gold, "gold", amount, reason);
}

void LegionData::addDiamond(const BigInt& amount, const std::string& reason) {
    addCurrency(diamond, "diamond", amount, reason);
}

void LegionData::costGold(const BigInt& amount, const std::string& reason) {
    costCurrency(gold, "gold", amount, reason);
}

void LegionData::costDiamond(const BigInt& amount, const std::string& reason) {
    costCurrency(diamond, "diamond", amount, reason);
}

namespace {

bool canPay(const BigInt& balance, const BigInt& amount) {
    // A price of zero can be paid even with an empty balance, while a negative price is refused.
    // With a balance of 100, amounts of 0 and 100 pass but 101 and -5 do not.
    if (amount.isZero()) {
        return true;
    }
    return balance > BigInt() && amount >= BigInt() && balance >= amount;
}

}  // namespace

bool LegionData::hasGold(const BigInt& amount) const {
    return canPay(gold, amount);
}

bool LegionData::hasDiamond(const BigInt& amount) const {
    return canPay(diamond, amount);
}

// ---------------------------------------------------------------- parked cars, track, gift boxes

bool LegionData::addStopCar(int carID, int parkingID) {
    // Parked cars and gift boxes share the same slots, so a slot taken by either one is refused.
    if (stopCars.count(parkingID) != 0 || giftBoxs.count(parkingID) != 0) {
        return false;
    }
    stopCars[parkingID] = StopCarData{carID, parkingID, false};
    setDirty();
    return true;
}

void LegionData::updateStopCar(int carID, int parkingID) {
    // Overwrites the slot whatever it held, and takes isRunning from runCars so the flag still
    // agrees with the track.
    stopCars[parkingID] = StopCarData{carID, parkingID, runCars.count(parkingID) != 0};
    setDirty();
}

void LegionData::costStopCar(int parkingID) {
    // The car leaves the track first, since a running car must have a parked entry under the same
    // slot.
    if (runCars.count(parkingID) != 0) {
        costRunCar(parkingID);
    }
    stopCars.erase(parkingID);
    setDirty();
}

bool LegionData::addRunCar(int carID, int parkingID, std::optional<double> x, std::optional<double> y) {
    // Only a parked car can run. The entry in runCars and the isRunning flag on the parked car say
    // the same thing twice and must change together, here and in costRunCar.
    auto parked = stopCars.find(parkingID);
    if (parked == stopCars.end()) {
        return false;
    }
    runCars[parkingID] = RunCarData{carID, parkingID, x, y};
    parked->second.isRunning = true;
    setDirty();
    return true;
}

bool LegionData::costRunCar(int parkingID) {
    if (runCars.count(parkingID) == 0) {
        return false;
    }
    // The flag is cleared only if the slot still has a parked car; a run entry without one is
    // removed all the same.
    if (auto parked = stopCars.find(parkingID); parked != stopCars.end()) {
        parked->second.isRunning = false;
    }
    runCars.erase(parkingID);
    setDirty();
    return true;
}

void LegionData::updateRunCarPos(int parkingID, double x, double y) {
    storePosition(runCars, parkingID, x, y);
}

bool LegionData::addGiftBox(int carID, int parkingID, const std::string& type) {
    if (stopCars.count(parkingID) != 0 || giftBoxs.count(parkingID) != 0) {
        return false;
    }
    // An empty type is stored as "normal", so a box added here has a type that is not empty.
    giftBoxs[parkingID] = GiftBoxData{carID, type.empty() ? "normal" : type};
    setDirty();
    return true;
}

void LegionData::costGiftBox(int parkingID) {
    // Erasing a slot that has no box does nothing, so the caller need not check first.
    giftBoxs.erase(parkingID);
    setDirty();
}

void LegionData::setEvaluated() {
    hasEvaluated = true;
    setDirty();
}

// ---------------------------------------------------------------- prices, income, levels

BigInt LegionData::getCarPrice(int carID) const {
    // The price grows with each car of this kind already bought: base * ratio^count * (1 -
    // discount). With a base of 100, a ratio of 1.1, two bought and 10% off, that is 100 * 1.21 *
    // 0.9 = 108.9, before any rounding by BigInt.
    const CarListMeta::Row* row = carRow(carID);
    if (carID == 0 || row == nullptr) {
        return BigInt();
    }
    auto n = purchaseTimes.find(carID);
    double discount = getTotalDiscount();
    if (discountCardList.count(carID) != 0) {
        // A car on the discount list gets another 10 points off on top of the general discount,
        // until buyStopCar uses the card up.
        discount += 0.1;
    }
    return BigInt(row->price) * std::pow(row->priceRatio, n == purchaseTimes.end() ? 0 : n->second) *
           (1 - discount);
}

std::optional<BigInt> LegionData::getCarDiamondPrice(int carID) const {
    std::optional<int> price;
    // Only the kinds two and three below the highest car can have a diamond price. With
    // highestCarID at 10, cars 7 and 8 qualify and the rest give no value.
    if (carID == highestCarID - 3) {
        price = ShopMeta::get().carDiamondPrice(1);
    } else if (carID == highestCarID - 2) {
        price = ShopMeta::get().carDiamondPrice(2);
    }
    return price ? std::optional<BigInt>(BigInt(*price)) : std::nullopt;
}

BigInt LegionData::getPrestigeCarPrice(int carID) const {
    const CarListMeta::Row* row = carRow(carID);
    if (row == nullptr) {
        return BigInt();
    }
    // Grows with the number of upgrades bought, not with the car's level, so an upgrade of several
    // levels raises the next price by a single step.
    auto n = prestigeUpgradeTimes.find(carID);
    return BigInt(row->price) * std::pow(row->priceRatio, n == prestigeUpgradeTimes.end() ? 0 : n->second) *
           (1 - getTotalDiscount());
}

BigInt LegionData::getCarRecyclePrice(int carID) const {
    const CarListMeta::Row* row = carRow(carID);
    if (row == nullptr) {
        return BigInt();
    }
    auto n = purchaseTimes.find(carID);
    // Follows the purchase count like getCarPrice but leaves the discounts out, so cards and VIP
    // change what a car costs and not what it returns.
    return BigInt(row->price) * std::pow(row->priceRatio, n == purchaseTimes.end() ? 0 : n->second) *
           ArgsMeta::get().recycleRatio;
}

void LegionData::setPurchaseTimes(int carID) {
    // A kind not bought before starts from 0, as the map creates the entry. Each call multiplies
    // the next gold price by the row's priceRatio.
    purchaseTimes[carID] += 1;
    setDirty();
}

OpResult LegionData::buyStopCar(int carID, int parkingID) {
    if (carRow(carID) == nullptr) {
        return OpResult::refused();
    }
    // The price is fixed before anything changes, because raising the purchase count and spending
    // the discount card both alter what getCarPrice returns.
    const BigInt price = getCarPrice(carID);
    if (!hasGold(price)) {
        return OpResult::refused("GoldLack");
    }
    // Taking the slot comes before the charge, so an occupied slot ends the purchase with no gold
    // spent and no count raised.
    if (!addStopCar(carID, parkingID)) {
        return OpResult::refused();
    }
    setPurchaseTimes(carID);
    // One purchase uses up the car's discount card. The price above already includes it.
    if (discountCardList.count(carID) != 0) {
        costCarDiscount(carID);
    }
    costGold(price, "buyCar");
    NativeCall::call(bridge::kFinishTask, {"buyPlane"});
    addEvent("legion_buyStopCar");
    return OpResult::done();
}

OpResult LegionData::buyStopCarByDiamond(int carID, int parkingID) {
    const std::optional<BigInt> price = getCarDiamondPrice(carID);
    if (!price || carRow(carID) == nullptr) {
        return OpResult::refused();
    }
    if (!hasDiamond(*price)) {
        return OpResult::refused("DiamondLack");
    }
    if (!addStopCar(carID, parkingID)) {
        return OpResult::refused();
    }
    // Unlike a gold purchase, this leaves purchaseTimes and the discount card alone, so the gold
    // price of the car stays the same.
    costDiamond(*price, "buyCar");
    NativeCall::call(bridge::kFinishTask, {"buyPlane"});
    return OpResult::done();
}

BigInt LegionData::getFinishLapGold(int carID) const {
    const CarListMeta::Row* row = carRow(carID);
    if (row == nullptr) {
        return BigInt();
    }
    if (row->type == CarListMeta::kPrestige) {
        auto car = prestigeCars.find(carID);
        // A prestige car the player does not own is valued as level 1. Since the power is level -
        // 1, level 1 earns the plain lapGold, and level 3 with a ratio of 1.5 earns 2.25 times as
        // much.
        const int carLevel = car == prestigeCars.end() ? 1 : car->second.level;
        return BigInt(row->lapGold) * std::pow(row->goldRatio, carLevel - 1);
    }
    return BigInt(row->lapGold);
}

BigInt LegionData::perSecondGold(int carID) const {
    const CarListMeta::Row* row = carRow(carID);
    // Written as a negated test so that NaN is turned away together with zero and negative lap
    // times, which would spoil the division below.
    if (row == nullptr || !(row->lapTime > 0)) {
        return BigInt();
    }
    return getFinishLapGold(carID) * (1.0 / row->lapTime);
}

BigInt LegionData::getPerSecondGold() const {
    BigInt sum;
    for (const auto& [parkingID, car] : runCars) {
        sum = sum + perSecondGold(car.carID);
    }
    // Prestige cars earn as soon as they are owned, whereas normal cars count only while they run.
    for (const auto& [carID, car] : prestigeCars) {
        sum = sum + perSecondGold(carID);
    }
    return sum;
}

BigInt LegionData::getTopTenCarPerSecondGold() const {
    std::vector<int> ids;
    ids.reserve(stopCars.size());
    for (const auto& [parkingID, car] : stopCars) {
        ids.push_back(car.carID);
    }
    // Sorting by id from high to low takes the ten highest car ids, not the ten best earners.
    // Several cars of one kind each count, and fewer than ten cars are simply all added.
    std::sort(ids.begin(), ids.end(), std::greater<>());
    BigInt sum;
    for (size_t i = 0; i < ids.size() && i < 10; ++i) {
        sum = sum + perSecondGold(ids[i]);
    }
    return sum;
}

BigInt LegionData::incomeOrFallback() const {
    BigInt income = getPerSecondGold();
    // With nothing earning, the parked cars give the estimate instead, so offline, pig and
    // roulette rewards are not zero just because no car is on the track.
    return income.isZero() ? getTopTenCarPerSecondGold() : income;
}

BigInt LegionData::getGoldByTouchPig() const {
    // The reward grows by 21% per level: at level 3 the factor is 1.21^3, about 1.77, on top of
    // the random multiplier.
    return incomeOrFallback() * BigInt(PlayerEnv::current().random(1, 10)) * std::pow(1.21, level);
}

BigInt LegionData::getRoullteGold(double ratio) const {
    return incomeOrFallback() * std::pow(1.21, level) * ratio;
}

int LegionData::getRoullteCarID() const {
    // One below the best car reached, but never below 1: a highest id of 5 gives 4, and 1 gives 1.
    return highestCarID - 1 <= 0 ? 1 : highestCarID - 1;
}

int LegionData::getLevelExp() const {
    // A value in the stage table wins; the formula below fills in for levels with no row or no exp
    // in it.
    if (const StageAttrMeta::Row* row = StageAttrMeta::get().find(level); row != nullptr && row->exp) {
        return *row->exp;
    }
    const double l = level;
    // At level 3 this is 4.5 + 6 + 2 = 12.5, rounded up to 13. Working in double keeps the square
    // from overflowing an int at high levels, and the result is capped before it is converted
    // back.
    const double need = std::ceil(0.5 * l * l + 2 * l + 2);
    return need >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                        : static_cast<int>(need);
}

void LegionData::addExp(int deltaExp) {
    // Added in a wider type and then clamped, so a large gain cannot overflow the int.
    const long long sum = static_cast<long long>(exp) + deltaExp;
    exp = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // At most one level is gained per call, and levelUp sets exp to 0, so any surplus is lost. If
    // 13 is needed and the player has 10, a gain of 20 leads to the next level with exp 0.
    if (exp >= getLevelExp()) {
        levelUp();
    }
    setDirty();
    addEvent("legion_updateExp");
}

void LegionData::levelUp() {
    if (level < std::numeric_limits<int>::max()) {
        level += 1;
    }
    exp = 0;
    levelUpTime += 1;
    setDirty();
    addEvent("legion_levelUp");
    // Logged after the increment, so the event carries the level just reached.
    if (PlayerAnalytics* sink = analytics()) {
        sink->logStageEvent(level, prestigeTime, highestCarID);
    }
}

void LegionData::setHighestCarID(int carID) {
    // The highest car only moves up through this method; resetData puts it back to 1 by writing
    // the field directly.
    if (carID <= highestCarID) {
        return;
    }
    highestCarID = carID;
    setDirty();
    addEvent("legioin_updateHighestCarID");
}

// ---------------------------------------------------------------- boosts

void LegionData::setSpeedBuff(double duration) {
    // Each call adds time and also raises the boost by one step. The multiplier changes at steps
    // 1, 2, 5 and 8, to 2, 3, 4 and 5, and keeps its value in between: steps 3 and 4 still give 3.
    speedBuff.duration += duration;
    const int step = speedBuff.level + 1;
    switch (step) {
        case 1:
            speedBuff.multiply = 2;
            break;
        case 2:
            speedBuff.multiply = 3;
            break;
        case 5:
            speedBuff.multiply = 4;
            break;
        case 8:
            speedBuff.multiply = 5;
            break;
        default:
            break;
    }
    speedBuff.level = std::min(step, kSpeedBuffMaxLevel);
    setDirty();
    addEvent("legion_updateSpeedBuff");
}

void LegionData::setSpeedBuffShowVideoTime() {
    speedBuff.showVideoTime += 1;
    setDirty();
}

void LegionData::updateSpeedBuff(double deltaTime) {
    // The boost ends in two stages: one call takes the duration to zero or below, and the next one
    // finds level still above 0 and clears the record. A level of 0 means there is nothing to end.
    if (speedBuff.duration > 0) {
        speedBuff.duration -= deltaTime;
        setDirty();
    } else if (speedBuff.level > 0) {
        // The video count must be reported before the record is reset, which sets it back to its
        // default.
        if (PlayerAnalytics* sink = analytics()) {
            sink->logWatchVideoTime("speedVideo_total", speedBuff.showVideoTime);
        }
        speedBuff = SpeedBuffData{};
        setDirty();
        addEvent("legion_removeSpeedBuff");
    }
}

void LegionData::addGoldBuffDuration() {
    // The setting is multiplied by 60 to get seconds, so the fallback of 60 gives 3600.
    const double d = sdkNumber("goldBuff", "double_time", 60) * 60;
    goldBuff.duration += d;
    const long long now = PlayerEnv::current().now();
    const long long step = wholeSeconds(d);
    // A boost that is still running is extended from its end, a lapsed one starts again from now.
    // With now at 1000 and a step of 3600, an endTime of 1600 becomes 5200, while one of 400
    // becomes 4600.
    goldBuff.endTime = goldBuff.endTime > now ? goldBuff.endTime + step : now + step;
    setDirty();
    addEvent("legion_updateGoldBuff");
}

void LegionData::setGoldBuffShowVideoTime() {
    goldBuff.showVideoTime += 1;
    setDirty();
}

void LegionData::updateGoldBuff() {
    if (goldBuff.duration > 0) {
        goldBuff.duration -= 1;
        // A non-zero endTime marks a boost as present, so the reset below happens once, on the
        // call after the duration has run out.
        setDirty();
    } else if (goldBuff.endTime != 0) {
        resetGoldBuff();
    }
}

void LegionData::checkGolfBuff() {
    const long long now = PlayerEnv::current().now();
    // The setting decides whether time away uses up the boost. With 1, which is also the fallback,
    // a boost whose endTime has passed is dropped; with another value the remaining duration is
    // kept and a passed endTime is moved to start again from now.
    if (sdkNumber("goldBuff", "offlinetime_count", 1) == 1) {
        if (goldBuff.endTime != 0 && goldBuff.endTime < now) {
            resetGoldBuff();
        }
    } else if (goldBuff.duration > 0 && goldBuff.endTime < now) {
        goldBuff.endTime = now + wholeSeconds(goldBuff.duration);
    }
    setDirty();
    addEvent("legion_updateGoldBuff");
}

void LegionData::resetGoldBuff() {
    if (PlayerAnalytics* sink = analytics()) {
        // Reported first, because the assignment below wipes the count.
        sink->logWatchVideoTime("rewardVideo_total", goldBuff.showVideoTime);
    }
    goldBuff = GoldBuffData{};
    setDirty();
    addEvent("legion_updateGoldBuff");
}

// ---------------------------------------------------------------- offline earnings

void LegionData::checkOfflineTime() {
    // Without a known current time the earlier offlineTime stays in place.
    if (const std::optional<long long>& now = player().m_time) {
        // A clock set back gives no time away, never a negative one.
        offlineTime = std::max(0LL, *now - player().m_lastTime);
    }
}

std::optional<BigInt> LegionData::getOfflineReward() {
    long long t = offlineTime;
    if (t > 10) {
        print(fmt::format("offlineTime {} offlineInterval {}", t, g_offlineInterval));
    }
    // The VIP limit is multiplied by 3600 to get seconds, in line with t and kOfflineCap.
    const double vipCap = ShopMeta::get().vipAttr().maxOfflineTime * 3600;
    const long long cap = isVip ? wholeSeconds(vipCap) : kOfflineCap;
    t = std::min(t, cap);
    std::optional<BigInt> reward;
    // The threshold itself is not enough: with 61, an absence of 61 seconds earns nothing and 62
    // earns 62 seconds of income. The reward is only worked out here; paying it is up to the
    // caller.
    if (t > g_offlineInterval) {
        // The threshold moves in steps: 61 until the first call, then 15, then 60 after the first
        // reward given at 15. From there it stays until resetOfflineInterval, or a first start in
        // init, sets it again.
        if (g_offlineInterval == 15) {
            g_offlineInterval = 60;
        }
        reward = incomeOrFallback() * BigInt(t);
    }
    // This runs whether or not a reward was given, so the first check of a run always lowers 61 to
    // 15.
    if (g_offlineInterval == 61) {
        g_offlineInterval = 15;
    }
    return reward;
}

long long LegionData::offlineInterval() {
    return g_offlineInterval;
}

void LegionData::resetOfflineInterval() {
    // Back to the starting value, so the next call of getOfflineReward counts as the first again.
    g_offlineInterval = 61;
}

// ---------------------------------------------------------------- daily and persistent counters

void LegionData::resetFreeDiamondTime() {
    clickFreeDiamondTime = 0;
    setDirty();
}

void LegionData::rewardFreeDiamond() {
    clickFreeDiamondTime += 1;
    const auto& rows = ShopMeta::get().freeDiamond();
    // With no row in the table the amount is 0, which addDiamond ignores; the click is still
    // counted and the event still sent.
    addDiamond(BigInt(rows.empty() ? 0 : rows.front().diamond), "video_freeDiamond");
    setDirty();
    addEvent("legion_rewardFreeDiamond");
}

void LegionData::setRoullteLimit() {
    // Counts upwards from the 0 set by onNewDay. The limit itself is not enforced here.
    roullteLimit += 1;
    setDirty();
    addEvent("updateRoullteLimit");
}

void LegionData::addAdShowCount(const std::string& pointID, double time) {
    if (pointID != kOfflinePoint) {
        return;
    }
    offlineNative.showCount += 1;
    // Sets the split time the given number of seconds ahead of now, rounded down to whole seconds.
    offlineNative.splitTime = PlayerEnv::current().now() + wholeSeconds(time);
    setDirty();
}

void LegionData::setNativeAdData(const std::string& pointID, double /*time*/) {
    NativeAdCounter* counter = pointID == kLevelUpPoint   ? &levelUpNative
                               : pointID == kOfflinePoint ? &offlineNative
                                                          : nullptr;
    // Other ad points have no counter, so nothing changes for them.
    if (counter == nullptr) {
        return;
    }
    counter->showCount += 1;
    // The split time here is always one second from now, unlike addAdShowCount, where the caller
    // sets the distance.
    counter->splitTime = PlayerEnv::current().now() + 1;
    setDirty();
}

void LegionData::setGuideCount(std::optional<int> id) {
    if (!id) {
        return;
    }
    if (*id == 8001) {
        guideCount.takeOff += 1;
    } else if (*id == 9001) {
        guideCount.mergeCar += 1;
    }
    setDirty();
}

void LegionData::addVideoParkCount() {
    // Past the maximum nothing is stored, but the event below is still sent.
    if (videoParkCount < kMaxVideoParkCount) {
        videoParkCount += 1;
        setDirty(true);
    }
    addEvent("legion_updateParkCount");
}

void LegionData::setActiveClickAdButton(bool value) {
    // Setting the same value again is cut short, so it does not mark the object dirty.
    if (value == activeClickAdButton) {
        return;
    }
    activeClickAdButton = value;
    setDirty(true);
}

// ---------------------------------------------------------------- shop upgrades

bool LegionData::levelUpTrackEquip(int key) {
    const ShopMeta::TrackEquipRow* row = ShopMeta::get().trackEquip(key);
    if (row == nullptr) {
        return false;
    }
    auto owned = trackEquips.find(key);
    // The limit applies to equipment already owned; a first purchase is not held against maxLevel.
    if (owned != trackEquips.end() && owned->second.level >= row->maxLevel) {
        return false;
    }
    const BigInt price(getTrackEquipLevelUpPrice(key));
    if (!hasDiamond(price)) {
        return false;
    }
    costDiamond(price, "levelUpTrackEquip");
    if (owned == trackEquips.end()) {
        // The first purchase sets level 1 with the default ratio, and later ones add levelUp to
        // it. With a default of 0.1 and a step of 0.05, the third purchase gives level 3 and a
        // ratio of 0.2.
        trackEquips[key] = TrackEquipData{row->defaultValue, 1};
    } else {
        owned->second.level += 1;
        owned->second.goldRewardRatio += row->levelUp;
    }
    setDirty();
    addEvent("legion_levelUpTrackEquip");
    return true;
}

int LegionData::getTrackEquipLevelUpPrice(int key) const {
    const ShopMeta::TrackEquipRow* row = ShopMeta::get().trackEquip(key);
    // The price does not depend on the level. The 0 for an unknown key never buys anything, as
    // levelUpTrackEquip rejects such keys before asking for the price.
    return row == nullptr ? 0 : row->price;
}

bool LegionData::levelUpDiscountCard(int key) {
    const ShopMeta::DiscountCardRow* row = ShopMeta::get().discountCard(key);
    // The limit is compared with the whole discount before this step, summed over all cards and
    // VIP, so holding VIP brings the point where upgrades stop closer.
    if (row == nullptr || getTotalDiscount() >= ArgsMeta::get().maxDiscount) {
        return false;
    }
    // Must be read before the level changes, because the price depends on the level owned now.
    const BigInt price(getDiscountCardLevelUpPrice(key));
    if (!hasDiamond(price)) {
        return false;
    }
    costDiamond(price, "levelUpDiscountCard");
    auto owned = discountCards.find(key);
    if (owned == discountCards.end()) {
        discountCards[key] = DiscountCardData{row->defaultValue, 1};
    } else {
        owned->second.level += 1;
        owned->second.discount += row->levelUp;
    }
    setDirty();
    addEvent("legion_levelUpDiscountCard");
    return true;
}

double LegionData::getDiscountCardLevelUpPrice(int key) const {
    const ShopMeta::DiscountCardRow* row = ShopMeta::get().discountCard(key);
    if (row == nullptr) {
        return 0;
    }
    auto owned = discountCards.find(key);
    // A card not yet owned is priced as level 0, so the first purchase has its own price.
    return row->levelUpPrice(owned == discountCards.end() ? 0 : owned->second.level);
}

double LegionData::getTotalDiscount() const {
    // Discounts add up as fractions: cards of 0.1 and 0.05 with a VIP share of 0.1 give 0.25, and
    // prices are then multiplied by 0.75.
    double total = 0;
    for (const auto& [key, card] : discountCards) {
        total += card.discount;
    }
    if (isVip) {
        total += ShopMeta::get().vipAttr().discount;
    }
    return total;
}

void LegionData::addCarDiscount(int carID) {
    // This is a set, so a second card for the same car before the first is used has no further
    // effect.
    discountCardList.insert(carID);
    setDirty();
    addEvent("legion_addCarDiscount");
}

void LegionData::costCarDiscount(int carID) {
    discountCardList.erase(carID);
    setDirty();
    addEvent("legion_costCarDiscount");
}

// ---------------------------------------------------------------- prestige cars

void LegionData::addPrestigeCar(int carID) {
    // The id is checked first so that prestigeCars does not gain an entry without a row.
    if (carRow(carID) == nullptr) {
        return;
    }
    // Unlocking again must not throw away the levels the player paid for.
    prestigeCars.try_emplace(carID, PrestigeCarData{carID, 1, 1, {}, {}});
    setDirty();
    NativeCall::call(bridge::kFinishTask, {"unlockPlane", carID});
}

std::optional<OpResult> LegionData::levelUpPrestigeCar(int carID, int upLevel) {
    const CarListMeta::Row* row = carRow(carID);
    // No value means that the car is not a prestige car at all, while a refused result means that
    // it is one but cannot be upgraded now.
    if (row == nullptr || row->type != CarListMeta::kPrestige) {
        return std::nullopt;
    }
    auto car = prestigeCars.find(carID);
    if (car == prestigeCars.end() || upLevel < 1) {
        return OpResult::refused();
    }
    // Taken before setPrestigeUpgradeTimes, which would raise the price by one step.
    const BigInt price = getPrestigeCarPrice(carID);
    if (!hasGold(price)) {
        return OpResult::refused("GoldLack");
    }
    setPrestigeUpgradeTimes(carID);
    PrestigeCarData& data = car->second;
    // Added in a wider type and capped, so a large upLevel cannot overflow the level.
    data.level = static_cast<int>(
        std::min<long long>(static_cast<long long>(data.level) + upLevel, std::numeric_limits<int>::max()));
    costGold(price, "levelUpPrestigeCar");
    if (row->skillID) {
        const int levels = PrestigeCarLevelMeta::get().levelCount(*row->skillID);
        if (data.skillLevel < levels) {
            // One skill level per ten car levels, starting at 1: levels 1 to 9 give 1 and level 25
            // gives 25 / 10 + 1 = 3, up to the number of levels in the table.
            data.skillLevel = std::min(data.level / 10 + 1, levels);
            setDirty();
            addEvent("legion_levelUpPrestigeCar", {carID});
        }
    }
    return OpResult::done();
}

void LegionData::setPrestigeUpgradeTimes(int carID) {
    prestigeUpgradeTimes[carID] += 1;
    setDirty();
}

void LegionData::updatePrestigeCarPos(int carID, double x, double y) {
    storePosition(prestigeCars, carID, x, y);
}

void LegionData::resetData(int carID) {
    // A prestige restarts cars, gold and level, but keeps diamonds, prestige cars and their
    // upgrade counts, track equipment, discount cards and VIP.
    level = 1;
    highestCarID = 1;
    gold = BigInt();
    stopCars.clear();
    for (int slot = 1; slot <= 4; ++slot) {
        // The new start has four parked cars of kind 1, none running, which matches the clearing
        // of runCars just below.
        stopCars[slot] = StopCarData{1, slot, false};
    }
    runCars.clear();
    giftBoxs.clear();
    purchaseTimes.clear();
    rewardCar.clear();
    exp = 0;
    // A car that is already owned keeps its levels, as addPrestigeCar does not replace an existing
    // entry.
    addPrestigeCar(carID);
    prestigeTime += 1;
    levelUpTime += 1;
    setDirty(true);
    addEvent("legion_prestige", {carID});
    // Logged after the reset, so the event shows level 1 and the raised prestige count.
    if (PlayerAnalytics* sink = analytics()) {
        sink->logStageEvent(level, prestigeTime, highestCarID);
    }
}

// ---------------------------------------------------------------- VIP, reward cars, tutorial, language

void LegionData::setVip(bool vip) {
    isVip = vip;
    if (vip) {
        // Counts each call that turns VIP on, even if it was on already; turning it off leaves the
        // count alone.
        buyVipTime += 1;
    }
    setDirty(true);
    addEvent("legion_updateVipState");
}

void LegionData::addRewardCar(int carID, const std::string& type, bool notCreateBox) {
    RewardCarData& entry = rewardCar[carID];
    if (type == "egg") {
        entry.egg = entry.egg.value_or(0) + 1;
    } else if (type == "colorBox") {
        entry.box = entry.box.value_or(0) + 1;
    }
    setDirty();
    // The flag holds back only the event; the car is counted in either case.
    if (!notCreateBox) {
        addEvent("legion_addRewardCar");
    }
}

void LegionData::costRewardCar(int carID, const std::string& type) {
    if (auto found = rewardCar.find(carID); found != rewardCar.end()) {
        RewardCarData& entry = found->second;
        std::optional<int>* count = type == "egg" ? &entry.egg : type == "colorBox" ? &entry.box : nullptr;
        if (count != nullptr && count->has_value()) {
            *count = **count - 1;
            // A count that reaches zero is removed rather than kept as 0, matching what merge does
            // on load.
            if (**count <= 0) {
                count->reset();
            }
        }
        // Once neither count is left the entry goes too. With one egg and no box, spending the egg
        // removes the car from the map.
        if (!entry.egg && !entry.box) {
            rewardCar.erase(found);
        }
    }
    setDirty();
}

void LegionData::setGuide(const std::string& key) {
    // Works for any key, including ones that kGuideFlags does not list, and the flag is then saved
    // with the rest.
    guide[key] = true;
    setDirty(true);
    addEvent("legion_finishGuide_" + key);
    if (PlayerAnalytics* sink = analytics()) {
        sink->logGuideEvent("guide_finish_" + key);
    }
}

void LegionData::applyLanguage() {
    // The language is set here before the metadata is refreshed.
    g_setting().setLanguage(languageKey);
    meta().updateLanguage();
}

void LegionData::setLanguageKey(const std::string& lanKey) {
    print("setLanguageKey " + lanKey);
    // init passes languageKey itself by reference; assigning a string to itself leaves it
    // unchanged, so that call is fine.
    languageKey = lanKey;
    setDirty(true);
    applyLanguage();
    addEvent("legion_updateLanguage");
}

}  // namespace cm

#pragma once
// The saved car and item records of the game record, each a plain record with its
// field list for the save text. Keys a loaded record does not know travel with it
// in `m_unknown`; a record made afresh by an operation has none.

#include <array>
#include <optional>
#include <string>

#include "player/Data/Field.h"

namespace cm {

struct StopCarData {
    int carID = 0;
    int parkingID = 0;
    bool isRunning = false;
    TablePtr m_unknown = nullptr;
};

struct RunCarData {
    int carID = 0;
    int parkingID = 0;
    std::optional<double> x;
    std::optional<double> y;
    TablePtr m_unknown = nullptr;
};

struct GiftBoxData {
    int carID = 0;
    std::string type = "normal";
    TablePtr m_unknown = nullptr;
};

struct PrestigeCarData {
    int carID = 0;
    int level = 1;
    int skillLevel = 1;
    std::optional<double> x;
    std::optional<double> y;
    TablePtr m_unknown = nullptr;
};

// Counts of won cars waiting for a slot; a count of 0 is absent.
struct RewardCarData {
    std::optional<int> egg;
    std::optional<int> box;
    TablePtr m_unknown = nullptr;
};

struct SpeedBuffData {
    int level = 0;
    int multiply = 0;
    double duration = 0;  // seconds left
    int showVideoTime = 0;
    TablePtr m_unknown = nullptr;
};

struct GoldBuffData {
    long long endTime = 0;  // device time; 0 when no boost
    double duration = 0;    // seconds left
    int showVideoTime = 0;
    TablePtr m_unknown = nullptr;
};

struct TrackEquipData {
    double goldRewardRatio = 0;
    int level = 1;
    TablePtr m_unknown = nullptr;
};

struct DiscountCardData {
    double discount = 0;
    int level = 1;
    TablePtr m_unknown = nullptr;
};

struct NativeAdCounter {
    int showCount = 0;
    long long splitTime = 0;  // device time before which no further show is made
    TablePtr m_unknown = nullptr;
};

struct GuideCountData {
    int takeOff = 0;
    int mergeCar = 0;
    TablePtr m_unknown = nullptr;
};

struct HasShowEvaluate {
    bool vip = false;
    bool prestigeBuyCar = false;
    TablePtr m_unknown = nullptr;
};

namespace records {

using field::Def;

inline const std::array<Def<StopCarData>, 3> kStopCar{{
    {"carID", &StopCarData::carID},
    {"parkingID", &StopCarData::parkingID},
    {"isRunning", &StopCarData::isRunning},
}};
inline const std::array<Def<RunCarData>, 4> kRunCar{{
    {"carID", &RunCarData::carID},
    {"parkingID", &RunCarData::parkingID},
    {"x", &RunCarData::x},
    {"y", &RunCarData::y},
}};
inline const std::array<Def<GiftBoxData>, 2> kGiftBox{{
    {"carID", &GiftBoxData::carID},
    {"type", &GiftBoxData::type},
}};
inline const std::array<Def<PrestigeCarData>, 5> kPrestigeCar{{
    {"carID", &PrestigeCarData::carID},
    {"level", &PrestigeCarData::level},
    {"skillLevel", &PrestigeCarData::skillLevel},
    {"x", &PrestigeCarData::x},
    {"y", &PrestigeCarData::y},
}};
inline const std::array<Def<RewardCarData>, 2> kRewardCar{{
    {"egg", &RewardCarData::egg},
    {"box", &RewardCarData::box},
}};
inline const std::array<Def<SpeedBuffData>, 4> kSpeedBuff{{
    {"level", &SpeedBuffData::level},
    {"multiply", &SpeedBuffData::multiply},
    {"duration", &SpeedBuffData::duration},
    {"showVideoTime", &SpeedBuffData::showVideoTime},
}};
inline const std::array<Def<GoldBuffData>, 3> kGoldBuff{{
    {"endTime", &GoldBuffData::endTime},
    {"duration", &GoldBuffData::duration},
    {"showVideoTime", &GoldBuffData::showVideoTime},
}};
inline const std::array<Def<TrackEquipData>, 2> kTrackEquip{{
    {"goldRewardRatio", &TrackEquipData::goldRewardRatio},
    {"level", &TrackEquipData::level},
}};
inline const std::array<Def<DiscountCardData>, 2> kDiscountCard{{
    {"discount", &DiscountCardData::discount},
    {"level", &DiscountCardData::level},
}};
inline const std::array<Def<NativeAdCounter>, 2> kNativeAdCounter{{
    {"showCount", &NativeAdCounter::showCount},
    {"splitTime", &NativeAdCounter::splitTime},
}};
inline const std::array<Def<GuideCountData>, 2> kGuideCount{{
    {"takeOff", &GuideCountData::takeOff},
    {"mergeCar", &GuideCountData::mergeCar},
}};
inline const std::array<Def<HasShowEvaluate>, 2> kHasShowEvaluate{{
    {"vip", &HasShowEvaluate::vip},
    {"prestigeBuyCar", &HasShowEvaluate::prestigeBuyCar},
}};

}  // namespace records

}  // namespace cm

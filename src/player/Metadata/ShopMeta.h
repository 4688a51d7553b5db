#pragma once
// The shop's items, the store products and the extras of the VIP state.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "player/Metadata/MetaFile.h"

namespace cm {

class ShopMeta {
public:
    static constexpr const char* kName = "ShopMeta";
    static constexpr MetaShape kShape = MetaShape::Keyed;

    // `default` of the table is `defaultValue` here (a keyword in C++).
    struct TrackEquipRow {
        std::string name;  // editors' label
        std::string textKey;
        std::string icon;
        double defaultValue = 0;  // gold bonus ratio of the first level
        double levelUp = 0;       // ratio added per further level
        int price = 0;            // diamonds per level
        int maxLevel = 0;
    };

    struct DiscountCardRow {
        std::string name;
        std::string textKey;
        std::string icon;
        double defaultValue = 0;  // price discount of the first level
        double levelUp = 0;
        int unlockPrice = 0;  // diamonds of the first level
        double priceRatio = 0;
        int maxLevel = 0;

        // Diamonds for the next level of a card owned at `level` (0: not owned): `unlockPrice`,
        // else level x `priceRatio`. The charge counts the whole part only.
        double levelUpPrice(int level) const { return level <= 0 ? unlockPrice : level * priceRatio; }
    };

    struct FreeDiamondRow {
        std::string name;
        std::string icon;
        int diamond = 0;
        std::string pointID;
    };

    struct RechargeRow {
        std::string name;
        int type = 0;  // 1: the no-ads product, 0: a diamond pack
        std::string icon;
        int diamond = 0;
        double price = 0;  // US dollars
        std::string payID;
    };

    struct PayRow {
        std::string payID;
        std::string productID;
        double price = 0;  // US dollars
        int limit = 0;     // 1: bought once and restorable
    };

    struct VipAttr {
        double discount = 0;
        double goldRewardRatio = 0;
        int vipParkingCount = 0;
        int vipLimitCount = 0;
        double maxOfflineTime = 0;  // hours
        double offlineRatio = 0;
        std::string vipPayID;
    };

    static const ShopMeta& get();
    static ShopMeta fromJson(const nlohmann::json& sections);

    // Diamond price of row 1 (three kinds below the highest car) or row 2 (two below).
    std::optional<int> carDiamondPrice(int row) const;
    const std::vector<TrackEquipRow>& trackEquip() const { return m_trackEquip; }
    const TrackEquipRow* trackEquip(int key) const { return meta::at(m_trackEquip, key); }
    const std::vector<DiscountCardRow>& discountCard() const { return m_discountCard; }
    const DiscountCardRow* discountCard(int key) const { return meta::at(m_discountCard, key); }
    const std::vector<FreeDiamondRow>& freeDiamond() const { return m_freeDiamond; }
    const std::vector<RechargeRow>& recharge() const { return m_recharge; }
    const RechargeRow* findRecharge(const std::string& payID) const;
    const PayRow* findPay(const std::string& payID) const;
    // By pay id.
    const std::map<std::string, PayRow>& pay() const { return m_pay; }
    const PayRow* findPayByProductID(const std::string& productID) const;
    const VipAttr& vipAttr() const { return m_vipAttr; }

private:
    std::vector<int> m_carDiamondPrice;
    std::vector<TrackEquipRow> m_trackEquip;
    std::vector<DiscountCardRow> m_discountCard;
    std::vector<FreeDiamondRow> m_freeDiamond;
    std::vector<RechargeRow> m_recharge;
    std::map<std::string, PayRow> m_pay;
    VipAttr m_vipAttr;
};

}  // namespace cm

/*
 * Reads the shop's JSON sections into typed lists and finds products in them. fromJson() fills one
 * container per section; the object is read-only afterwards, so the look-ups can hand out pointers
 * into its own storage. A pay id links the parts: a recharge row carries one, findPay() turns it
 * into the store product, and findPayByProductID() goes the other way.
 */
#include "player/Metadata/ShopMeta.h"

#include <nlohmann/json.hpp>

namespace cm {

const ShopMeta& ShopMeta::get() {
    return sharedMeta<ShopMeta>();
}

ShopMeta ShopMeta::fromJson(const nlohmann::json& sections) {
    using namespace meta;
    ShopMeta t;
    const nlohmann::json& prices = member(sections, "carDiamondPrice");
    if (prices.is_array()) {
        for (const nlohmann::json& p : prices) {
            // An entry that is no number becomes 0 instead of being skipped, because prices are
            // found by position and a gap would shift the later rows.
            t.m_carDiamondPrice.push_back(asInt(p).value_or(0));
        }
    }
    for (const nlohmann::json* r : listRows(member(sections, "trackEquip"))) {
        // The values fill the struct by position, here and in the lists below, so their order must
        // follow the declaration; two swapped numbers would still compile.
        t.m_trackEquip.push_back({textOr(*r, "name"), textOr(*r, "textKey"), textOr(*r, "icon"),
                                  numberOr(*r, "default", 0), numberOr(*r, "levelUp", 0),
                                  intOr(*r, "price", 0), intOr(*r, "maxLevel", 0)});
    }
    for (const nlohmann::json* r : listRows(member(sections, "discountCard"))) {
        t.m_discountCard.push_back({textOr(*r, "name"), textOr(*r, "textKey"), textOr(*r, "icon"),
                                    numberOr(*r, "default", 0), numberOr(*r, "levelUp", 0),
                                    intOr(*r, "unlockPrice", 0), numberOr(*r, "priceRatio", 0),
                                    intOr(*r, "maxLevel", 0)});
    }
    for (const nlohmann::json* r : listRows(member(sections, "freeDiamond"))) {
        t.m_freeDiamond.push_back(
            {textOr(*r, "name"), textOr(*r, "icon"), intOr(*r, "diamond", 0), textOr(*r, "pointID")});
    }
    for (const nlohmann::json* r : listRows(member(sections, "recharge"))) {
        t.m_recharge.push_back({textOr(*r, "name"), intOr(*r, "type", 0), textOr(*r, "icon"),
                                intOr(*r, "diamond", 0), numberOr(*r, "price", 0), textOr(*r, "payID")});
    }
    const nlohmann::json& pay = member(sections, "pay");
    if (pay.is_object()) {
        for (const auto& [payID, r] : pay.items()) {
            // The pay id is stored in the row as well as in the key, so a row found by product id
            // still tells its pay id.
            t.m_pay[payID] = {payID, textOr(r, "productID"), numberOr(r, "price", 0), intOr(r, "limit", 0)};
        }
    }
    const nlohmann::json& vip = member(sections, "vipAttr");
    t.m_vipAttr = {
        numberOr(vip, "discount", 0),   numberOr(vip, "goldRewardRatio", 0), intOr(vip, "vipParkingCount", 0),
        intOr(vip, "vipLimitCount", 0), numberOr(vip, "maxOfflineTime", 0),  numberOr(vip, "offlineRatio", 0),
        textOr(vip, "vipPayID")};
    return t;
}

std::optional<int> ShopMeta::carDiamondPrice(int row) const {
    const int* price = meta::at(m_carDiamondPrice, row);
    return price ? std::optional<int>(*price) : std::nullopt;
}

const ShopMeta::RechargeRow* ShopMeta::findRecharge(const std::string& payID) const {
    // Rows are tried in table order, so the first one wins if a pay id occurs twice.
    for (const RechargeRow& row : m_recharge) {
        if (row.payID == payID) {
            return &row;
        }
    }
    return nullptr;
}

const ShopMeta::PayRow* ShopMeta::findPay(const std::string& payID) const {
    return meta::findIn(m_pay, payID);
}

const ShopMeta::PayRow* ShopMeta::findPayByProductID(const std::string& productID) const {
    // The map is keyed by pay id, so this walks it whole; of two rows sharing a product id, the
    // one with the smaller pay id is returned.
    for (const auto& [payID, row] : m_pay) {
        if (row.productID == productID) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace cm

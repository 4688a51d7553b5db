/*
 * Pins the shop tables' values and look-ups as read through ShopMeta::get(). Rows are found by
 * number, by payID or by productID, and a miss gives a null pointer or a result that tests false.
 * Recharge rows lead to pay rows through payID, so the two tables have to agree.
 */
#include "player/Metadata/ShopMeta.h"

#include <cmath>

#include <gtest/gtest.h>

#include "MetaTestReader.h"

namespace cm {
namespace {

using ShopMetaTest = test::RepositoryTables;

TEST_F(ShopMetaTest, CarDiamondPricesAndTrackEquipment) {
    const ShopMeta& shop = ShopMeta::get();
    EXPECT_EQ(shop.carDiamondPrice(1), 1);
    EXPECT_EQ(shop.carDiamondPrice(2), 2);
    EXPECT_FALSE(shop.carDiamondPrice(3));
    // Asserted, so a shorter table ends the test before the loop dereferences its rows.
    ASSERT_EQ(shop.trackEquip().size(), 5u);
    for (int key = 1; key <= 5; ++key) {
        const ShopMeta::TrackEquipRow& row = *shop.trackEquip(key);
        EXPECT_EQ(row.textKey, "trackEquip" + std::to_string(key));
        EXPECT_EQ(row.icon, "track" + std::to_string(key));
        EXPECT_EQ(row.defaultValue, 0.05);
        EXPECT_EQ(row.levelUp, 0.01);
        EXPECT_EQ(row.price, 10);
        EXPECT_EQ(row.maxLevel, 5);
    }
    EXPECT_EQ(shop.trackEquip(6), nullptr);
}

// The price depends on the card's current level: at 0 it is the unlock price, above that the level
// times a ratio. Card 3 costs 3 to unlock, then 1 x 1.1 and 2 x 1.1.
TEST_F(ShopMetaTest, DiscountCardsCostTheirUnlockPriceThenLevelTimesRatio) {
    const ShopMeta& shop = ShopMeta::get();
    ASSERT_EQ(shop.discountCard().size(), 5u);
    for (int key = 1; key <= 5; ++key) {
        const ShopMeta::DiscountCardRow& card = *shop.discountCard(key);
        EXPECT_EQ(card.unlockPrice, key);
        EXPECT_EQ(card.defaultValue, 0.02);
        EXPECT_EQ(card.levelUp, 0.005);
        EXPECT_EQ(card.maxLevel, 5);
        EXPECT_EQ(card.levelUpPrice(0), key);
    }
    const ShopMeta::DiscountCardRow& card = *shop.discountCard(3);
    EXPECT_DOUBLE_EQ(card.levelUpPrice(1), 1.1);
    EXPECT_DOUBLE_EQ(card.levelUpPrice(2), 2.2);
    EXPECT_EQ(std::trunc(card.levelUpPrice(4)), 4);  // 4.4 is charged as 4
}

TEST_F(ShopMetaTest, StoreProductsAndPacks) {
    const ShopMeta& shop = ShopMeta::get();
    ASSERT_EQ(shop.freeDiamond().size(), 1u);
    EXPECT_EQ(shop.freeDiamond()[0].diamond, 5);
    EXPECT_EQ(shop.freeDiamond()[0].pointID, "freeDiamond");
    EXPECT_EQ(shop.freeDiamond()[0].icon, "diamond");

    ASSERT_EQ(shop.recharge().size(), 9u);
    const ShopMeta::RechargeRow* noAds = shop.findRecharge("noAds");
    ASSERT_NE(noAds, nullptr);
    EXPECT_EQ(noAds->type, 1);
    EXPECT_EQ(noAds->diamond, 0);  // the no-ads purchase grants no diamonds
    EXPECT_EQ(shop.findRecharge("diamond6000")->diamond, 6000);
    // "vip" has a pay row, checked below, but no recharge row, so the link holds from recharge to
    // pay and not the other way.
    EXPECT_EQ(shop.findRecharge("vip"), nullptr);
    // A pack whose payID had no pay row would have no price or productID to sell under.
    for (const ShopMeta::RechargeRow& pack : shop.recharge()) {
        EXPECT_NE(shop.findPay(pack.payID), nullptr) << pack.payID;
    }

    const ShopMeta::PayRow* vip = shop.findPay("vip");
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->productID, "com.vostral.vip");
    EXPECT_EQ(vip->price, 4.99);
    EXPECT_EQ(vip->limit, 0);
    EXPECT_EQ(shop.findPay("noAds")->limit, 1);
    EXPECT_EQ(shop.findPayByProductID("com.vostral.diamond180")->payID, "diamond180");
    EXPECT_EQ(shop.findPayByProductID("com.vostral.unknown"), nullptr);
    EXPECT_EQ(shop.findPay("unknown"), nullptr);
}

// The discount of 0.1 is what a VIP without discount cards gets in total, and vipPayID has to
// match a pay row's payID.
TEST_F(ShopMetaTest, VipExtras) {
    const ShopMeta::VipAttr& vip = ShopMeta::get().vipAttr();
    EXPECT_EQ(vip.discount, 0.1);
    EXPECT_EQ(vip.goldRewardRatio, 0.1);
    EXPECT_EQ(vip.vipParkingCount, 2);
    EXPECT_EQ(vip.vipLimitCount, 2);
    EXPECT_EQ(vip.maxOfflineTime, 8);
    EXPECT_EQ(vip.offlineRatio, 0.2);
    EXPECT_EQ(vip.vipPayID, "vip");
}

}  // namespace
}  // namespace cm

/*
 * Sells the shop's pay items through a PaymentBase adapter and books what a successful payment
 * earns. init() hands the adapter the pay table and two callbacks, and the purchase calls then go
 * straight on to it through m_payment, so init() has to come first. The adapter reports back to
 * onPaySuccess(), which adds diamonds, queues events, shows a tip and logs the sale, or to
 * onPayFailed(), which only prints.
 */
#include "services/PayHelper.h"

#include <string>

#include "core/EventDispatcher.h"
#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "player/Metadata/Metadata.h"
#include "player/Player.h"
#include "services/GameSceneLink.h"
#include "services/SdkHelper.h"

namespace cm {

PayHelper& PayHelper::instance() {
    return InstanceSlot<PayHelper>::get([] { return std::make_unique<PayHelper>(); },
                                        [](PayHelper& made) { made.init(); });
}

PayHelper* PayHelper::find() {
    return InstanceSlot<PayHelper>::find();
}

void PayHelper::reset() {
    InstanceSlot<PayHelper>::destroy();
}

PayHelper::PayHelper() = default;
PayHelper::~PayHelper() = default;

void PayHelper::init() {
    PaymentInfo info;
    info.payList = getPayList();
    info.onPaySuccess = [this](const std::string& payID, const std::string& productID,
                               const std::string& orderID,
                               const Value& userData) { onPaySuccess(payID, productID, orderID, userData); };
    info.onPayFailed = [this](const std::string& productID, const std::string& orderID) {
        onPayFailed(productID, orderID);
    };
    m_payment = PaymentBase::create(std::move(info));
}

std::vector<ShopMeta::PayRow> PayHelper::getPayList() const {
    std::vector<ShopMeta::PayRow> list;
    for (const auto& [payID, row] : ShopMeta::get().pay()) {
        list.push_back(row);
    }
    return list;
}

OpResult PayHelper::recharge(const std::string& payID) {
    // "vip" takes the rechargeSUBS() route even when a caller asks for a plain recharge, so
    // callers need not tell the two apart.
    if (payID == "vip") {
        return rechargeSUBS(payID);
    }
    return m_payment->recharge(payID);
}

OpResult PayHelper::rechargeSUBS(const std::string& payID) {
    return m_payment->rechargeSUBS(payID);
}

void PayHelper::restorePayment() {
    m_payment->restorePayment();
}

void PayHelper::queryPurchases() {
    m_payment->queryPurchases();
}

int PayHelper::getPayCount(const std::string& payID) const {
    return m_payment->getPayCount(payID);
}

double PayHelper::getPrice(const std::string& payID) const {
    const ShopMeta::PayRow* row = ShopMeta::get().findPay(payID);
    // An unknown payID costs 0, which a caller cannot tell from a row priced at 0.
    return row ? row->price : 0;
}

void PayHelper::onPaySuccess(const std::string& payID, const std::string& productID,
                             const std::string& orderID, const Value& /*userData*/) {
    print("pay success: " + payID + " " + productID + " " + orderID);
    // A payID without a recharge row adds no diamonds and logs no pay event, but the "vip" check
    // at the end still runs for it.
    if (const ShopMeta::RechargeRow* row = ShopMeta::get().findRecharge(payID)) {
        Player::instance().addDiamond(BigInt(row->diamond), "recharge");
        if (payID == "noAds") {
            EventDispatcher::instance().addEvent("recharge_onNoAdsPaySuccess");
            SdkHelper::instance().logPayEvent("pay_noads");
        } else {
            const std::string* text = Metadata::instance().text("rewardDiamond");
            // The amount follows the text directly; if the text is missing, a row of 60 diamonds
            // shows just "60".
            const std::string tip = (text ? *text : std::string()) + std::to_string(row->diamond);
            // The diamonds are already booked here, so without the main screen only the tip is
            // lost.
            if (GameSceneLink* scene = PaymentBase::sceneNow()) {
                scene->showTips(tip);
            }
            SdkHelper::instance().logPayEvent("pay_" + payID);
        }
    }
    if (payID == "vip") {
        EventDispatcher::instance().addEvent("onSubscribe");
    }
}

void PayHelper::onPayFailed(const std::string& productID, const std::string& orderID) {
    print("pay failed: " + productID + " " + orderID);
}

}  // namespace cm

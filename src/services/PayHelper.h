#pragma once
// The game's entry to the store: the products of the shop table, purchases,
// the subscription state, restores, and the payout of what the store confirms
// (diamonds, the end of ads, the VIP state). Made on first use; making it
// makes the payment object of the platform.
//
// The main screen calls instance().getPayCount("noAds") when it enters and
// instance().queryPurchases() for the subscription state; the VIP dialog's
// subscribe button calls instance().recharge("vip").

#include <memory>
#include <string>
#include <vector>

#include "core/UpdateList.h"
#include "core/Value.h"
#include "player/Metadata/ShopMeta.h"
#include "player/Object.h"
#include "services/PaymentBase.h"

namespace cm {

class PayHelper : public virtual Identity {
public:
    static PayHelper& instance();
    static PayHelper* find();
    static void reset();

    PayHelper();
    ~PayHelper() override;
    PayHelper(const PayHelper&) = delete;
    PayHelper& operator=(const PayHelper&) = delete;

    void init();

    // "vip" subscribes; any other pay id buys. False with "NotFoundProduct" for one not sold.
    OpResult recharge(const std::string& payID);
    OpResult rechargeSUBS(const std::string& payID);
    void restorePayment();
    void queryPurchases();

    int getPayCount(const std::string& payID) const;
    // 0 for a pay id not sold.
    double getPrice(const std::string& payID) const;
    std::vector<ShopMeta::PayRow> getPayList() const;

    void onPaySuccess(const std::string& payID, const std::string& productID, const std::string& orderID,
                      const Value& userData);
    void onPayFailed(const std::string& productID, const std::string& orderID);

    PaymentBase& payment() { return *m_payment; }

private:
    std::unique_ptr<PaymentBase> m_payment;
};

}  // namespace cm

#pragma once
// The payment object under PayHelper: it talks to the store through the bridge
// (requests out; callbacks 1001 to 1006 in), books every grant in the save file
// "PaymentData" and shows the waiting view while a request runs. The platform
// classes change how a confirmation becomes a grant, whether the view shows,
// and restores.
//
// "PaymentData" holds `counts` (pay id to grants), `payMoney` (the prices of the
// paid grants) and `transactions` (every store transaction granted, so a
// confirmation the store sends again grants nothing). A grant is written together
// with the player's record in one write, so a kill leaves both paid or neither.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/NativeCall.h"
#include "core/Value.h"
#include "engine/Node.h"
#include "player/Metadata/ShopMeta.h"
#include "player/Object.h"

namespace cm {

class GameSceneLink;

struct PayProduct {
    std::string productID;
    std::string payID;
    double price = 0;
    int limit = 0;  // 1: bought once and restorable; 0: any number of times
    Value userData;
};

using PaySuccess = std::function<void(const std::string& payID, const std::string& productID,
                                      const std::string& orderID, const Value& userData)>;
using PayFailed = std::function<void(const std::string& productID, const std::string& orderID)>;

struct PaymentInfo {
    std::vector<ShopMeta::PayRow> payList;
    PaySuccess onPaySuccess;
    PayFailed onPayFailed;
};

class PaymentBase : public virtual Identity {
public:
    static constexpr const char* kFileName = "PaymentData";

    // The class of the running platform, started with `info`.
    static std::unique_ptr<PaymentBase> create(PaymentInfo info);

    // Where tips find the main screen; g_gameScene by default. Tests put a fake in.
    static void setSceneSource(std::function<GameSceneLink*()> source);
    // The main screen, or null.
    static GameSceneLink* sceneNow();

    PaymentBase();
    ~PaymentBase() override;
    PaymentBase(const PaymentBase&) = delete;
    PaymentBase& operator=(const PaymentBase&) = delete;

    // Loads "PaymentData", builds the products, keeps the callbacks, hears 1001 to 1006.
    void init(PaymentInfo info);

    // False with "NotFoundProduct" (logged) for a pay id that is not sold.
    OpResult recharge(const std::string& payID, const std::string& orderID = {}, const Value& userData = {});
    OpResult rechargeSUBS(const std::string& payID, const std::string& orderID = {},
                          const Value& userData = {});
    void queryPurchases();
    void restorePayment();

    void showLoadingView(const std::string& text, double timeout = 5);
    void removeLoadingView();
    bool isLoadingViewShown() const;

    int getPayCount(const std::string& payID) const;
    double getPayMoney() const { return m_payMoney; }
    bool isTransactionGranted(const std::string& transactionID) const {
        return m_transactions.count(transactionID) != 0;
    }
    // True, or false with "NotFoundProduct", "BuyCountNotLimit" or "AlreadyRestore".
    OpResult allowRestore(const std::string& productID) const;

    // The grant of a paid confirmation. False (logged) for a product not sold or a transaction
    // granted before.
    bool onVerifySuccess(const std::string& productID, const std::string& orderID, const Value& userData,
                         bool isSandbox, const std::string& transactionID = {});

    const std::map<std::string, PayProduct>& payments() const { return m_payments; }
    const PayProduct* findProduct(const std::string& productID) const;

    // The bridge callbacks.
    void onSdkPaySuccess(const CallbackParams& params);
    void onSdkPayFail(const CallbackParams& params);
    void onSdkPayRestore(const CallbackParams& params);
    void onSdkPayStateUpdate(const CallbackParams& params);

protected:
    // A confirmation (1001): the base class grants nothing.
    virtual void onConfirm(const std::string& /*productID*/, const std::string& /*orderID*/,
                           const std::string& /*transactionID*/) {}
    virtual void onRestore(const std::string& /*productID*/, const std::string& /*orderID*/) {}
    virtual bool usesLoadingView() const { return true; }
    virtual std::string stateOneText() const { return "handling……"; }

    // A restored product: booked and paid out like a purchase, but it adds no money and reports
    // no payment.
    bool grantRestore(const std::string& productID, const std::string& orderID);

private:
    enum class GrantKind { Paid, Restored };
    OpResult request(std::string_view call, const std::string& payID, const std::string& orderID,
                     const Value& userData);
    bool grant(const std::string& productID, const std::string& orderID, const Value& userData,
               bool isSandbox, const std::string& transactionID, GrantKind kind);
    void load();
    Value toValue() const;
    // Writes "PaymentData" with the player's record; on failure tries again on the next grant
    // and on a timer.
    void save();

    std::map<std::string, PayProduct> m_payments;   // by pay id
    std::map<std::string, std::string> m_products;  // product id to pay id
    std::map<std::string, int> m_counts;
    double m_payMoney = 0;
    std::set<std::string> m_transactions;
    PaySuccess m_onPaySuccess;
    PayFailed m_onPayFailed;
    Ref<Node> m_loadingView;
};

// The desktop: the host's yes/no answer confirms, shown as verifying, granted 0.5 s later.
class Win32Payment : public PaymentBase {
protected:
    void onConfirm(const std::string& productID, const std::string& orderID,
                   const std::string& transactionID) override;
};

class AndroidPayment : public PaymentBase {
protected:
    void onConfirm(const std::string& productID, const std::string& orderID,
                   const std::string& transactionID) override;
    bool usesLoadingView() const override { return false; }
};

class AppStroePayment : public PaymentBase {
protected:
    void onConfirm(const std::string& productID, const std::string& orderID,
                   const std::string& transactionID) override;
    void onRestore(const std::string& productID, const std::string& orderID) override;
    std::string stateOneText() const override { return "处理订单……"; }
};

}  // namespace cm

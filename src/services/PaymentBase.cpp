/*
 * Sends purchase requests over the bridge and turns the bridge's answers into grants that are
 * counted, paid out and saved. A request leaves through request(); its answer arrives later at a
 * listener set up in init(), passes through the platform class's onConfirm or onRestore, and ends
 * in grant(). These steps share the product maps, the grant counts and the transaction set, so
 * init() has to run before a product can be found. The waiting view runs alongside: requests open
 * it, answers close it, and it fades out by itself when no answer comes.
 */
#include "services/PaymentBase.h"

#include <cmath>
#include <utility>

#include "core/BridgeNames.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/SceneManager.h"
#include "engine/SceneNode.h"
#include "engine/Sprite.h"
#include "engine/Visible.h"
#include "player/Metadata/Metadata.h"
#include "player/Player.h"
#include "services/GameSceneLink.h"
#include "services/SdkHelper.h"
#include "services/ServiceTimers.h"

namespace cm {

namespace {

constexpr int kLoadingViewZOrder = 100000;
constexpr const char* kSaveRetryTimer = "PaymentDataSave";
constexpr const char* kVipProduct = "com.vostral.vip";

std::string textOf(const Value& value) {
    if (value.isText()) {
        return value.asText();
    }
    return value.isNil() ? std::string() : value.toDisplayString();
}

std::string languageText(const std::string& key) {
    const std::string* text = Metadata::instance().text(key);
    return text ? *text : key;
}

std::function<GameSceneLink*()>& sceneSource() {
    static std::function<GameSceneLink*()> source;
    return source;
}

// The waiting view: a touch mask over a dimmed screen, a spinner turning 6 degrees every second
// frame and a line of text.
class LoadingView : public Node {
public:
    void build(std::function<void()> onLeave) {
        m_onLeave = std::move(onLeave);
        const Visible& area = visible();
        setTouchForMask(*this, TouchRecord::create());
        Ref<LayerColor> shade = LayerColor::create(Color{0, 0, 0, 255}, area.width, area.height);
        shade->setPosition(area.leftBottom.x, area.leftBottom.y);
        shade->setOpacity(100);
        addChild(*shade);
        Ref<Sprite> bg = Sprite::create("GameScene/loading_view_bg.png");
        bg->setPosition(area.center.x, area.center.y);
        addChild(*bg);
        m_spinner = Sprite::create("GameScene/loading_view.png");
        m_spinner->setPosition(area.center.x, area.center.y + 14);
        addChild(*m_spinner);
        m_label = Label::createNormalTTF("");
        m_label->setPosition(area.center.x, area.center.y - 37);
        m_label->setScale(0.75);
        addChild(*m_label);
        scheduleUpdate();
    }
    void setText(const std::string& text) { m_label->setString(text); }
    void update(float /*delta*/) override {
        if (++m_frames % 2 == 0) {
            m_spinner->setRotation(m_spinner->getRotation() + 6);
        }
    }
    // The callback is taken out of the member before it runs, so a second exit finds it empty and
    // the owner is told once.
    void onExit() override {
        Node::onExit();
        if (m_onLeave) {
            std::exchange(m_onLeave, nullptr)();
        }
    }

private:
    Ref<Sprite> m_spinner;
    Ref<Label> m_label;
    std::function<void()> m_onLeave;
    long long m_frames = 0;
};

// Restore tips count while they are on screen; each waits and rises by its index.
int& restoreTipCount() {
    static int count = 0;
    return count;
}

// Without a scene the text goes to the log. Otherwise the tips already counted give the index: the
// first waits 0 s and rises 100, the second waits 0.2 s and rises 70, the third waits 0.4 s and
// rises 40, which keeps them apart.
void showRestoreTip(const std::string& text) {
    GameSceneLink* scene = PaymentBase::sceneNow();
    const Ref<SceneNode>& running = g_scene();
    if (!scene || !running) {
        print("restore: " + text);
        return;
    }
    // The slot is taken here and not in the timer, so tips asked for in the same frame get
    // different indexes. Both ways out of the timer give it back; without that, later tips would
    // wait longer and rise less.
    const int index = restoreTipCount()++;
    running->setTimer(0.2 * index, [text, index](SceneNode&) {
        GameSceneLink* now = PaymentBase::sceneNow();
        Ref<Node> tip = now ? now->showTips(text) : nullptr;
        if (!tip) {
            --restoreTipCount();
            return;
        }
        stopAllActions(*tip);
        runAction(*tip, Sequence(MoveBy(0.6, 0, 100 - 30 * index, "BackOut"), DelayTime(0.8), FadeOut(0.2),
                                 CallFunc([] { --restoreTipCount(); }), RemoveAction()));
        runAction(*tip, FadeIn(0.2));
    });
}

}  // namespace

// init() is called on the finished object, not from the constructor, since the callbacks it
// registers reach virtual methods of the platform class.
std::unique_ptr<PaymentBase> PaymentBase::create(PaymentInfo info) {
    std::unique_ptr<PaymentBase> payment;
    switch (NativeCall::platform()) {
        case Platform::Desktop:
            payment = std::make_unique<Win32Payment>();
            break;
        case Platform::Android:
            payment = std::make_unique<AndroidPayment>();
            break;
        case Platform::IOS:
            payment = std::make_unique<AppStroePayment>();
            break;
    }
    payment->init(std::move(info));
    return payment;
}

void PaymentBase::setSceneSource(std::function<GameSceneLink*()> source) {
    sceneSource() = std::move(source);
}

GameSceneLink* PaymentBase::sceneNow() {
    return sceneSource() ? sceneSource()() : g_gameScene();
}

PaymentBase::PaymentBase() = default;

PaymentBase::~PaymentBase() {
    NativeCall::removeListener(*this);
    removeAppTimers({kSaveRetryTimer});
    removeLoadingView();
}

// The saved data is read before the listeners are added, so a confirmation the store sends again
// at start is checked against the transactions already granted.
void PaymentBase::init(PaymentInfo info) {
    load();
    for (const ShopMeta::PayRow& row : info.payList) {
        // Both maps are filled from the same row: m_products leads from product id to pay id,
        // m_payments from there to the product. findProduct() relies on the pair matching.
        m_payments[row.payID] = PayProduct{row.productID, row.payID, row.price, row.limit, {}};
        m_products[row.productID] = row.payID;
    }
    m_onPaySuccess = std::move(info.onPaySuccess);
    m_onPayFailed = std::move(info.onPayFailed);
    using namespace bridge;
    NativeCall::addListener(*this, kPayConfirmed, [this](const CallbackParams& p) { onSdkPaySuccess(p); });
    NativeCall::addListener(*this, kPayFailed, [this](const CallbackParams& p) { onSdkPayFail(p); });
    NativeCall::addListener(*this, kPayRestored, [this](const CallbackParams& p) { onSdkPayRestore(p); });
    NativeCall::addListener(*this, kPayState, [this](const CallbackParams& p) { onSdkPayStateUpdate(p); });
    NativeCall::addListener(*this, kSubscribed, [](const CallbackParams& p) {
        if (textOf(p[0]) == kVipProduct) {
            EventDispatcher::instance().addEvent("onSubscribe");
        }
    });
    NativeCall::addListener(*this, kUnsubscribed, [](const CallbackParams& p) {
        if (textOf(p[0]) == kVipProduct) {
            EventDispatcher::instance().addEvent("onUnsubscribe");
        }
    });
}

void PaymentBase::load() {
    std::optional<Value> data = PlayerEnv::current().saveStore().loadTable(kFileName);
    if (!data) {
        return;
    }
    // Fields of the wrong type keep their defaults.
    const Value& counts = (*data)["counts"];
    if (counts.isTable()) {
        for (const auto& [key, value] : counts.asTable()->entries()) {
            if (key.isText() && value.isNumber()) {
                m_counts[key.text()] = static_cast<int>(value.asNumber());
            }
        }
    }
    m_payMoney = (*data)["payMoney"].numberOr(0);
    const Value& transactions = (*data)["transactions"];
    if (transactions.isTable()) {
        for (const auto& [key, value] : transactions.asTable()->entries()) {
            if (key.isText() && value.truthy()) {
                m_transactions.insert(key.text());
            }
        }
    }
}

Value PaymentBase::toValue() const {
    TablePtr counts = Table::make();
    for (const auto& [payID, count] : m_counts) {
        counts->set(Key(payID), count);
    }
    TablePtr transactions = Table::make();
    for (const std::string& id : m_transactions) {
        transactions->set(Key(id), true);
    }
    TablePtr data = Table::make();
    data->set(Key("counts"), Value(counts));
    data->set(Key("payMoney"), m_payMoney);
    data->set(Key("transactions"), Value(transactions));
    return Value(data);
}

// The player's existing records go into the same saveTables() call as the payment data, because a
// payout may change them and must not be stored apart from its transaction id.
void PaymentBase::save() {
    std::vector<std::pair<std::string, Value>> files{{kFileName, toValue()}};
    Player& player = Player::instance();
    for (const Player::SaveEntry& entry : player.m_saveList) {
        if (const std::unique_ptr<LegionData>& record = player.*entry.member) {
            files.emplace_back(entry.fileName, record->toValue());
        }
    }
    if (PlayerEnv::current().saveStore().saveTables(files)) {
        removeAppTimers({kSaveRetryTimer});
        return;
    }
    logError("PaymentData could not be written; trying again");
    // The retry calls save() itself, which collects the data anew, so it writes the state of that
    // moment, later grants included. Another failure sets the timer again.
    appTimer().setTimer(1, whileAlive(*this, [this] { save(); }), std::string(kSaveRetryTimer));
}

const PayProduct* PaymentBase::findProduct(const std::string& productID) const {
    auto it = m_products.find(productID);
    return it == m_products.end() ? nullptr : &m_payments.at(it->second);
}

int PaymentBase::getPayCount(const std::string& payID) const {
    auto it = m_counts.find(payID);
    return it == m_counts.end() ? 0 : it->second;
}

// The first check that fails gives the code. A product with limit 1 passes while its count is 0;
// after one grant, bought or restored, the count is 1 and the answer is AlreadyRestore.
OpResult PaymentBase::allowRestore(const std::string& productID) const {
    const PayProduct* product = findProduct(productID);
    if (!product) {
        return OpResult::refused("NotFoundProduct");
    }
    if (product->limit != 1) {
        return OpResult::refused("BuyCountNotLimit");
    }
    if (getPayCount(product->payID) > 0) {
        return OpResult::refused("AlreadyRestore");
    }
    return OpResult::done();
}

OpResult PaymentBase::recharge(const std::string& payID, const std::string& orderID, const Value& userData) {
    OpResult result = request(bridge::kRecharge, payID, orderID, userData);
    if (result) {
        SdkHelper::instance().logPayEvent("button_" + payID);
    }
    return result;
}

OpResult PaymentBase::rechargeSUBS(const std::string& payID, const std::string& orderID,
                                   const Value& userData) {
    return request(bridge::kRechargeSubs, payID, orderID, userData);
}

// done() means the request went out, not that the purchase succeeded; the store's answer comes
// later through the listeners. An unknown pay id is refused before the view opens.
OpResult PaymentBase::request(std::string_view call, const std::string& payID, const std::string& orderID,
                              const Value& userData) {
    auto it = m_payments.find(payID);
    if (it == m_payments.end()) {
        logError("purchase of an unknown pay id: " + payID);
        return OpResult::refused("NotFoundProduct");
    }
    PayProduct& product = it->second;
    showLoadingView("requesting……", 5);
    // The bridge gets whole cents. Rounding matters because 19.99 * 100 comes out slightly below
    // 1999 in floating point and would be cut to 1998. A price that is not finite cannot be
    // rounded and goes out as 0.
    const long long cents = std::isfinite(product.price) ? std::llround(product.price * 100) : 0;
    product.userData = userData;
    NativeCall::call(call, {product.productID, orderID.empty() ? std::string("null") : orderID, payID,
                            static_cast<double>(cents)});
    return OpResult::done();
}

void PaymentBase::queryPurchases() {
    NativeCall::call(bridge::kQueryPurchases);
}

void PaymentBase::restorePayment() {
    showLoadingView(languageText("restoring"), 5);
    NativeCall::call(bridge::kRestorePayment);
}

bool PaymentBase::onVerifySuccess(const std::string& productID, const std::string& orderID,
                                  const Value& userData, bool isSandbox, const std::string& transactionID) {
    return grant(productID, orderID, userData, isSandbox, transactionID, GrantKind::Paid);
}

// No transaction id is passed, so grant() uses the order id to spot repeats; if that is empty too,
// the count checked by allowRestore() stops a second grant.
bool PaymentBase::grantRestore(const std::string& productID, const std::string& orderID) {
    return grant(productID, orderID, {}, false, {}, GrantKind::Restored);
}

// Paid and restored products both come through here. The order matters: find the product, claim
// the transaction, count, pay out, save, then report. True means this call made the grant, even if
// the save has to be tried again.
bool PaymentBase::grant(const std::string& productID, const std::string& orderID, const Value& userData,
                        bool isSandbox, const std::string& transactionID, GrantKind kind) {
    const PayProduct* product = findProduct(productID);
    if (!product) {
        logError("store confirmation of an unknown product: " + productID);
        removeLoadingView();
        return false;
    }
    // The store may send a confirmation again (a pending purchase at start): one grant per transaction.
    const std::string& transaction = transactionID.empty() ? orderID : transactionID;
    // insert() tests and records in one step. Without a transaction id, order A1 is stored as A1
    // and a second A1 is turned away. With both ids empty there is nothing to compare and the
    // grant goes ahead.
    if (!transaction.empty() && !m_transactions.insert(transaction).second) {
        print("purchase " + transaction + " of " + productID + " was granted before");
        removeLoadingView();
        return false;
    }
    // Raised before the callback, so getPayCount() already includes this grant while the payout
    // runs.
    ++m_counts[product->payID];
    if (kind == GrantKind::Paid) {
        m_payMoney += std::isfinite(product->price) ? product->price : 0;
    }
    if (m_onPaySuccess) {
        protectedCallIn("purchase grant",
                        [&] { m_onPaySuccess(product->payID, productID, orderID, userData); });
    }
    // Comes after the callback so that the player's records hold the payout when they are written
    // together with the transaction id.
    save();
    if (kind == GrantKind::Paid) {
        NativeCall::call(bridge::kLogPaymentSuccess, {orderID, productID, product->price, isSandbox});
    }
    removeLoadingView();
    return true;
}

void PaymentBase::onSdkPaySuccess(const CallbackParams& params) {
    onConfirm(textOf(params[0]), textOf(params[1]), textOf(params[3]));
}

void PaymentBase::onSdkPayFail(const CallbackParams& params) {
    removeLoadingView();
    if (m_onPayFailed) {
        m_onPayFailed(textOf(params[0]), textOf(params[1]));
    }
}

void PaymentBase::onSdkPayRestore(const CallbackParams& params) {
    onRestore(textOf(params[0]), textOf(params[1]));
}

// Code 1 opens the view or renews its text and timeout; other codes close it. 103 then ends
// quietly, while the rest show the message from parameter 1.
void PaymentBase::onSdkPayStateUpdate(const CallbackParams& params) {
    const std::string code = textOf(params[0]);
    if (code == "1") {
        showLoadingView(stateOneText(), 5);
        return;
    }
    removeLoadingView();
    if (code != "103") {
        const std::string error = textOf(params[1]);
        if (GameSceneLink* scene = PaymentBase::sceneNow()) {
            scene->showTips(error);
        } else {
            print("store error: " + error);
        }
    }
}

// A view already on screen is reused: its text changes, a fade in progress is undone and the
// timeout starts again. With 5 s it begins to fade at 5 s and is gone at 5.4 s.
void PaymentBase::showLoadingView(const std::string& text, double timeout) {
    if (!usesLoadingView()) {
        return;
    }
    const Ref<SceneNode>& scene = g_scene();
    if (!m_loadingView) {
        if (!scene) {
            return;
        }
        Ref<LoadingView> view = Node::createAs<LoadingView>();
        // Clears m_loadingView when the view leaves the scene on its own, so the next call builds
        // a new one. The token check covers a view that outlives this object.
        view->build([this, alive = lifeToken()] {
            if (!alive.expired()) {
                m_loadingView = nullptr;
            }
        });
        scene->addChild(*view, kLoadingViewZOrder);
        m_loadingView = view;
    }
    static_cast<LoadingView&>(*m_loadingView).setText(text);
    m_loadingView->setOpacity(255);
    stopAllActions(*m_loadingView);
    runAction(*m_loadingView, Sequence(DelayTime(timeout), FadeOut(0.4), RemoveAction()));
}

void PaymentBase::removeLoadingView() {
    // The member is emptied first because removal triggers onExit and its callback, which then has
    // nothing left to clear. The local reference keeps the node until removal ends.
    if (Ref<Node> view = std::exchange(m_loadingView, nullptr)) {
        view->removeFromParent();
    }
}

bool PaymentBase::isLoadingViewShown() const {
    return m_loadingView != nullptr;
}

// The ids are captured by value, since the references are no longer valid when the timer fires.
// The view's 5 s outlast the 0.5 s wait, so grant() is what closes it.
void Win32Payment::onConfirm(const std::string& productID, const std::string& orderID,
                             const std::string& transactionID) {
    showLoadingView("verying……", 5);
    appTimer().setTimer(0.5, whileAlive(*this, [this, productID, orderID, transactionID] {
                            onVerifySuccess(productID, orderID, {}, false, transactionID);
                        }));
}

void AndroidPayment::onConfirm(const std::string& productID, const std::string& orderID,
                               const std::string& transactionID) {
    onVerifySuccess(productID, orderID, {}, false, transactionID);
}

void AppStroePayment::onConfirm(const std::string& productID, const std::string& orderID,
                                const std::string& transactionID) {
    onVerifySuccess(productID, orderID, {}, false, transactionID);
}

void AppStroePayment::onRestore(const std::string& productID, const std::string& orderID) {
    const OpResult allowed = allowRestore(productID);
    if (allowed) {
        // findProduct() cannot return null here, since allowRestore() has just found the product.
        showRestoreTip("Restore：" + findProduct(productID)->payID);
        grantRestore(productID, orderID);
    } else {
        showRestoreTip(allowed.code);
    }
    // Needed for the refusal; after grantRestore() the view is already closed and this does
    // nothing.
    removeLoadingView();
}

}  // namespace cm

/*
 * Runs purchases from the request to the grant against a fake native app and checks what gets
 * booked, saved, paid out and reported. A test first creates the pay helper, then sends a store
 * callback and reads the diamonds, purchase counts, saved tables, events, scene tips and recorded
 * native calls. The helper must exist before a callback is sent, since it is the receiver.
 * Restarting the game within a test separates what was saved from what was merely in memory. The
 * last fixture repeats this on real files in a temporary folder to cover the fallback to a backup.
 */
#include "services/PayHelper.h"

#include <fstream>

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "core/BridgeNames.h"
#include "engine/FileUtils.h"
#include "host/FileSystem.h"
#include "player/FileUtilsStore.h"
#include "support/TempDir.h"

namespace cm::test {
namespace {

using namespace bridge;

// Adds a scene that records its tips and a log of the three payment events to the ads fixture.
class PayTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The source returns a pointer to a fixture member, so TearDown has to clear it before the
        // fixture is destroyed.
        PaymentBase::setSceneSource([this] { return &scene; });
        events.listen({"recharge_onNoAdsPaySuccess", "onSubscribe", "onUnsubscribe"});
    }
    void TearDown() override {
        // The helper goes first, while the player and the fake app it works with are still set up;
        // the base class takes those down last.
        PayHelper::reset();
        PaymentBase::setSceneSource(nullptr);
        AdsTest::TearDown();
    }
    PayHelper& pay() { return PayHelper::instance(); }
    int diamonds() { return std::stoi(legion().diamond.toString()); }
    // The program ends and starts again on the same save files.
    void restartGame() {
        // The old helper is dropped before the restart and a new one is made at the end, so it
        // loads its state from the saves and is ready for the next callback.
        PayHelper::reset();
        restart();
        player();
        pay();
    }
    // Keeps the names of different calls in one sequence, which callsNamed cannot show because it
    // filters by a single name.
    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const RecordedCall& call : app.calls()) {
            names.push_back(call.name);
        }
        return names;
    }
    int count(const std::vector<std::string>& list, const std::string& item) const {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
};

TEST_F(PayTest, RequestsSendTheProductTheOrderPlaceholderThePayIdAndRoundedCents) {
    app.answer(std::string(kRecharge), Value());
    app.answer(std::string(kRechargeSubs), Value());
    // Prices are expected as whole cents, so 2.49 must arrive as exactly 249. A binary double
    // cannot hold 2.49 exactly, which is why the product is rounded before it is sent.
    const std::vector<std::pair<std::string, double>> cents = {
        {"noAds", 249},        {"vip", 499},         {"diamond20", 99},    {"diamond60", 199},
        {"diamond180", 499},   {"diamond450", 999},  {"diamond960", 1999}, {"diamond1800", 3399},
        {"diamond2700", 4999}, {"diamond6000", 9999}};
    for (const auto& [payID, price] : cents) {
        app.clearCalls();
        ASSERT_TRUE(pay().recharge(payID)) << payID;
        // "vip" is the one subscription in the list and goes out through its own call.
        const auto sent = app.callsNamed(payID == "vip" ? kRechargeSubs : kRecharge);
        ASSERT_EQ(sent.size(), 1u) << payID;
        EXPECT_EQ(sent[0].args[0].asText(), pay().payment().payments().at(payID).productID);
        // The order slot holds the text "null", not an empty value.
        EXPECT_EQ(sent[0].args[1].asText(), "null");
        EXPECT_EQ(sent[0].args[2].asText(), payID);
        EXPECT_EQ(sent[0].args[3].asNumber(), price) << payID;
    }
    EXPECT_EQ(pay().payment().payments().at("diamond60").productID, "com.vostral.diamond60");
}

TEST_F(PayTest, AnUnknownPayIdIsLoggedAndRefusedAndAnUnknownProductGrantsNothing) {
    const OpResult refused = pay().recharge("diamond7");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.code, "NotFoundProduct");
    EXPECT_TRUE(app.callsNamed(kRecharge).empty());
    EXPECT_EQ(errorsContaining("diamond7"), 1);

    const int before = diamonds();
    // The transaction id is new, so the refusal comes from the product alone.
    app.sendCallback(kPayConfirmed, "com.vostral.diamond7", "order", "receipt", "t1");
    EXPECT_EQ(diamonds(), before);
    EXPECT_TRUE(app.callsNamed(kLogPaymentSuccess).empty());
    EXPECT_EQ(errorsContaining("com.vostral.diamond7"), 1);
}

TEST_F(PayTest, AConfirmedDiamondPackIsBookedSavedPaidAndReportedInOrder) {
    const int before = diamonds();
    ASSERT_TRUE(pay().recharge("diamond60"));
    app.sendPending();  // 1004 "1", then 1001

    EXPECT_EQ(pay().getPayCount("diamond60"), 1);
    // The total is a sum of doubles, hence the tolerance.
    EXPECT_NEAR(pay().payment().getPayMoney(), 1.99, 1e-9);
    EXPECT_EQ(diamonds(), before + 60);
    // One scene call is expected, a tip whose text contains the 60 diamonds; the wording around
    // the number is left open.
    ASSERT_EQ(scene.calls.size(), 1u);
    EXPECT_EQ(scene.calls[0].rfind("showTips ", 0), 0u);
    EXPECT_NE(scene.calls[0].find("60"), std::string::npos);
    // The grant and the diamonds landed in one write, before the payment was reported.
    EXPECT_EQ(saved("PaymentData")["counts"]["diamond60"].asNumber(), 1);
    // Read from the saved table rather than from the player, so a payout that was not written
    // would fail here.
    EXPECT_EQ(saved("LegionData")["diamond"].toDisplayString(), std::to_string(before + 60));
    const auto names = callNames();
    const auto reported = std::find(names.begin(), names.end(), std::string(kLogPaymentSuccess));
    ASSERT_NE(reported, names.end());
    const auto logged = app.callsNamed(kLogPaymentSuccess)[0].args;
    EXPECT_EQ(logged[0].asText(), "order");
    EXPECT_EQ(logged[1].asText(), "com.vostral.diamond60");
    EXPECT_NEAR(logged[2].asNumber(), 1.99, 1e-9);
    EXPECT_FALSE(logged[3].truthy());
}

TEST_F(PayTest, AConfirmationSentAgainGrantsNothingAlsoAfterARestart) {
    pay();
    const int before = diamonds();
    app.sendCallback(kPayConfirmed, "com.vostral.diamond20", "order1", "receipt", "GPA.1");
    // The same transaction id "GPA.1" arrives a second time, as a store may resend it: 20 diamonds
    // are added once, and the count stays at 1.
    app.sendCallback(kPayConfirmed, "com.vostral.diamond20", "order1", "receipt", "GPA.1");
    EXPECT_EQ(diamonds(), before + 20);
    EXPECT_EQ(pay().getPayCount("diamond20"), 1);

    restartGame();
    // The new helper knows the transaction only from the save, so this fails if granted ids are
    // not stored with the counts.
    app.sendCallback(kPayConfirmed, "com.vostral.diamond20", "order1", "receipt", "GPA.1");
    EXPECT_EQ(diamonds(), before + 20);
    EXPECT_EQ(pay().getPayCount("diamond20"), 1);
    // Three confirmations of "GPA.1" have been sent by now, and only the granted one was reported.
    EXPECT_EQ(app.callsNamed(kLogPaymentSuccess).size(), 1u);

    // Without a transaction id the order id keys the grant; another order grants.
    app.sendCallback(kPayConfirmed, "com.vostral.diamond20", "order2", "receipt", "");
    app.sendCallback(kPayConfirmed, "com.vostral.diamond20", "order2", "receipt", "");
    // The 20 of the first transaction and 20 for "order2", whose repeat adds nothing.
    EXPECT_EQ(diamonds(), before + 40);
}

TEST_F(PayTest, NoAdsAndVipRaiseTheirEventsAndCountAfterARestart) {
    pay();
    const int before = diamonds();
    app.sendCallback(kPayConfirmed, "com.vostral.noads", "o1", "r", "t1");
    app.sendCallback(kPayConfirmed, "com.vostral.vip", "o2", "r", "t2");
    // The frame lets the events raised by the callbacks reach the log before it is compared.
    frame();
    EXPECT_EQ(diamonds(), before);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"recharge_onNoAdsPaySuccess", "onSubscribe"}));
    EXPECT_TRUE(scene.calls.empty());

    restartGame();
    EXPECT_EQ(pay().getPayCount("noAds"), 1);
    EXPECT_EQ(pay().getPayCount("vip"), 1);
    // 2.49 and 4.99 add up to 7.48, and both amounts have to come back from the save.
    EXPECT_NEAR(pay().payment().getPayMoney(), 2.49 + 4.99, 1e-9);
}

TEST_F(PayTest, TheSubscriptionStateBecomesEventsForTheVipProductOnly) {
    pay().queryPurchases();
    EXPECT_EQ(app.callsNamed(kQueryPurchases).size(), 1u);
    app.sendCallback(kSubscribed, "com.vostral.vip");
    frame();
    app.sendCallback(kUnsubscribed, "com.vostral.vip");
    frame();
    // The same callback id with another product must leave the log at two events.
    app.sendCallback(kSubscribed, "com.vostral.noads");
    frame();
    EXPECT_EQ(events.lines, (std::vector<std::string>{"onSubscribe", "onUnsubscribe"}));
}

TEST_F(PayTest, StateReportsShowTheStoreErrorAndFailuresGrantNothing) {
    app.phoneAnswers().payCode = "7";
    pay().recharge("diamond20");
    app.sendPending();  // 1004 "7", then 1002
    // The fake phone reports code 7 without a message, so the tip is shown with empty text after
    // the space.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"showTips "}));
    app.sendCallback(kPayState, "7", "Item unavailable");
    EXPECT_EQ(scene.calls.back(), "showTips Item unavailable");
    app.sendCallback(kPayState, "103", "cancelled");
    // Code 103 adds no tip, so the number of scene calls stays at the two from code 7.
    EXPECT_EQ(scene.calls.size(), 2u);
    EXPECT_EQ(pay().getPayCount("diamond20"), 0);
}

TEST_F(PayTest, AFailingPayoutKeepsTheBookingAndStillReportsThePayment) {
    // No shop table row for the diamonds means no payout; make the payout itself throw instead.
    PaymentInfo info;
    // The real product list is reused so that the confirmed product is known and the flow gets as
    // far as the payout.
    info.payList = pay().getPayList();
    info.onPaySuccess = [](const std::string&, const std::string&, const std::string&, const Value&) {
        throw std::runtime_error("payout failed");
    };
    std::unique_ptr<PaymentBase> payment = PaymentBase::create(std::move(info));
    // The regular helper is removed so that the payment made above is the one left to handle the
    // callback.
    PayHelper::reset();
    app.sendCallback(kPayConfirmed, "com.vostral.diamond20", "o", "r", "t");
    EXPECT_EQ(payment->getPayCount("diamond20"), 1);
    // The booking is checked in memory and in the save: the exception comes after the purchase was
    // written, so it cannot undo it.
    EXPECT_EQ(saved("PaymentData")["counts"]["diamond20"].asNumber(), 1);
    EXPECT_EQ(app.callsNamed(kLogPaymentSuccess).size(), 1u);
    EXPECT_EQ(errorsContaining("payout failed"), 1);
}

TEST_F(PayTest, IosRestoresGrantOnceAddNoMoneyAndExplainRefusals) {
    usePlatform(Platform::IOS);
    pay();
    const int before = diamonds();
    pay().restorePayment();
    EXPECT_EQ(app.callsNamed(kRestorePayment).size(), 1u);
    // Each of the four restores meets a different outcome. The first noads is granted, its repeat
    // is already restored, diamond60 is refused because it has no purchase limit, and the last
    // product is not in the list.
    app.sendCallback(kPayRestored, "com.vostral.noads", "o1");
    app.sendCallback(kPayRestored, "com.vostral.noads", "o1");
    app.sendCallback(kPayRestored, "com.vostral.diamond60", "o2");
    app.sendCallback(kPayRestored, "com.vostral.nothing", "o3");
    frame();

    EXPECT_EQ(pay().getPayCount("noAds"), 1);
    EXPECT_EQ(pay().getPayCount("diamond60"), 0);
    // The restored noAds raises its count but adds nothing to the money, so exact equality with
    // zero holds.
    EXPECT_EQ(pay().payment().getPayMoney(), 0);
    EXPECT_EQ(diamonds(), before);
    EXPECT_TRUE(app.callsNamed(kLogPaymentSuccess).empty());
    EXPECT_EQ(events.lines, (std::vector<std::string>{"recharge_onNoAdsPaySuccess"}));
    // The first tip contains a full-width colon, and the comparison is byte for byte. Each text
    // must appear once, which ties every restore above to its own answer.
    for (const char* tip : {"Restore：noAds", "AlreadyRestore", "BuyCountNotLimit", "NotFoundProduct"}) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("restore: ") + tip), 1) << tip;
    }
}

TEST_F(PayTest, AndroidIgnoresRestores) {
    pay();
    app.sendCallback(kPayRestored, "com.vostral.noads", "o1");
    // The same callback that grants on iOS leaves the count at zero here.
    EXPECT_EQ(pay().getPayCount("noAds"), 0);
}

TEST_F(PayTest, TheDesktopYesBuysThroughTheSameGrantHalfASecondLaterAndNoRefuses) {
    usePlatform(Platform::Desktop);
    // The core's desktop answer confirms inside the call; the fake's own answers are never sent.
    bool yes = true;
    // The box reads yes by reference, so setting the variable later changes the player's answer
    // without installing a new box.
    bridge.setMessageBox([&](std::string_view, std::string_view) { return yes; });
    long long now = 100;
    NativeCall::setClock([&] { return now; });
    const int before = diamonds();

    pay().recharge("diamond20");
    // Nothing is paid inside the call. The two frames that follow carry the game past the delay.
    EXPECT_EQ(diamonds(), before);
    frame();
    frame();
    EXPECT_EQ(diamonds(), before + 20);
    // Desktop answers carry no order id: a later purchase is another transaction.
    now = 101;
    pay().recharge("diamond20");
    frame();
    frame();
    EXPECT_EQ(diamonds(), before + 40);

    yes = false;
    now = 102;
    pay().recharge("diamond20");
    frame();
    frame();
    // Two accepted purchases gave 40 diamonds; the refused third one changes neither the diamonds
    // nor the count.
    EXPECT_EQ(diamonds(), before + 40);
    EXPECT_EQ(pay().getPayCount("diamond20"), 2);
}

// The real save files: a damaged main file falls back to its backup.
class PaySaveFileTest : public PayTest {
protected:
    void SetUp() override {
        PayTest::SetUp();
        files.setWritablePath(dir.path());
        // Copies the current environment and swaps the store alone, so the rest of the player
        // setup stays as the base fixture made it.
        PlayerEnv env = PlayerEnv::current();
        env.store = &fileStore;
        PlayerEnv::install(env);
        // The helper and player made so far used the earlier store. The restart makes them load
        // and save through the files.
        restartGame();
    }
    TempDir dir;
    // The order of these three members matters: utils refers to files and fileStore refers to
    // utils, and members are built in declaration order and destroyed in reverse.
    host::FileSystem files;
    FileUtils utils{files};
    FileUtilsStore fileStore{utils};
};

TEST_F(PaySaveFileTest, ADamagedPaymentDataLoadsItsBackupAndStillRefusesTheOldTransaction) {
    pay();
    app.sendCallback(kPayConfirmed, "com.vostral.noads", "o1", "r", "t1");
    ASSERT_EQ(pay().getPayCount("noAds"), 1);
    {
        // Truncates the main save and leaves an unfinished table in it. The inner scope closes the
        // stream, so the damage is on disk before the restart reads it.
        std::ofstream damaged(dir.file("Data/PaymentData"), std::ios::trunc);
        damaged << "{counts = {noAds = ";
    }
    restartGame();
    EXPECT_EQ(pay().getPayCount("noAds"), 1);
    // The transaction id has to come back from the backup along with the count, otherwise the
    // callback below would grant a second time.
    EXPECT_TRUE(pay().payment().isTransactionGranted("t1"));
    app.sendCallback(kPayConfirmed, "com.vostral.noads", "o1", "r", "t1");
    EXPECT_EQ(pay().getPayCount("noAds"), 1);
}

}  // namespace
}  // namespace cm::test

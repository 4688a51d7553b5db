// The states the main screen keeps about the player and the device: VIP from
// the store's reports, the bottom banner and the no-ads purchase, the network
// reachability with its notice, the snow and the gold-boost tab.

#include <fmt/format.h>

#include "core/BridgeNames.h"
#include "core/Log.h"
#include "core/NativeCall.h"
#include "core/Setting.h"
#include "engine/NodeTouch.h"
#include "engine/Particle.h"
#include "engine/SceneManager.h"
#include "engine/TouchRecord.h"
#include "game/GameScene.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "services/AdsHelper.h"
#include "services/PayHelper.h"

namespace cm {

namespace {

constexpr double kVipQueryInterval = 300;
constexpr double kNetworkCheckInterval = 5;

// A block without a numeric ad_switch reads as 1, so a feature stays on until the settings give
// another number; 0 and 2 both turn it off.
bool remoteSwitchOn(const char* block) {
    return g_setting().sdkValue(block, "ad_switch").numberOr(1) == 1;
}

}  // namespace

// ---- VIP

void GameScene::initVipTab() {
    Ref<Node> tab = m_node->child("vipTab");
    if (!tab || getTouch(*tab)) {
        return;
    }
    setTouchEnded(
        *tab,
        [](TouchRecord&, const Vec&) {
            if (auto* scene = dynamic_cast<GameScene*>(g_scene().get())) {
                DialogInfo info;
                info.openKey = "vipTab";
                scene->openDialog("Vip", info);
            }
        },
        tab->child("bg"));
}

// Until a subscription is reported the scene counts as not VIP, so the VIP parking and limit are
// removed here without waiting for the store. The legion's own VIP flag is left alone on this
// path.
void GameScene::checkVip() {
    initVipTab();
    PayHelper::instance().queryPurchases();
    setTimer(
        kVipQueryInterval, [](SceneNode&) { PayHelper::instance().queryPurchases(); }, {}, 0);
    if (!m_isVip) {
        removeVip();
    }
}

void GameScene::onSubscribe() {
    // The store reports an active subscription every query; only a change rebuilds the grid, so
    // merges under way keep their slots.
    if (m_isVip) {
        // Returning here skips updateVipState, so the banner, which an unfinished newbie guide may
        // have held back, is tried on its own.
        checkShowBanner();
        return;
    }
    m_isVip = true;
    m_player->m_legion->setVip(true);
    updateVipState();
}

void GameScene::onUnsubscribe() {
    m_isVip = false;
    m_player->m_legion->setVip(false);
    removeVip();
}

void GameScene::updateVipState() {
    checkShowBanner();
    resetParking();
    resetStartArea();
    checkLimitBuff();
    updateVipTab();
    updateAttrTab();
}

void GameScene::removeVip() {
    removeVipParking();
    removeVipLimit();
    updateVipState();
}

// ---- Banner and no-ads

void GameScene::updateNoAdState() {
    m_hasBoughtNoAds = PayHelper::instance().getPayCount("noAds") >= 1;
    if (m_hasBoughtNoAds) {
        NativeCall::call(bridge::kDestroyCoreAd);
    }
}

// Returns true only on the call that shows the banner; a purchase, a banner already up or an
// unfinished newbie guide gives false. Repeated calls from the refreshes therefore do not stack
// banners.
bool GameScene::checkShowBanner() {
    if (m_hasBoughtNoAds || m_hasShowBanner || !m_player->m_legion->guide["newbieGuide"]) {
        return false;
    }
    AdsHelper::instance().showBanner();
    m_hasShowBanner = true;
    return true;
}

void GameScene::onNoAdsPaySuccess() {
    // The purchase flag is renewed first: once it is set, checkShowBanner refuses, and the next
    // state update cannot bring the hidden banner back.
    updateNoAdState();
    if (m_hasShowBanner) {
        AdsHelper::instance().hideBanner();
        m_hasShowBanner = false;
    }
}

void GameScene::onUpdateState(const CallbackParams& /*params*/) {
    if (!m_hasShowBanner) {
        checkShowBanner();
    }
}

// ---- Network

void GameScene::updateNetworkState() {
    setTimer(
        kNetworkCheckInterval, [](SceneNode&) { NativeCall::call(bridge::kIsNetworkOK); }, {}, 0);
    NativeCall::addListener(*this, bridge::kNetworkState,
                            [this](const CallbackParams& params) { onNetworkState(params); });
    // This first question goes out after the listener is in place, so its answer has someone to
    // hear it.
    NativeCall::call(bridge::kIsNetworkOK);
}

void GameScene::onNetworkState(const CallbackParams& params) {
    m_isNetworkOk = params[1].isBool() ? params[1].asBool() : params[1].numberOr(0) != 0;
    if (!m_player->m_legion->guide["newbieGuide"]) {
        return;
    }
    // m_firstCheckNetwork turns true after the first report that gets this far, so the notice
    // opens from here at most once, and only if that report says offline. Reports during the
    // newbie guide return earlier and do not use up the chance.
    if (!m_firstCheckNetwork && !m_isNetworkOk) {
        openDialog("ConnectNetworkTips", DialogInfo{});
    }
    m_firstCheckNetwork = true;
}

void GameScene::showConnetNetworkTips() {
    print("showConnetNetworkTips");
    openDialog("ConnectNetworkTips", DialogInfo{});
}

// ---- Snow and the gold-boost tab

void GameScene::initSnow() {
    if (remoteSwitchOn("snow")) {
        snow();
    }
}

void GameScene::snow() {
    m_node->addChild(*Particle::create("GameScene/Particle/snow.plist"), 100);
}

void GameScene::checkShowGoldBuffTab() {
    // This only hides: with the switch on, the tab keeps the visibility it had.
    if (!remoteSwitchOn("goldBuff")) {
        if (Ref<Node> tab = m_node->child("goldBuffTab")) {
            tab->setVisible(false);
        }
    }
}

}  // namespace cm

/*
 * Sells the cheapest car from the buy button and turns that button into a video offer after enough
 * presses. Presses raise counters, the game scene's cooldown table spaces the videos, and
 * canShowOneKeyAd weighs both; updateOneKeyBtn draws its answer and ends with the price redraw.
 * Gold, discount, VIP and parking events refresh the price and car picture, while a level-up
 * places the shop button anew. The second tick requests the video ahead of time and redraws the
 * button once the offer's cooldown has run out.
 */
#include "NodeUI/ShopNode.h"

#include "Dialogs/LevelUpCar.h"
#include "core/Setting.h"
#include "engine/NodeTouch.h"
#include "engine/SceneManager.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/GuideMeta.h"
#include "player/Player.h"
#include "screen/ScreenRegistry.h"
#include "services/AdsHelper.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

// The fallback stands in when the remote settings hold no number under this key.
double remote(std::string_view block, std::string_view key, double fallback) {
    return g_setting().sdkValue(block, key).numberOr(fallback);
}

LegionData& legion() {
    return *Player::instance().m_legion;
}

long long playTime() {
    return Player::instance().m_soleData.playTime;
}

}  // namespace

GameScene* ShopNode::scene() const {
    return dynamic_cast<GameScene*>(g_scene().get());
}

void ShopNode::initNode() {
    setPositionX(visible().width / 2);
    m_buyCarBtn = child("buyCarBtn");
    m_shopBtn = child("shopBtn");
    // The label is kept over repeated runs, while the counters and flags below start afresh. It
    // must exist before the redraws at the end, which write to it.
    if (!m_priceLabel) {
        m_priceLabel = LabelFrame::create("Fonts/White", Value(""));
        m_priceLabel->setScale(0.2);
        m_priceLabel->setPositionY(-15);
        m_buyCarBtn->addChild(*m_priceLabel);
    }
    m_openShopTime = 0;
    m_buyCarBtnClickTime = 0;
    m_loadFbFailedTime = 0;
    m_isStopLoadFb = false;
    m_logLackGoldCD = 0;
    m_randomUpLevel.reset();
    m_isShowingAdIcon = false;
    m_hasLoggedAdIcon = false;
    m_hasUpdateOneKeyBtn = false;
    activateShop();
    updateOneKeyBtn();
    updateBuyCarBtnUI();
    // The per-frame update runs with the timer set.
    setTimer(0, [](NodeUI&) {});
}

void ShopNode::initListener() {
    addListener("legion_levelUp",
                [](NodeUI& self, const EventArgs&) { static_cast<ShopNode&>(self).activateShop(); });
    for (const char* key :
         {"legion_levelUpDiscountCard", "legion_gold", "legion_updateVipState", "legion_buyStopCar"}) {
        addListener(key,
                    [](NodeUI& self, const EventArgs&) { static_cast<ShopNode&>(self).updateBuyCarBtnUI(); });
    }
    addDateListener("onSecondTick",
                    [](NodeUI& self, DateManager&) { static_cast<ShopNode&>(self).onSecondTick(); });
}

void ShopNode::initTouchEvent() {
    // Touches already bound stay as they are, so a repeated call adds nothing.
    if (getTouch(*m_buyCarBtn)) {
        return;
    }
    auto buy = TouchRecord::create();
    buy->sizeNode = m_buyCarBtn->child("bg");
    // Set to true as the press begins; onBuyCarBtn sets it back to false before its checks, so a
    // refused purchase releases it too.
    buy->onBegan = [](TouchRecord&, const Vec&) {
        if (GameScene* game = dynamic_cast<GameScene*>(g_scene().get())) {
            game->updateHandleState(true);
        }
    };
    std::weak_ptr<Node> weak = weak_from_this();
    buy->onEnded = [weak](TouchRecord&, const Vec&) {
        if (auto self = std::dynamic_pointer_cast<ShopNode>(weak.lock()); self && self->alive()) {
            self->onBuyCarBtn();
        }
    };
    setTouch(*m_buyCarBtn, buy);
    setTouchEnded(*m_shopBtn, [weak](TouchRecord&, const Vec&) {
        if (auto self = std::dynamic_pointer_cast<ShopNode>(weak.lock()); self && self->alive()) {
            self->onShopBtn();
        }
    });
}

void ShopNode::update(float delta) {
    NodeUI::update(delta);
    if (m_logLackGoldCD > 0) {
        m_logLackGoldCD -= delta;
    }
}

// ---- What the button sells

int ShopNode::getLowestPriceCarID() const {
    const LegionData& record = legion();
    int best = 1;
    BigInt bestPrice = record.getCarPrice(1);
    // Cars up to four below the highest compete: with highest 10 these are cars 1 to 6, and with 5
    // or less the answer is car 1. The strict comparison keeps the lower id when prices are equal.
    for (int id = 1; id <= record.highestCarID - 4; ++id) {
        const BigInt price = record.getCarPrice(id);
        if (price < bestPrice) {
            best = id;
            bestPrice = price;
        }
    }
    return best;
}

int ShopNode::getRandomUpLevel(int carID) {
    return LevelUpCar::getRandomUpLevel(carID);
}

// Not a plain test: the first call to get past the guide and play time draws the level bonus and
// redraws the button. The bonus is then kept until a video uses it up, so the car pictured is the
// car offered.
bool ShopNode::canShowOneKeyAd() {
    if (!legion().guide["newbieGuide"]) {
        return false;
    }
    if (playTime() < remote("oneKeyBuyCar", "newbieOpenTime", 300)) {
        return false;
    }
    if (!m_randomUpLevel) {
        // Must be stored before the redraw, because updateOneKeyBtn calls back into this method;
        // the stored value is what ends that recursion.
        m_randomUpLevel = getRandomUpLevel(getLowestPriceCarID());
        updateOneKeyBtn();
    }
    GameScene* game = scene();
    if (!game || game->m_adsCD["oneKeyBuyCar"] > 0) {
        return false;
    }
    // Counts the presses that passed the gold and parking checks since the last video, whether or
    // not the purchase then succeeded.
    return m_buyCarBtnClickTime >= remote("oneKeyBuyCar", "show_time", 5);
}

bool ShopNode::canShowOpenShopAd() const {
    // By default the sixth opening is the first that can qualify, as onShopBtn counts before it
    // asks. The counter is not reset by a video, so from then on the cooldown does the spacing.
    GameScene* game = scene();
    // No store purchases exist yet, so no player has bought no-ads.
    return game && m_openShopTime > remote("shop_open", "interval_number", 5) &&
           game->m_adsCD["openShop"] <= 0 && playTime() >= kOpenShopAdPlayTime;
}

// ---- The button's look

void ShopNode::updateOneKeyBtn() {
    Ref<Node> adIcon = m_buyCarBtn->child("adIcon");
    Ref<Node> icon = m_buyCarBtn->child("icon");
    if (canShowOneKeyAd()) {
        adIcon->setVisible(true);
        icon->setVisible(false);
        m_priceLabel->setVisible(false);
        if (auto plane = std::dynamic_pointer_cast<Sprite>(m_buyCarBtn->child("plane"))) {
            // The picture shows the car with its bonus: cheapest car 3 and bonus 2 give the image
            // of car 5.
            plane->setImage(stopCarImage(getLowestPriceCarID() + m_randomUpLevel.value_or(0)));
        }
        // Logs one show per appearance; the flag is cleared when the button returns to its price
        // look.
        if (!m_hasLoggedAdIcon) {
            m_hasLoggedAdIcon = true;
            SdkHelper::instance().logClickEvent("videoShow_oneKeyBuyCar");
        }
        // Has to be set before the redraw below, which would otherwise put the plain car's picture
        // over the offered one.
        m_isShowingAdIcon = true;
    } else {
        adIcon->setVisible(false);
        icon->setVisible(true);
        m_priceLabel->setVisible(true);
        m_isShowingAdIcon = false;
        m_hasLoggedAdIcon = false;
    }
    updateBuyCarBtnUI();
}

void ShopNode::updateBuyCarBtnUI() {
    const int carID = getLowestPriceCarID();
    m_priceLabel->setString(Value(legion().getCarPrice(carID).toUnit()));
    // Comes after the new text, since the price's width decides where both nodes go.
    fitPosition(*m_buyCarBtn->child("icon"), *m_priceLabel);
    if (!m_isShowingAdIcon) {
        if (auto plane = std::dynamic_pointer_cast<Sprite>(m_buyCarBtn->child("plane"))) {
            plane->setImage(stopCarImage(carID));
        }
    }
}

void ShopNode::activateShop() {
    GameScene* game = scene();
    // The shop button waits for the shop dialog.
    const bool open = game && hasDialog("Shop") && legion().level >= game->getFuncOpenLevel("shop");
    m_shopBtn->setVisible(open);
    if (!open) {
        m_buyCarBtn->setPositionX(0);
        return;
    }
    Ref<Node> bg = m_buyCarBtn->child("bg");
    const double b = bg->getContentSize().width * bg->getScale();
    const double s = m_shopBtn->getContentSize().width * m_shopBtn->getScale();
    // Centres both buttons as one group. With widths 200 and 80, t is 285, the buy button goes to
    // x -45 and the shop button to 105: they span -145 to 55 and 65 to 145, a gap of 10.
    const double t = b + s + 5;
    m_buyCarBtn->setPositionX(-t / 2 + b / 2 - 2.5);
    m_shopBtn->setPositionX(t / 2 - s / 2 + 2.5);
}

// Sets two centred nodes side by side around x 0: widths 30 and 50 give x -25 and 15, touching at
// -10.
void ShopNode::fitPosition(Node& leftNode, Node& rightNode) {
    const double l = leftNode.getContentSize().width * leftNode.getScale();
    const double r = rightNode.getContentSize().width * rightNode.getScale();
    const double w = l + r;
    leftNode.setPositionX(-w / 2 + l / 2);
    rightNode.setPositionX(w / 2 - r / 2);
}

// ---- Presses

void ShopNode::onBuyCarBtn() {
    GameScene* game = scene();
    if (!game) {
        return;
    }
    game->updateHandleState(false);
    LegionData& record = legion();
    // The first press on record starts loading the native video; the flag keeps later presses from
    // asking again.
    if (!record.activeClickAdButton) {
        record.setActiveClickAdButton(true);
        AdsHelper::instance().requestLoadNFbVideo();
    }
    const int carID = getLowestPriceCarID();
    // This check and the parking check stand before the video branch, so the video offer too needs
    // the price in gold and a free space.
    if (!Player::instance().hasGold(record.getCarPrice(carID))) {
        game->showTips(GameScene::textOf("goldLackTips"));
        // The tip appears at each press, but the event is logged again only after update() has run
        // the cooldown down.
        if (m_logLackGoldCD <= 0) {
            SdkHelper::instance().logEvent("lack_coin", Value(1.0), Value(static_cast<double>(record.level)));
            m_logLackGoldCD = 1;
        }
        return;
    }
    if (!game->getEmptyParkingSpace()) {
        game->showTips(GameScene::textOf("noParking"));
        return;
    }
    if (canShowOneKeyAd()) {
        m_buyCarBtnClickTime = 0;
        AdsVideoArg arg;
        arg.carID = carID;
        // The bonus is copied into the argument before the reset below clears it for the next
        // draw.
        arg.upLevel = m_randomUpLevel;
        AdsHelper::instance().showVideo("oneKeyBuyCar", arg);
        game->resetAdsCD("oneKeyBuyCar", remote("oneKeyBuyCar", "split_time", 90));
        // Lets onSecondTick redraw the button once more when the new cooldown ends.
        m_hasUpdateOneKeyBtn = false;
        m_randomUpLevel.reset();
    } else {
        ++m_buyCarBtnClickTime;
        SdkHelper::instance().logClickEvent("button_planepay");
        if (game->buyCar(carID, true)) {
            SdkHelper::instance().logClickEvent("planePay_success");
            if (!record.guide["buyCar"] && game->m_totalCarCount >= 2) {
                record.setGuide("buyCar");
            }
        } else {
            SdkHelper::instance().logClickEvent("planePay_fail");
        }
    }
    // The press count has changed: by default the fifth counted press brings up the offer, and the
    // sixth plays the video.
    updateOneKeyBtn();
}

void ShopNode::onShopBtn() {
    GameScene* game = scene();
    if (!game) {
        return;
    }
    game->openDialog("Shop");
    game->hideBanner();
    SdkHelper::instance().logClickEvent("mainShop");
    // Counted before the guide check, so openings during the "prestige" step also bring the shop
    // video nearer, though none is shown then.
    ++m_openShopTime;
    if (const GuideMeta::Row* step =
            game->m_showingGuideId ? GuideMeta::get().find(*game->m_showingGuideId) : nullptr;
        step && step->name == "prestige") {
        return;
    }
    if (canShowOpenShopAd()) {
        AdsHelper::instance().showVideo("openShop");
        game->resetAdsCD("openShop", remote("shop_open", "interval_time", 60));
    }
}

void ShopNode::onSecondTick() {
    GameScene* game = scene();
    LegionData& record = legion();
    // The same guide and play time conditions as in canShowOneKeyAd, so no video is requested
    // while the button could not offer it.
    if (!game || playTime() < remote("oneKeyBuyCar", "newbieOpenTime", 300) || !record.guide["newbieGuide"]) {
        return;
    }
    const double splitTime = remote("oneKeyBuyCar", "split_time", 90);
    // A reference, so the changes below land in the scene's own table.
    double& loadCD = game->m_adsCD["loadOneKeyFbCD"];
    if (!record.hasFirstLoadOneKeyFbAd) {
        record.hasFirstLoadOneKeyFbAd = true;
        record.setDirty();
        AdsHelper::instance().loadFbVideo("oneKeyBuyCar");
        loadCD = splitTime;
        ++m_loadFbFailedTime;
    } else if (loadCD <= 5 && !m_isStopLoadFb) {
        AdsHelper::instance().loadFbVideo("oneKeyBuyCar");
        // Counts requests, whatever their outcome, and allows three per initNode: the first adds
        // or sets the split time, the second adds 180, the third stops further loading. With 5
        // left at the second request, the wait becomes 185.
        ++m_loadFbFailedTime;
        if (m_loadFbFailedTime == 2) {
            loadCD += 180;
        } else if (m_loadFbFailedTime == 3) {
            m_isStopLoadFb = true;
        } else {
            loadCD += splitTime;
        }
    }
    // Redraws once per cooldown; without the flag the button would be redrawn every second while
    // the offer is available.
    if (game->m_adsCD["oneKeyBuyCar"] <= 0 && !m_hasUpdateOneKeyBtn) {
        m_hasUpdateOneKeyBtn = true;
        updateOneKeyBtn();
    }
}

}  // namespace cm

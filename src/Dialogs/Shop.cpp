// The shop's frame and car tab.
//
// Sections: helpers; frame (opening, listeners, tabs, scale-in, closing, counters);
// rows and list buttons; car tab (rows and scroll memory, video offers, the sale rules, buying,
// drawing a row).

#include "Dialogs/Shop.h"

#include "Dialogs/DialogPieces.h"
#include "core/EventDispatcher.h"
#include "core/MathExt.h"
#include "core/Setting.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Sprite.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Metadata/GuideMeta.h"
#include "player/Player.h"
#include "services/AdsHelper.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

constexpr const char* kPriceFont = "Fonts/White";
constexpr const char* kCounterFont = "Fonts/Yellow";
constexpr double kPriceScale = 0.2;
constexpr double kCounterScale = 0.2;
constexpr double kCounterX = 30;
constexpr double kCounterPadding = 150;
constexpr double kTabHitWidth = 100;
constexpr double kTabHitHeight = 50;
constexpr double kTabMoveTime = 0.5;
// Seconds that must pass before another lack_coin event is logged, so that quick taps do not flood
// the log.
constexpr double kLackGoldLogCD = 1;
constexpr double kSideBySideGap = 5;
// Rows are made for these two types and no others. The second type gets a row, but hasUnlock and
// the buying checks ask for the first, so such a car stays shown as locked.
constexpr int kCarOnSale = 1;
constexpr int kCarNeverOnSale = 4;
// The scroll view's event that follows a movement of the list.
constexpr int kScrolledEvent = 4;
// Node names of the tab buttons. page() adds "Node" to find the page, so a new tab needs both
// nodes in the layout.
constexpr const char* kTabs[] = {"carTab", "prestigeTab", "shopTab"};

LegionData& legion() {
    return *Player::instance().m_legion;
}

double remote(std::string_view block, std::string_view key, double fallback) {
    return g_setting().sdkValue(block, key).numberOr(fallback);
}

// An unknown car gives 0, which matches neither type above and so fails every sale check.
int carType(int carID) {
    const CarListMeta::Row* car = CarListMeta::get().find(carID);
    return car ? car->type : 0;
}

// Seconds left before an offer may return. No scene or no entry counts as 0, which means the offer
// is ready.
double adsCD(const GameScene* scene, const std::string& key) {
    if (!scene) {
        return 0;
    }
    const auto it = scene->m_adsCD.find(key);
    return it == scene->m_adsCD.end() ? 0 : it->second;
}

}  // namespace

void Shop::setImage(const Ref<Node>& node, std::string_view image) {
    // The cast gives null for a missing node as well as for one that is not a sprite, so rows
    // lacking a picture are passed over quietly.
    if (auto* sprite = dynamic_cast<Sprite*>(node.get())) {
        sprite->setImage(image);
    }
}

void Shop::setPercent(const Ref<Node>& node, double percent) {
    if (auto* sprite = dynamic_cast<Sprite*>(node.get())) {
        sprite->setPercent(percent);
    }
}

std::optional<double>& Shop::scrollMemory() {
    // One value for all shops, kept in memory while the program runs. A shop opened later in the
    // same run can thus return to the old place.
    static std::optional<double> memory;
    return memory;
}

// ---- Frame

void Shop::initNode(const DialogInfo& /*info*/) {
    loadCentredLayout(*this, kLayout);
    // Has to come first: the rows, the tabs and the tab background below all use the scale it
    // sets.
    fitScreen();
    initCarTabNode();
    initPrestigeTab();
    for (const char* tab : kTabs) {
        Ref<Node> button = m_csNode->child(tab);
        // Done before showTab, which moves the tab background to the button's position.
        button->setPositionX(button->getPositionX() * m_sceneScale);
    }
    Ref<Node> tabBg = m_csNode->child("tabBg");
    tabBg->setContentWidth(tabBg->getContentWidth() * m_sceneScale);
    for (const auto& [tab, key] :
         {std::pair{"carTab", "car"}, {"prestigeTab", "prestige"}, {"shopTab", "shop"}}) {
        if (auto text = m_csNode->child(tab)->childAs<Label>("text")) {
            text->setString(Value(GameScene::textOf(key)));
        }
    }
    m_goldLabel = LabelFrame::create(kCounterFont, Value(""));
    m_diamondLabel = LabelFrame::create(kCounterFont, Value(""));
    for (const auto& [label, holder] :
         {std::pair{m_goldLabel, "goldNode"}, {m_diamondLabel, "diamondNode"}}) {
        label->setScale(kCounterScale);
        label->setAnchorPoint(0, 0.5);
        label->setPositionX(kCounterX);
        m_csNode->child(holder)->addChild(*label);
    }
    // Purchases are counted per opening, so those of an earlier visit do not bring up the level-up
    // offer.
    m_clickTime.clear();
    m_logLackGoldCD = 0;

    const GameScene* scene = mainScene();
    // Stays null without a scene, without a running guide or with an unknown guide ID, and the
    // shop then opens on the cars.
    const GuideMeta::Row* step =
        scene && scene->m_showingGuideId ? GuideMeta::get().find(*scene->m_showingGuideId) : nullptr;
    if (step && step->name == "prestige") {
        // The prestige list is normally built on the first press of its tab. The guide opens
        // straight on it, so it has to be built here.
        initPrestigeTabNode();
        showTab("prestigeTab");
        showPrestigeGuide();
    } else {
        showTab("carTab");
    }
    // Comes last because it fills the counters and rows created above.
    updateUI();
}

// Two scales are used. The close button and the background follow the full ratio s, while tabs and
// rows use m_sceneScale, which stops at 1. A screen 1.2 times the design width gives s = 1.2 but
// rows at scale 1; at 0.8 both are 0.8.
void Shop::fitScreen() {
    const double s = visible().width / kDesignWidth;
    Ref<Node> closeButton = m_csNode->child("close");
    closeButton->setPositionX(closeButton->getPositionX() * s);
    Ref<Node> bg = m_csNode->child("bg");
    bg->setContentWidth(bg->getContentWidth() * s);
    if (s > 1) {
        Ref<Node> topBg = m_csNode->child("topBg");
        topBg->setScaleX(topBg->getScaleX() * s);
    }
    m_sceneScale = std::min(s, 1.0);
    m_itemWidth = kItemWidth;
    // The slot height shrinks with the row, or narrow screens would show gaps between rows. The
    // slot width stays as it is.
    m_itemHeight = kItemHeight * m_sceneScale;
}

void Shop::initListener() {
    const auto refresh = [](Dialog& dialog, const EventArgs&) { static_cast<Shop&>(dialog).updateUI(); };
    // These events can change several tabs or the counters, so they redraw everything. The two
    // groups below touch one tab and redraw just that.
    for (const char* key :
         {"legion_gold", "legion_diamond", "recharge_onNoAdsPaySuccess", "onSubscribe", "onUnsubscribe",
          "legion_levelUpTrackEquip", "legion_levelUpDiscountCard", "legion_rewardFreeDiamond"}) {
        addListener(key, refresh);
    }
    for (const char* key : {"legion_addCarDiscount", "legion_costCarDiscount"}) {
        // Card changes affect the offers and the discount mark in the car rows, so the counters
        // are left alone.
        addListener(key, [](Dialog& dialog, const EventArgs&) { static_cast<Shop&>(dialog).updateCarUI(); });
    }
    addListener("legion_levelUpPrestigeCar",
                [](Dialog& dialog, const EventArgs&) { static_cast<Shop&>(dialog).updatePrestigeUI(); });
}

void Shop::initTouchEvent() {
    const auto weak = weak_from_this();
    for (const char* tab : kTabs) {
        Ref<Node> button = m_csNode->child(tab);
        Ref<TouchRecord> touch = TouchRecord::create();
        // The touch area is a fixed 100 by 50 box around the button's world position, worked out
        // at the time of the touch, so it follows the button wherever the layout or the opening
        // scale has put it.
        touch->getRect = [node = std::weak_ptr<Node>(button)](TouchRecord&) {
            const Ref<Node> live = node.lock();
            const XY at = live ? live->convertToWorldSpace() : XY{};
            return Rect{at.x - kTabHitWidth / 2, at.y - kTabHitHeight / 2, kTabHitWidth, kTabHitHeight};
        };
        touch->onEnded = [weak, name = std::string(tab)](TouchRecord&, const Vec&) {
            auto shop = std::static_pointer_cast<Shop>(weak.lock());
            if (!shop || !shop->alive()) {
                return;
            }
            // The prestige and shop lists are built on first use, which keeps the opening light.
            // updateUI skips lists not yet built, so it must run once more right after building.
            if (name == "prestigeTab" && !shop->m_hasPrestigeList) {
                shop->initPrestigeTabNode();
                shop->updateUI();
            } else if (name == "shopTab" && !shop->m_hasShopList) {
                shop->initShopTabNode();
                shop->updateUI();
            }
            // The tab is switched before the guide is asked for, so the guide meets the page the
            // player is now on.
            shop->showTab(name);
            shop->showPrestigeGuide();
        };
        setTouch(*button, touch);
    }
    Ref<Node> closeButton = m_csNode->child("close");
    Ref<TouchRecord> close = TouchRecord::create();
    close->isDynamic = true;
    close->onEnded = [weak](TouchRecord&, const Vec&) {
        if (auto shop = std::static_pointer_cast<Shop>(weak.lock()); shop && shop->alive()) {
            shop->close();
        }
    };
    setTouch(*closeButton, close);
}

void Shop::runOpenAnimation() {
    // Starts from nothing and grows to full size. openDone is the last step of the sequence, so it
    // waits for the scale-in to end.
    m_csNode->setScale(0);
    runAction(*m_csNode, Sequence(ScaleTo(kOpenTime, 1, "BackOut"),
                                  CallFunc<Shop>(std::static_pointer_cast<Shop>(self()),
                                                 [](Shop& shop) { shop.openDone(); })));
}

void Shop::onOpen() {
    Dialog::onOpen();
    if (GameScene* scene = mainScene()) {
        scene->updateHandleState(true);
    }
}

void Shop::onClose() {
    Dialog::onClose();
    // The clip exists only once it has been created for the prestige tab, hence the test; it is
    // hidden here on its own.
    if (m_prestigeClip) {
        m_prestigeClip->setVisible(false);
    }
    closeGuide();
    if (GameScene* scene = mainScene()) {
        scene->showBanner();
        scene->updateHandleState(false);
    }
}

void Shop::update(float delta) {
    Dialog::update(delta);
    // May end slightly below zero, so the check in checkBuyCar asks for <= 0 rather than an exact
    // 0.
    if (m_logLackGoldCD > 0) {
        m_logLackGoldCD -= delta;
    }
}

// Turns a tab's name into its page: "carTab" gives the node "carTabNode".
Ref<Node> Shop::page(std::string_view tab) const {
    return m_csNode->child(std::string(tab) + "Node");
}

// Expects the page's node name, such as "carTabNode", not the tab's name as page() does.
Ref<ScrollView> Shop::list(std::string_view pageName) const {
    return m_csNode->child(pageName)->childAs<ScrollView>("scrollView");
}

void Shop::showTab(const std::string& name) {
    m_tabName = name;
    for (const char* tab : kTabs) {
        page(tab)->setVisible(name == tab);
        if (name == tab) {
            Ref<Node> tabBg = m_csNode->child("tabBg");
            // Stops a move still running from the last switch; otherwise two moves would pull the
            // background to different tabs.
            stopAllActions(*tabBg);
            const Ref<Node> button = m_csNode->child(tab);
            runAction(*tabBg,
                      MoveTo(kTabMoveTime, button->getPositionX(), button->getPositionY(), "BackOut"));
        }
    }
    if (m_prestigeClip) {
        // The clip's visibility is switched separately from the page's, so it must follow the tab
        // here.
        m_prestigeClip->setVisible(name == "prestigeTab");
    }
    const char* pageKey = name == "carTab"        ? "page_plane"
                          : name == "prestigeTab" ? "page_prestige"
                                                  : "page_shop";
    SdkHelper::instance().logShopEvent(Value(std::string(pageKey)));
}

// The car rows exist from initNode on, while the other two lists are drawn only once they have
// been built.
void Shop::updateUI() {
    updateGold();
    updateDiamond();
    updateCarUI();
    if (m_hasPrestigeList) {
        updatePrestigeUI();
    }
    if (m_hasShopList) {
        updateShopUI();
    }
}

void Shop::updateCounter(LabelFrame& label, Node& holder) {
    Ref<Node> bg = holder.child("bg");
    // Sizes the background by the label's drawn width: content 400 wide at scale 0.2 gives 80,
    // plus 150 of padding makes 230.
    bg->setContentWidth(label.getContentSize().width * label.getScale() + kCounterPadding);
}

// Sets the gold text and then places both counters, because each one's position depends on the
// widths of both.
void Shop::updateGold() {
    m_goldLabel->setString(Value(legion().gold.toUnit()));
    Ref<Node> goldNode = m_csNode->child("goldNode");
    Ref<Node> diamondNode = m_csNode->child("diamondNode");
    updateCounter(*m_goldLabel, *goldNode);
    const Ref<Node> goldBg = goldNode->child("bg");
    const Ref<Node> diamondBg = diamondNode->child("bg");
    const double gw = goldBg->getContentWidth() * goldBg->getScaleX();
    const double dw = diamondBg->getContentWidth() * diamondBg->getScaleX();
    // With a gold background of 200 and a diamond one of 180, total is 440. The diamond node goes
    // to -200 and the gold node to 20, which is 220 further right: the diamond's width and a gap
    // of 40.
    const double total = dw + gw + 60;
    diamondNode->setPositionX(-total / 2 + 20);
    goldNode->setPositionX(total / 2 - gw);
}

void Shop::updateDiamond() {
    m_diamondLabel->setString(Value(legion().diamond.toUnit()));
    updateCounter(*m_diamondLabel, *m_csNode->child("diamondNode"));
    // A new diamond width shifts the gold counter too, and the shared placement lives in
    // updateGold.
    updateGold();
}

void Shop::fitPosition(Node& leftNode, Node& rightNode) {
    placeSideBySide(leftNode, rightNode, kSideBySideGap);
}

// ---- Rows and list buttons

Ref<Node> Shop::addRow(ScrollView& list, const char* layout) {
    Ref<Node> row = createFromCSFile(layout);
    row->setScale(m_sceneScale);
    // The row is scaled by m_sceneScale, and m_itemHeight already contains that scale, so slot and
    // picture agree.
    list.pushNode(*row, m_itemWidth, m_itemHeight);
    return row;
}

Ref<LabelFrame> Shop::addPriceLabel(Node& button) {
    // Left empty on purpose; the text is set when the row is drawn.
    Ref<LabelFrame> label = LabelFrame::create(kPriceFont, Value(""));
    label->setScale(kPriceScale);
    button.addChild(*label);
    return label;
}

// Wires a row's button with a test at the press and an action at the release. The test is not
// repeated at the release, so onEnd has to check again whatever may have changed in between, as
// checkBuyCar and onVideoBtn do.
void Shop::setListButton(Node& button, std::function<bool(Shop&)> accepts, std::function<void(Shop&)> onEnd) {
    const auto weak = weak_from_this();
    Ref<TouchRecord> touch = TouchRecord::create();
    touch->sizeNode = button.child("bg");
    touch->isContainer = true;
    touch->onBegan = [weak, accepts = std::move(accepts)](TouchRecord&, const Vec&) {
        auto shop = std::static_pointer_cast<Shop>(weak.lock());
        return shop && shop->alive() && accepts(*shop);
    };
    touch->onEnded = [weak, onEnd = std::move(onEnd)](TouchRecord&, const Vec&) {
        if (auto shop = std::static_pointer_cast<Shop>(weak.lock()); shop && shop->alive()) {
            onEnd(*shop);
        }
    };
    setTouch(button, touch);
}

// ---- Car tab

void Shop::initCarTabNode() {
    Ref<ScrollView> cars = list("carTabNode");
    for (const CarListMeta::Row& car : CarListMeta::get().rows()) {
        if (car.type != kCarOnSale && car.type != kCarNeverOnSale) {
            continue;
        }
        // Copied so that the callbacks below capture a plain number and hold no reference to the
        // table row.
        const int carID = car.carID;
        CarItem item;
        item.node = addRow(*cars, kCarItemLayout);
        Ref<Node> buyCarBtn = item.node->child("buyCarBtn");
        item.m_priceLabel = addPriceLabel(*buyCarBtn);
        setImage(item.node->child("car"), carImage(carID));
        if (auto name = item.node->childAs<Label>("name")) {
            name->setString(Value(GameScene::textOf(car.textKey)));
        }
        setListButton(
            *buyCarBtn,
            [carID](Shop& shop) { return shop.canBuyCar(carID) || shop.canBuyCarByDiamond(carID); },
            [carID](Shop& shop) {
                GameScene* scene = mainScene();
                // Stops before checkBuyCar, so a tap with a full parking lot neither counts as a
                // purchase nor posts a buy event. Without a scene this test is skipped.
                if (scene && !scene->getEmptyParkingSpace()) {
                    scene->showTips(GameScene::textOf("noParking"));
                    return;
                }
                shop.checkBuyCar(carID);
                shop.updateUI();
            });
        setListButton(
            *item.node->child("videoBtn"),
            [carID](Shop& shop) {
                // With a highest car of 12, the discount can stand on car 8 and the free car on
                // car 6. The values are read at the press, so the button follows the player's
                // progress without being wired again.
                const int highest = legion().highestCarID;
                return (carID == highest - 4 && shop.canShowDiscountAd(carID)) ||
                       (carID == highest - 6 && shop.canShowFreeCarAd(carID));
            },
            [carID](Shop& shop) { shop.onVideoBtn(carID); });
        // Stored by car ID, which is how updateCarUI later finds the nodes to redraw.
        m_carItems[carID] = item;
    }
    cars->addEventListener([](Node& view, int eventType) {
        if (eventType != kScrolledEvent) {
            return;
        }
        const double y = static_cast<ScrollView&>(view).getInnerContainerPosition().y;
        // Positions pulled beyond the end are capped: 25 is kept as 10, while -300 is kept as it
        // is.
        scrollMemory() = std::min(y, 10.0);
    });
    // Done after the rows are pushed, so the list has its contents before it is moved. A position
    // at or below the floor is ignored and the list keeps its starting place.
    if (const std::optional<double> y = scrollMemory(); y && *y > kScrollMemoryFloor) {
        cars->setInnerContainerPosition(cars->getInnerContainerPosition().x, *y);
    }
}

void Shop::onVideoBtn(int carID) {
    const int highest = legion().highestCarID;
    const bool discount = carID == highest - 4;
    // The highest car may have changed since the press, and then this row no longer carries an
    // offer.
    if (!discount && carID != highest - 6) {
        return;
    }
    SdkHelper::instance().logClickEvent(discount ? "button_videoDiscount" : "button_videoGift");
    GameScene* scene = mainScene();
    if (scene && !scene->m_isNetworkOk) {
        scene->showConnetNetworkTips();
    } else {
        AdsVideoArg arg;
        arg.carID = carID;
        AdsHelper::instance().showVideo(discount ? "carDiscount" : "freeCar", arg);
    }
    if (scene) {
        const char* block = discount ? "shop_discount" : "shop_freeCar";
        // The wait restarts with the press and does not depend on the video being watched to its
        // end. Without a remote setting it is 0.
        scene->resetAdsCD(discount ? "discount" : "freeCar", remote(block, "split_time", 0));
    }
    updateUI();
}

// The gold sale opens when the player's highest car reaches the unlockLevel in this car's row,
// which can be well after the car itself has been reached.
bool Shop::canBuyCar(int carID) const {
    const CarListMeta::Row* car = CarListMeta::get().find(carID);
    return car && car->type == kCarOnSale && car->unlockLevel <= legion().highestCarID;
}

// Decides whether the row is shown in colour, not whether it can be bought. A car with unlockLevel
// 14 that is number 10 is unlocked at a highest car of 10 but has no gold price yet.
bool Shop::hasUnlock(int carID) const {
    return carID <= legion().highestCarID && carType(carID) == kCarOnSale;
}

bool Shop::canBuyCarByDiamond(int carID) const {
    const int highest = legion().highestCarID;
    if (highest < 12 || carType(carID) != kCarOnSale) {
        return false;
    }
    // With a highest car of 12 these are cars 10 and 9. Both callers that choose a currency ask
    // canBuyCar first, so gold wins where both would do.
    return carID == highest - 2 || carID == highest - 3;
}

// The offer needs its remote switch at 1, a highest car of at least 10, no discount card held for
// this car and no wait left. At a highest car of 10 it falls on car 6.
bool Shop::canShowDiscountAd(int carID) const {
    const LegionData& record = legion();
    return remote("shop_discount", "ad_switch", 0) == 1 && record.highestCarID >= 10 &&
           carID == record.highestCarID - 4 && !record.discountCardList.contains(carID) &&
           adsCD(mainScene(), "discount") <= 0;
}

bool Shop::canShowFreeCarAd(int carID) const {
    const LegionData& record = legion();
    // Sits two cars below the discount offer, on car 4 at a highest car of 10, so the two never
    // meet on one row.
    return remote("shop_freeCar", "ad_switch", 0) == 1 && record.highestCarID >= 10 &&
           carID == record.highestCarID - 6 && adsCD(mainScene(), "freeCar") <= 0;
}

// Draws a random number, so repeated calls can differ. Ask once per purchase and keep the answer;
// do not use it for drawing rows.
bool Shop::canShowLevelUpCarAd(int carID) const {
    if (remote("shop_levelUpCar", "ad_switch", 0) != 1 || adsCD(mainScene(), "carLevelUp") > 0) {
        return false;
    }
    // The setting is a percentage: at the default 80, rolls of 1 to 80 go on and 81 to 100 stop. A
    // setting of 100 lets every roll through, and 0 none.
    if (mathx::randomInt(1, 100) > remote("shop_levelUpCar", "pop_up_probability", 80)) {
        return false;
    }
    if (carID >= 30) {
        return false;
    }
    const auto it = m_clickTime.find(carID);
    return it != m_clickTime.end() && it->second >= remote("shop_levelUpCar", "purchase_times", 3);
}

// Takes no gold or diamonds itself. It logs, counts and then either opens the level-up offer or
// posts a buy event for others to carry out.
void Shop::checkBuyCar(int carID) {
    LegionData& record = legion();
    if (canBuyCar(carID)) {
        const BigInt price = record.getCarPrice(carID);
        const bool hasGold = record.hasGold(price);
        if (!hasGold && m_logLackGoldCD <= 0) {
            SdkHelper::instance().logEvent("lack_coin", Value(2.0), Value(static_cast<double>(record.level)));
            m_logLackGoldCD = kLackGoldLogCD;
        }
        GameScene* scene = mainScene();
        bool counted = false;
        if (hasGold && scene && scene->getEmptyParkingSpace()) {
            // The first purchase enters 0 and each later one adds 1, so the count is one behind.
            // With the default of 3, the fourth purchase of a car is the first that can bring the
            // offer.
            auto [it, isNew] = m_clickTime.try_emplace(carID, 0);
            if (!isNew) {
                ++it->second;
            }
            counted = true;
        }
        // counted is true only when there is a scene, so the pointer can be used below without
        // another test.
        if (counted && canShowLevelUpCarAd(carID)) {
            DialogInfo info;
            info.carID = carID;
            scene->openDialog("LevelUpCar", info);
            // Starts the count again. The entry now exists, so the next purchase already makes it
            // 1 and the third one reaches 3.
            m_clickTime[carID] = 0;
        } else {
            // Posted even when gold is short, so the price has to be checked again where the event
            // is handled.
            EventDispatcher::instance().addEvent("shop_buyCar", {Value(static_cast<double>(carID))});
        }
    } else if (canBuyCarByDiamond(carID)) {
        const std::optional<BigInt> price = record.getCarDiamondPrice(carID);
        // Logs true only when the car has a diamond price and the player can pay it.
        SdkHelper::instance().logBuyCarByDiamondEvent(Value(price && record.hasDiamond(*price)));
        EventDispatcher::instance().addEvent("shop_buyCarByDiamond", {Value(static_cast<double>(carID))});
    }
}

void Shop::updateCarUI() {
    for (auto& [carID, item] : m_carItems) {
        drawCarRow(carID, item);
    }
}

// Redraws one row from the current record. Rows are reused, so each state must set again whatever
// another state may have changed.
void Shop::drawCarRow(int carID, CarItem& item) {
    const LegionData& record = legion();
    const CarListMeta::Row* car = CarListMeta::get().find(carID);
    Ref<Node> picture = item.node->child("car");
    Ref<Node> buyCarBtn = item.node->child("buyCarBtn");
    Ref<Node> bg = buyCarBtn->child("bg");
    Ref<Node> icon = buyCarBtn->child("goldIcon");
    Ref<Node> attr = item.node->child("attrNode");
    // Starts from the locked look, dark and faint; the unlocked branch takes it back.
    picture->setBlackShader();
    picture->setOpacity(100);
    const std::string unlockLevel = std::to_string(car ? car->unlockLevel : 0);
    if (hasUnlock(carID)) {
        setImage(bg, "GameScene/btn_green.png");
        picture->resetToNormalShader();
        picture->setOpacity(255);
        setImage(icon, "GameScene/gold.png");
        if (canBuyCar(carID)) {
            item.m_priceLabel->setString(Value(record.getCarPrice(carID).toUnit()));
        } else if (canBuyCarByDiamond(carID)) {
            setImage(icon, "GameScene/diamond.png");
            item.m_priceLabel->setString(Value(record.getCarDiamondPrice(carID).value_or(BigInt{}).toUnit()));
        } else {
            // The car has been reached but is for sale in neither currency yet, so the button
            // shows the level at which the gold sale opens.
            setImage(icon, "GameScene/shop_icon_lock.png");
            setImage(bg, "GameScene/btn_gray.png");
            item.m_priceLabel->setString(Value(unlockLevel));
        }
        // Works out to 10 + 2 * carID: car 7 fills 24 percent and car 35 fills 80. The 70.0 keeps
        // the division from dropping fractions.
        const double percent = 10 + 70.0 * carID / 35;
        for (const char* bar : {"revenue", "speed"}) {
            Ref<Node> barNode = attr->child(bar)->child("bar");
            // A picture put back shows whole, while the bar still holds its last percent: open the
            // bar first so that it is cut again.
            setPercent(barNode, 100);
            setImage(barNode, "GameScene/shop_attr_bar.png");
            setPercent(barNode, percent);
        }
    } else {
        setImage(icon, "GameScene/shop_icon_lock.png");
        setImage(bg, "GameScene/btn_gray.png");
        for (const char* bar : {"revenue", "speed"}) {
            setImage(attr->child(bar)->child("bar"), "GameScene/shop_attr_grayBar.png");
        }
        // A car that is never on sale has no useful level to show, so it gets the word "lock"
        // instead.
        item.m_priceLabel->setString(
            Value(car && car->type == kCarOnSale ? unlockLevel : std::string("lock")));
    }
    // Waits until the icon and the price text are final, since it places them by their widths.
    fitPosition(*icon, *item.m_priceLabel);
    Ref<Node> videoBtn = item.node->child("videoBtn");
    // Puts back the normal buttons first, so an offer that has ended since the last drawing
    // disappears. A running offer then hides the buy button and takes its place.
    buyCarBtn->setVisible(true);
    videoBtn->setVisible(false);
    if (canShowDiscountAd(carID)) {
        buyCarBtn->setVisible(false);
        videoBtn->setVisible(true);
        setImage(videoBtn->child("textIcon"), "GameScene/shop_discountText.png");
    } else if (canShowFreeCarAd(carID)) {
        buyCarBtn->setVisible(false);
        videoBtn->setVisible(true);
        setImage(videoBtn->child("textIcon"), captionOf("free"));
    }
    item.node->child("discountTip")->setVisible(record.discountCardList.contains(carID));
}

}  // namespace cm

/*
 * Builds the main game screen, shows the player's legion data on it and steps the cars. Entering
 * binds the player first, then creates the layout and labels, then places cars and boxes and
 * registers listeners. From there, events either ask the legion to change something or refresh the
 * labels that depend on a change, while update drives cars, ad cooldowns, the star and gift boxes.
 * Leaving takes the scene off the bridge and the application.
 */
#include "game/GameScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/BridgeNames.h"
#include "core/Log.h"
#include "core/NativeCall.h"
#include "core/Setting.h"
#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/LayoutLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Visible.h"
#include "player/DateManager.h"
#include "player/Metadata/Metadata.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "services/AdsHelper.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

// A ratio as the attribute tab shows it: "+10%", at most 14 significant digits.
std::string percentText(double ratio) {
    // A ratio of 0.1 gives "+10%". The digit limit hides binary rounding: 0.07 * 100 is slightly
    // above 7 but still prints as "+7%".
    return fmt::format("+{:.14g}%", ratio * 100);
}

}  // namespace

const std::string& GameScene::textOf(const std::string& key) {
    // The result is a reference, so an unknown key needs an empty string that outlives the call.
    static const std::string none;
    const std::string* text = Metadata::instance().text(key);
    return text ? *text : none;
}

// ---- Life

void GameScene::init() {
    Scene::init();
    // Only the TrackGeometry base part of the scene is assigned. The width comes from the shared
    // visible record, so initVisible must have run before, or the geometry is computed for the
    // default screen.
    static_cast<TrackGeometry&>(*this) = TrackGeometry::compute(visible().width);
    m_totalCarCount = 0;
    m_runCarCount = 0;
    m_limitCount = 0;
    m_parkingCount = 0;
    m_phantomCount = 0;
    const double splitTime = g_setting().sdkValue("oneKeyBuyCar", "split_time").numberOr(90);
    // The two one-key entries start with the configured split time, or 90 without a number there;
    // the other five start at 0.
    m_adsCD = {{"carLevelUp", 0},
               {"freeCar", 0},
               {"discount", 0},
               {"levelUpCar", 0},
               {"openShop", 0},
               {"oneKeyBuyCar", splitTime},
               {"loadOneKeyFbCD", splitTime}};
    m_isHandling = {};
}

void GameScene::onEnter() {
    Scene::onEnter();
    Application::getInstance().addListener(*this);
    for (const char* atlas : {"GameScene", "Wordart", "Effect", "Hit"}) {
        SpriteFrameCache::getInstance().addPlist(atlas);
    }
    DateManager::instance();
    // Must be set before initUI, whose label updates read the legion through m_player.
    m_player = &Player::instance();
    AdsHelper::start();
    LegionData& legion = *m_player->m_legion;
    // Logged only while the enter count is exactly 1, so later sessions do not repeat it.
    if (legion.enterGameCount == 1) {
        SdkHelper::instance().logStageEvent(legion.level, legion.prestigeTime, legion.highestCarID);
    }
    m_isVip = legion.isVip;
    updateNoAdState();
    initUI();
    initStartRect();
    initTouchEvent();
    initListener();
    setupStopCars();
    setupRunCars();
    setupPrestigeCars();
    setUpOldBoxs();
    setupGiftBoxs();
    checkRewardCar();
    checkVip();
    initGuide();
    updateNetworkState();
    checkShowGoldBuffTab();
    setTimer(1, [](SceneNode& scene) { static_cast<GameScene&>(scene).checkShowBanner(); });
    addListener("recharge_onNoAdsPaySuccess", [](SceneNode& scene, const EventArgs&) {
        static_cast<GameScene&>(scene).onNoAdsPaySuccess();
    });
}

void GameScene::onExit() {
    Scene::onExit();
    // The bridge would otherwise call into a screen that has gone.
    NativeCall::removeListener(*this);
    Application::getInstance().removeListener(*this);
}

void GameScene::initUI() {
    m_node = createFromCSFile(kLayout);
    addChild(*m_node);
    m_node->child("bg")->setColorHex(kBgColor);

    m_parkingLayer = Node::create();
    // The parking layer has order 1 and the car layer order 3, so gold rain and fire track flames
    // placed in the parking layer are drawn beneath whatever is in the car layer.
    m_node->addChild(*m_parkingLayer, 1);
    m_goldRainLayer = Node::create();
    m_parkingLayer->addChild(*m_goldRainLayer, 0);
    m_carLayer = Node::create();
    m_node->addChild(*m_carLayer, 3);

    // The labels have to exist before the update calls below, which write into them without a null
    // check.
    initLabel();
    resetParking();
    resetStartArea();
    initSettingMenu();
    initRecycleBin();
    initRoullte();
    initSnow();
    updateLevel();
    updateExpBar();
    updateGold();
    updatePerSecondGold();
    updateAttrTab();
    updateVipTab();
    checkOfflineReward();
    setUpLuckyStar();
    fitLayout(visible().width);
}

// Adapts the loaded layout to the visible width. It must run once per loaded layout: on a narrow
// screen the level node's x is multiplied by the scale, so a second call would move it again.
void GameScene::fitLayout(double visibleWidth) {
    const double w = visibleWidth;
    const double s = w / kDesignWidth;
    Ref<Node> runway = m_node->child("runway");
    runway->setColor(255, 255, 255);
    runway->setPositionX(w / 2);
    // The runway shrinks on narrow screens but is not stretched on wide ones.
    if (s < 1) {
        runway->setScaleX(s);
    }
    Ref<Node> bg = m_node->child("bg");
    bg->setContentWidth(w);
    bg->setPositionX(w / 2);
    m_node->child("recycleBin")->setPositionX(w / 2);
    Ref<Node> attrTab = m_node->child("attrTab");
    Ref<Node> attrBg = attrTab->child("bg");
    // Keeps the tab's background 8 * s from the right edge, taking it as centred on the tab. With
    // w = 540, s = 1 and a background 100 wide, x is 482 and the right side ends at 532.
    attrTab->setPositionX(w - 0.5 * (attrBg->getContentSize().width * attrBg->getScale()) - 8 * s);
    finishSign()->setPositionX(m_leftX);
    Ref<Node> levelNode = m_node->child("levelNode");
    Ref<Node> goldNode = m_node->child("goldNode");
    // Wide screens place both nodes at fixed distances from the middle: at w = 640 they go to 160
    // and 350.
    if (w > kDesignWidth) {
        levelNode->setPositionX(w / 2 - 160);
        goldNode->setPositionX(w / 2 + 30);
    } else {
        levelNode->setPositionX(levelNode->getPositionX() * s);
        Ref<Node> barBg = levelNode->child("expbarBg");
        // The gold node follows the level node's new x, so that one is moved first. With the level
        // node at 60 and a bar 200 wide at scale 0.5, the gold node goes to 60 + 100 + 42 = 202.
        goldNode->setPositionX(levelNode->getPositionX() + barBg->getContentSize().width * barBg->getScale() +
                               42);
    }
    m_node->child("perGoldNode")->setPositionX(w / 2);
}

void GameScene::initLabel() {
    auto make = [](const char* font, double scale, Node& parent) {
        Ref<LabelFrame> label = LabelFrame::create(font, Value(""));
        label->setScale(scale);
        parent.addChild(*label);
        return label;
    };
    // The scale 0.2 is repeated as a factor in updateGold and updatePerSecondGold, which turn the
    // label's content width into its drawn width. Change them together.
    m_levelLabel = make("Fonts/White", 0.2, *m_node->child("levelNode"));
    m_goldLabel = make("Fonts/Yellow", 0.2, *m_node->child("goldNode"));
    // Anchored at its left edge, so a longer amount grows to the right.
    m_goldLabel->setAnchorPoint(0, 0.5);
    m_goldLabel->setPositionX(25);
    m_perGoldLabel = make("Fonts/Yellow", 0.2, *m_node->child("perGoldNode"));
    m_limitLabel = make("Fonts/White", 0.2, *m_node);
    m_limitLabel->setColorHex("#eb7b04");
    Ref<Node> attrTab = m_node->child("attrTab");
    m_discountLabel = make("Fonts/White", 0.15, *attrTab);
    m_discountLabel->setAnchorPoint(0, 0.5);
    m_discountLabel->setPosition(10, 10);
    m_rewardLabel = make("Fonts/White", 0.15, *attrTab);
    m_rewardLabel->setAnchorPoint(0, 0.5);
    m_rewardLabel->setPosition(5, -10);
}

void GameScene::initRecycleBin() {
    m_node->child("recycleBin")->setVisible(false);
}

Ref<Node> GameScene::finishSign() const {
    // Null before the layout is loaded and after its node has died.
    return m_node && m_node->alive() ? m_node->getChildByName("finishSign", true) : nullptr;
}

// ---- Counters

void GameScene::updateLevel() {
    m_levelLabel->setString(Value(static_cast<double>(m_player->m_legion->level)));
}

void GameScene::updateExpBar() {
    const LegionData& legion = *m_player->m_legion;
    const int levelExp = legion.getLevelExp();
    // The cast avoids integer division: 30 of 120 gives 25. A level without an experience
    // requirement shows an empty bar instead of dividing by zero.
    const double percent = levelExp > 0 ? static_cast<double>(legion.exp) / levelExp * 100 : 0;
    // Experience from a merge reaches the bar half a second late. The flag is used up here, so the
    // next update is immediate unless it is set again.
    const double delay = m_isMergeExp ? 0.5 : 0;
    m_isMergeExp = false;
    setTimer(delay, [percent](SceneNode& scene) {
        auto& self = static_cast<GameScene&>(scene);
        if (auto bar = std::dynamic_pointer_cast<Sprite>(self.m_node->child("levelNode")->child("expbar"))) {
            bar->setPercent(percent);
        }
    });
}

void GameScene::updateGold() {
    m_goldLabel->setString(Value(m_player->m_legion->gold.toUnit()));
    // The background follows the drawn text: a content width of 400 is drawn 80 wide and gives a
    // background of 230.
    m_node->child("goldNode")->child("bg")->setContentWidth(m_goldLabel->getContentSize().width * 0.2 + 150);
}

void GameScene::updatePerSecondGold() {
    // The bonus is added to the base rate, so a ratio of 0.1 turns 1000 per second into 1100.
    const BigInt value = m_player->m_legion->getPerSecondGold() * (1 + getTotalGoldRewardRatio());
    m_perGoldLabel->setString(Value(value.toUnit()));
    Ref<Node> icon = m_node->child("perGoldNode")->child("icon");
    const double iconWidth = icon->getContentSize().width * icon->getScale();
    const double textWidth = m_perGoldLabel->getContentSize().width * 0.2;
    const double w = iconWidth + textWidth;
    // Centres text and icon as one group, text on the left, with a gap of 5 between them. For a
    // text of 60 and an icon of 20, the label goes to -12.5 and the icon to 32.5, so the group
    // spans -42.5 to 42.5.
    m_perGoldLabel->setPositionX(-w / 2 + textWidth / 2 - 2.5);
    icon->setPositionX(w / 2 - iconWidth / 2 + 2.5);
}

void GameScene::updateAttrTab() {
    const double discount = m_player->m_legion->getTotalDiscount();
    m_goldRewardRatio = getTotalGoldRewardRatio();
    Ref<Node> attrTab = m_node->child("attrTab");
    // With neither a discount nor a gold bonus the tab is hidden and its labels keep their old
    // text.
    if (discount == 0 && *m_goldRewardRatio == 0) {
        attrTab->setVisible(false);
    } else {
        // The tab shows only if the switch is something other than 1; a missing setting counts as
        // 1 and hides it.
        attrTab->setVisible(g_setting().sdkValue("goldBuff", "ad_switch").numberOr(1) != 1);
        m_discountLabel->setString(Value(percentText(discount)));
        m_rewardLabel->setString(Value(percentText(*m_goldRewardRatio)));
    }
    // Runs in both cases, because the gold ratio also enters the per-second figure.
    updatePerSecondGold();
}

// ---- Event handlers

void GameScene::initListener() {
    using Handler = void (*)(GameScene&, const EventArgs&);
    // Wraps a plain function so that handlers receive a GameScene. The cast relies on the listener
    // being called with the scene that registered it.
    auto on = [this](const std::string& key, Handler handler) {
        addListener(key, [handler](SceneNode& scene, const EventArgs& args) {
            handler(static_cast<GameScene&>(scene), args);
        });
    };
    auto intArg = [](const EventArgs& args, size_t i) {
        // A missing or non-numeric argument becomes 0, and a fraction is cut off, so 2.9 becomes
        // 2.
        return i < args.size() ? static_cast<int>(args[i].numberOr(0)) : 0;
    };
    on("legion_gold", [](GameScene& s, const EventArgs&) { s.updateGold(); });
    on("legion_updateExp", [](GameScene& s, const EventArgs&) { s.updateExpBar(); });
    on("player_updateTime", [](GameScene& s, const EventArgs&) { s.checkOfflineReward(); });
    on("legion_levelUp", [](GameScene& s, const EventArgs&) {
        s.openLevelUpDialog();
        s.levelUp();
        s.activateRoullte();
    });
    // The handlers must stay free of captures to convert to function pointers. A static copy can
    // be used inside them without being captured.
    static auto intAt = intArg;
    on("shop_buyCar", [](GameScene& s, const EventArgs& a) { s.buyCar(intAt(a, 0), false); });
    on("shop_buyCarByDiamond", [](GameScene& s, const EventArgs& a) { s.buyCarByDiamond(intAt(a, 0)); });
    on("shop_levelUpPrestigeCar", [](GameScene& s, const EventArgs& a) {
        std::optional<OpResult> result = s.m_player->m_legion->levelUpPrestigeCar(intAt(a, 0));
        // The tip needs a result that reports failure; an empty result shows nothing.
        if (result && !result->ok) {
            s.showTips(textOf("goldLackTips"));
        }
    });
    on("legion_levelUpPrestigeCar", [](GameScene& s, const EventArgs& a) {
        // This event carries the value for the skill update in its second argument, unlike the
        // shop events, which use the first.
        s.updateSkillAttr(intAt(a, 1));
        s.updatePerSecondGold();
    });
    on("shop_levelUpTrackEquip", [](GameScene& s, const EventArgs& a) {
        if (!s.m_player->m_legion->levelUpTrackEquip(intAt(a, 0))) {
            s.showTips(textOf("diamondLackTips"));
        }
    });
    on("shop_levelUpDiscountCard", [](GameScene& s, const EventArgs& a) {
        if (!s.m_player->m_legion->levelUpDiscountCard(intAt(a, 0))) {
            s.showTips(textOf("diamondLackTips"));
        }
    });
    on("legion_levelUpDiscountCard", [](GameScene& s, const EventArgs&) { s.updateAttrTab(); });
    on("legion_levelUpTrackEquip", [](GameScene& s, const EventArgs&) { s.updateAttrTab(); });
    on("legion_addRewardCar", [](GameScene& s, const EventArgs&) { s.checkRewardCar(); });
    on("legion_updateSpeedBuff", [](GameScene& s, const EventArgs&) { s.updateCarsSpeed(); });
    on("legion_removeSpeedBuff", [](GameScene& s, const EventArgs&) { s.updateCarsSpeed(); });
    on("onSubscribe", [](GameScene& s, const EventArgs&) { s.onSubscribe(); });
    on("onUnsubscribe", [](GameScene& s, const EventArgs&) { s.onUnsubscribe(); });
    on("legion_finishGuide_newbieGuide", [](GameScene& s, const EventArgs&) { s.checkShowBanner(); });
    on("ad_oneKeyBuyCar", [](GameScene& s, const EventArgs& a) {
        DialogInfo info;
        info.newCarID = intAt(a, 0);
        s.openDialog("RewardCar", info);
    });
    // This callback captures this directly instead of being handed the scene, so it depends on the
    // removal in onExit.
    NativeCall::addListener(*this, bridge::kInstallAge,
                            [this](const CallbackParams& params) { onUpdateState(params); });
}

// ---- Frame

void GameScene::update(float delta) {
    Scene::update(delta);
    // The base scene is stepped even while the game is paused; cars, cooldowns, star and gift
    // boxes stand still.
    if (m_isPauseGame || !alive()) {
        return;
    }
    // A lap may change the maps (a dialog, a skill, a removal): each set is stepped from a snapshot, and a
    // car removed meanwhile is dead and does nothing.
    m_carSnapshot.clear();
    for (const auto& [id, car] : m_runCars) {
        m_carSnapshot.push_back(car);
    }
    for (const auto& [id, car] : m_prestigeCars) {
        m_carSnapshot.push_back(car);
    }
    for (const auto& [key, car] : m_phantoms) {
        m_carSnapshot.push_back(car);
    }
    for (const std::shared_ptr<RunCar>& car : m_carSnapshot) {
        car->update(delta);
    }
    // Releases the shared references, so cars removed during the loop can be freed, while the
    // vector keeps its capacity for the next frame.
    m_carSnapshot.clear();
    updateAdsCD(delta);
    updateStarPos(delta);
    updateGiftBoxs(delta);
    // Keys are collected first, because removing entries from the map inside the loop over it
    // could invalidate the iterator. A phantom that uses up its last lap in this frame is removed
    // in the same frame.
    std::vector<std::string> spent;
    for (auto& [key, car] : m_phantoms) {
        if (car->m_lapCount <= 0) {
            spent.push_back(key);
        }
    }
    for (const std::string& key : spent) {
        removePhantom(key);
    }
}

// ---- Application

void GameScene::onEnterBackground() {
    // Stops time updates from triggering the offline reward check in the background;
    // onEnterForeground registers the same handler again.
    removeListener("player_updateTime");
    print("onEnterBackground");
}

void GameScene::onEnterForeground() {
    print("onEnterForeground");
    addListener("player_updateTime", [](SceneNode& scene, const EventArgs&) {
        static_cast<GameScene&>(scene).checkOfflineReward();
    });
    setTimer(1, [](SceneNode&) { NativeCall::call(bridge::kIsNetworkOK); });
    m_player->m_legion->checkGolfBuff();
}

void GameScene::onKeyDown(const std::string& keyCode) {
    // Test keys of the desktop build. The dialogs' own options join DialogInfo with their dialogs.
    static const std::map<std::string, std::string, std::less<>> dialogKeys{
        {"1", "OfflineReward"},     {"2", "LevelUp"},
        {"3", "LevelUpCar"},        {"4", "Evaluate"},
        {"5", "UnlockCar"},         {"7", "LuckyStar_Slot"},
        {"8", "LuckyStar_GiftBox"}, {"9", "LuckyStar_GolddenPig"},
        {"A", "RewardCar"}};
    if (auto dialog = dialogKeys.find(keyCode); dialog != dialogKeys.end()) {
        DialogInfo info;
        // Fixed sample values for the dialogs that take an amount or a car.
        if (keyCode == "1") {
            info.offlineReward = BigInt{1984LL};
        } else if (keyCode == "3" || keyCode == "5") {
            info.carID = 2;
        } else if (keyCode == "A") {
            info.newCarID = 10;
        }
        openDialog(dialog->second, info);
    } else if (keyCode == "6") {
        createLuckyStar();
    } else if (keyCode == "L") {
        m_player->m_legion->levelUp();
    } else if (keyCode == "T") {
        resume();
    } else if (keyCode == "P") {
        pause();
        // The application's timer is not tied to this scene, so its callbacks hold the scene
        // weakly and do nothing once it is gone.
        std::weak_ptr<Node> weak = weak_from_this();
        // Key P pauses, resumes in a first timer callback and pauses again in a second one, so the
        // scene ends up paused until key T resumes it.
        Application::getInstance().m_timer->setTimer(0, [weak] {
            Ref<Node> scene = weak.lock();
            if (!scene || !scene->alive()) {
                return;
            }
            scene->resume();
            Application::getInstance().m_timer->setTimer(0, [weak] {
                if (Ref<Node> again = weak.lock(); again && again->alive()) {
                    again->pause();
                }
            });
        });
    }
}

}  // namespace cm

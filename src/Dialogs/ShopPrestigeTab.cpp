// The shop's prestige tab: unlocking and upgrading the prestige cars, the showcase of each car's
// skill, and the shop's steps of the prestige tutorial.

#include "Dialogs/DialogPieces.h"
#include "Dialogs/Shop.h"
#include "core/EventDispatcher.h"
#include "engine/Action.h"
#include "engine/FrameSprite.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "game/GuideManager.h"
#include "player/Metadata/CarListMeta.h"
#include "player/Metadata/GuideMeta.h"
#include "player/Metadata/PrestigeCarLevelMeta.h"
#include "player/Player.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

// Shows the prestige cars as rows in a clipped list, plays each car's skill animation and leads
// the tutorial finger through the shop. initPrestigeTab creates the hidden list container and has
// to run before initPrestigeTabNode, which fills it and starts the showcases; updatePrestigeUI
// then redraws the rows from the record. A press on an owned car raises an upgrade event, while a
// press on a car that can be unlocked writes the record, opens the unlock dialog and closes the
// shop. The tutorial's state is spread over the scene's step number, the finger in GuideManager
// and the shop's flags.
constexpr double kLevelScale = 0.13;
constexpr double kLevelDrop = 10;
constexpr double kOwnedNameY = -35;
constexpr int kShowcaseZOrder = 1;
constexpr int kGuideFingerZOrder = 102;
constexpr double kEffectRestartTime = 2;
constexpr const char* kLockedTint = "#999a9b";

// The skill name is both the lookup key and the image path, and the color tints the strip behind
// the car. One run lasts frames times frameTime seconds: 19 * 0.05 = 0.95 for Thunder.
struct Showcase {
    const char* skill;
    int frames;
    const char* color;
    double frameTime;
    bool loops;
};
constexpr Showcase kShowcases[] = {
    {"Thunder", 19, "#535ab7", 0.05, false}, {"StrongWind", 16, "#b67634", 0.06, false},
    {"Portal", 12, "#3f4048", 0.05, true},   {"FireTrack", 13, "#a93838", 0.06, true},
    {"Phantom", 13, "#8d50a9", 0.08, false},
};
// Where the phantom copies of the car fly to.
constexpr XY kPhantomTargets[] = {{-96, 33}, {-129, -45}, {-213, -35}, {-224, 50}, {-145, 65}};

LegionData& legion() {
    return *Player::instance().m_legion;
}

// The result points into the constant table, so it stays valid for the whole run. Null means that
// the skill has no showcase.
const Showcase* showcaseOf(const std::string& skill) {
    for (const Showcase& row : kShowcases) {
        if (skill == row.skill) {
            return &row;
        }
    }
    return nullptr;
}

// An unknown car or one without a skill gives an empty name, for which showcaseOf finds no row.
std::string skillOf(int carID) {
    const CarListMeta::Row* car = CarListMeta::get().find(carID);
    return car && car->skillID ? *car->skillID : std::string();
}

bool isPrestigeStep(const GameScene* scene) {
    // The step number is read only after the scene and the number are known to exist. The test
    // goes by the step's name, so no scene, no running step and an unknown number all give false.
    const GuideMeta::Row* step =
        scene && scene->m_showingGuideId ? GuideMeta::get().find(*scene->m_showingGuideId) : nullptr;
    return step && step->name == "prestige";
}

// The showcase's frame animation in the clipping node; a once-played one starts again 2 s after its end.
void playShowcase(Shop& shop, ClippingNode& clip, const Showcase& row, const Node& car, int carID) {
    Ref<FrameSprite> effect = FrameSprite::create(std::string("Images/") + row.skill + "/" + row.skill,
                                                  {1, row.frames, row.frameTime, row.loops ? 0 : 1});
    effect->setPosition(car.getPositionX() + 8, car.getPositionY() - 15);
    effect->setScale(0.74);
    clip.addChild(*effect);
    effect->scheduleUpdate();
    // A looping row is done here. The restart and the phantom copies below concern only the rows
    // that play once.
    if (row.loops) {
        return;
    }
    // The callback hangs on the effect, which is a child of the clip. A strong pointer to the clip
    // would keep both alive in a circle, and the shop may be gone when the animation ends.
    const auto weakShop = shop.weak_from_this();
    const auto weakClip = clip.weak_from_this();
    const auto weakCar = car.weak_from_this();
    // Capturing row by reference is sound only because it refers to an entry of the constant
    // table; a local Showcase would be gone by the time the callback runs.
    effect->m_onAnimationEnd = [weakShop, weakClip, weakCar, &row, carID](FrameSprite&) {
        auto live = std::static_pointer_cast<Shop>(weakShop.lock());
        if (!live || !live->alive()) {
            return;
        }
        // The timer belongs to the shop, so the clip and the car are checked again when it fires.
        // For Thunder a new run starts about 0.95 + 2 = 2.95 s after the last one.
        live->setTimer(kEffectRestartTime, [weakClip, weakCar, &row, carID](Dialog& dialog) {
            auto liveClip = std::static_pointer_cast<ClippingNode>(weakClip.lock());
            auto liveCar = weakCar.lock();
            if (liveClip && liveCar && liveClip->alive()) {
                playShowcase(static_cast<Shop&>(dialog), *liveClip, row, *liveCar, carID);
            }
        });
    };
    if (std::string_view(row.skill) == "Phantom") {
        for (const XY& target : kPhantomTargets) {
            Ref<Sprite> copy = Sprite::create(carImage(carID));
            copy->setPosition(car.getPositionX(), car.getPositionY());
            copy->setScale(0.15);
            copy->setVisible(false);
            clip.addChild(*copy);
            // The targets are places in the clip, not offsets from the car. A copy lives 0.3 + 0.3
            // + 1.5 = 2.1 s, so it is gone before the next run, which comes after 13 * 0.08 + 2 =
            // 3.04 s.
            runAction(*copy, Sequence(DelayTime(0.3), Show(), MoveTo(0.3, target.x, target.y), DelayTime(1.5),
                                      RemoveAction()));
        }
    }
}

// The portal's own loop: the car drives into it and jumps back out, every 6.5 s.
void playPortal(ClippingNode& clip, Node& car) {
    // The resting place and scale are noted before anything moves, since each round starts from
    // them and the car's jump ends on them.
    const double carX = car.getPositionX();
    const double carY = car.getPositionY();
    const double carScale = car.getScaleX();
    Ref<SkeletonNode> portal = SkeletonNode::createEffect("Portal");
    portal->setPosition(carX + 50, carY + 20);
    portal->setScale(0.375, 0.25);
    portal->setRotation(180);
    clip.addChild(*portal);
    portal->scheduleUpdate();
    portal->playLinkAnimation("Start", "Loop");
    // This closure is kept by the repeating action, so it holds the nodes weakly and the numbers
    // by value.
    const auto start = [weakCar = car.weak_from_this(), weakPortal = std::weak_ptr<Node>(portal), carX, carY,
                        carScale] {
        Ref<Node> liveCar = weakCar.lock();
        Ref<Node> livePortal = weakPortal.lock();
        if (!liveCar || !livePortal) {
            return;
        }
        // Each round stops what is left of the previous one and resets both nodes, so small timing
        // differences cannot add up.
        stopAllActions(*liveCar);
        stopAllActions(*livePortal);
        liveCar->setPosition(carX, carY);
        liveCar->setScale(carScale);
        livePortal->setScale(0.375, 0.25);
        // The car shrinks into the portal from 2 to 2.5 s and jumps out from 5.5 to 6 s. The
        // portal is closed from 4 to 5 s and fully open again at 5.5 s, just as the car returns.
        // Changing one delay means changing the other sequence too, and both must end within the
        // 6.5 s round.
        runAction(*liveCar,
                  Sequence(DelayTime(2), Spawn(ScaleTo(0.5, 0), MoveTo(0.5, carX + 30, carY)), DelayTime(3),
                           Spawn(JumpTo(0.5, carX, carY, 20, 1, "SineIn"), ScaleTo(0.5, carScale))));
        runAction(*livePortal,
                  Sequence(DelayTime(3.5), ScaleTo(0.5, 0), DelayTime(1), ScaleXYTo(0.5, 0.375, 0.25)));
    };
    // The first round is started by hand because the repeating action waits 6.5 s before its first
    // call.
    start();
    runAction(clip, RepeatForever(Sequence(DelayTime(6.5), CallFunc(start))));
}

}  // namespace

// ---- Rows

void Shop::initPrestigeTab() {
    const Visible& area = visible();
    Ref<LayerColor> stencil = LayerColor::create(Color{255, 255, 255, 255}, area.width, kPrestigeBandHeight);
    m_prestigeClip = ClippingNode::create(stencil);
    // This takes the origin of m_csNode as the screen's centre. On a 540 by 960 area the clip sits
    // at (-270, -480), so the band covers y from -480 to 180, and the list placed at x 270 inside
    // it is centred again.
    m_prestigeClip->setPosition(-area.width / 2, -area.height / 2);
    m_csNode->addChild(*m_prestigeClip);
    m_prestigeTab = createFromCSFile(kPrestigeListLayout);
    m_prestigeTab->setPosition(area.width / 2, 0);
    m_prestigeClip->addChild(*m_prestigeTab);
    m_prestigeClip->setVisible(false);
}

const PrestigeCarData* Shop::hasUnlockPrestigeCar(int carID) const {
    const auto& cars = legion().prestigeCars;
    const auto it = cars.find(carID);
    // The pointer leads into the record's own entry, so it should be used at once and not stored.
    // Null means that the car is still locked.
    return it == cars.end() ? nullptr : &it->second;
}

bool Shop::canPrestige(int carID) const {
    const CarListMeta::Row* car = CarListMeta::get().find(carID);
    // Reaching the level exactly is enough: with an unlock level of 30, level 29 is refused and 30
    // passes. An owned car gives false, so callers test ownership first.
    return car && !hasUnlockPrestigeCar(carID) && legion().level >= car->unlockLevel;
}

void Shop::initPrestigeTabNode() {
    // As in the item tab, the flag is only set here; a second call would append the rows again.
    m_hasPrestigeList = true;
    Ref<ScrollView> rows = m_prestigeTab->childAs<ScrollView>("scrollView");
    for (const CarListMeta::Row& car : CarListMeta::get().rows()) {
        if (car.type != CarListMeta::kPrestige) {
            continue;
        }
        const int carID = car.carID;
        PrestigeItem item;
        item.node = createFromCSFile(kPrestigeItemLayout);
        rows->pushNode(*item.node, m_itemWidth, m_itemHeight);
        setImage(item.node->child("car"), carImage(carID));
        Ref<Node> name = item.node->child("name");
        item.m_levelLabel = LabelFrame::create("Fonts/White", Value(""));
        item.m_levelLabel->setScale(kLevelScale);
        item.m_levelLabel->setPosition(name->getPositionX(), name->getPositionY() - kLevelDrop);
        item.node->addChild(*item.m_levelLabel, 1);
        Ref<Node> button = item.node->child("button");
        item.m_priceLabel = addPriceLabel(*button);
        item.m_priceLabel->setString(Value("~" + std::to_string(car.unlockLevel)));
        if (auto text = std::dynamic_pointer_cast<Label>(name)) {
            text->setString(Value(GameScene::textOf(car.textKey)));
        }
        item.node->setScale(m_sceneScale);
        // The row must be in the map before the next call, which finds it with at() and stores the
        // clip in the map's copy. The local item does not receive that clip.
        m_prestigeItems[carID] = item;
        showPrestigeCarEffect(carID);
        // Both questions are asked at the touch, not when the row is built, so reaching the unlock
        // level while the shop is open makes the button work.
        setListButton(
            *button,
            [carID](Shop& shop) { return shop.hasUnlockPrestigeCar(carID) || shop.canPrestige(carID); },
            [carID](Shop& shop) {
                // An upgrade leaves the shop open and returns before the unlocking steps below.
                if (shop.hasUnlockPrestigeCar(carID)) {
                    // The upgrade offer's rule refuses prestige cars; it is still asked as for a car.
                    (void)shop.canShowLevelUpCarAd(carID);
                    EventDispatcher::instance().addEvent("shop_levelUpPrestigeCar",
                                                         {Value(static_cast<double>(carID))});
                    shop.updateUI();
                    return;
                }
                // When the tab flag is clear too, closeGuide returns at once and does not send the
                // player back to the shop button after the unlock.
                shop.m_hasPrestigeBtnGuide = false;
                LegionData& record = legion();
                // The car is in the record before the unlock dialog opens, so that dialog can
                // already find it as owned.
                record.addPrestigeCar(carID);
                if (GameScene* scene = mainScene()) {
                    DialogInfo info;
                    info.carID = carID;
                    scene->openDialog("UnlockCar", info);
                }
                // The key is set by showPrestigeGuide: 1 for car 31, 2 for car 32. It stays 0 if
                // no finger was placed on a row, and then neither tutorial mark is written.
                if (shop.m_prestigeGuideKey == 1 && !record.guide["prestige1"]) {
                    record.setGuide("prestige1");
                } else if (shop.m_prestigeGuideKey == 2 && !record.guide["prestige2"]) {
                    record.setGuide("prestige2");
                }
                shop.close();
            });
    }
}

void Shop::updatePrestigeUI() {
    const LegionData& record = legion();
    for (auto& [carID, item] : m_prestigeItems) {
        const CarListMeta::Row* car = CarListMeta::get().find(carID);
        Ref<Node> button = item.node->child("button");
        Ref<Node> goldIcon = button->child("goldIcon");
        Ref<Node> text = button->child("text");
        Ref<Node> attr = item.node->child("attrNode");
        // Green is the default for owned and unlockable cars; the branch for a car still out of
        // reach replaces it with gray.
        setImage(button->child("bg"), "GameScene/btn_green.png");
        if (const PrestigeCarData* owned = hasUnlockPrestigeCar(carID)) {
            item.m_levelLabel->setVisible(true);
            item.m_levelLabel->setString(Value("~" + std::to_string(owned->level)));
            text->setVisible(false);
            item.node->child("name")->setPositionY(kOwnedNameY);
            goldIcon->setVisible(true);
            item.m_priceLabel->setVisible(true);
            item.m_priceLabel->setString(Value(record.getPrestigeCarPrice(carID).toUnit()));
            fitPosition(*goldIcon, *item.m_priceLabel);
            // Skill level 3 of 12 fills 25 percent. A skill without levels gives 0 instead of a
            // division by zero.
            const int levels = PrestigeCarLevelMeta::get().levelCount(skillOf(carID));
            setPercent(attr->child("skillLv")->child("bar"),
                       levels > 0 ? 100.0 * owned->skillLevel / levels : 0);
            for (const char* bar : {"revenue", "speed"}) {
                // These two bars depend on the car's number alone and do not grow with upgrades:
                // car 31 gives 10 + 62 = 72 and car 32 gives 74. A number above 45 would pass 100.
                setPercent(attr->child(bar)->child("bar"), 10 + 70.0 * carID / 35);
            }
            continue;
        }
        item.m_levelLabel->setVisible(false);
        goldIcon->setVisible(false);
        // Without the gold icon beside it the label stands alone, so it goes to the middle of the
        // button.
        item.m_priceLabel->setPositionX(0);
        // A locked car has two faces: the unlock caption once its level is reached, otherwise the
        // required level on a gray button.
        if (canPrestige(carID)) {
            item.m_priceLabel->setVisible(false);
            text->setVisible(true);
            setCaption(*text, "UnlockText");
        } else {
            item.m_priceLabel->setVisible(true);
            item.m_priceLabel->setString(Value("~" + std::to_string(car ? car->unlockLevel : 0)));
            text->setVisible(false);
            setImage(button->child("bg"), "GameScene/btn_gray.png");
        }
        for (const char* bar : {"skillLv", "revenue", "speed"}) {
            setImage(attr->child(bar)->child("bar"), "GameScene/shop_attr_grayBar.png");
        }
        setImage(attr->child("skillLv")->child("icon"), "GameScene/shop_attr_iconGray.png");
    }
}

// ---- Skill showcase

void Shop::showPrestigeCarEffect(int carID) {
    // The row must already be in the map, as at() throws for an unknown car.
    PrestigeItem& item = m_prestigeItems.at(carID);
    const Showcase* row = showcaseOf(skillOf(carID));
    if (!row) {
        return;
    }
    Ref<Node> rowBg = item.node->child("bg");
    Ref<Sprite> effectBg = Sprite::create("GameScene/shop_effectBg.png");
    effectBg->setScale(0.5);
    effectBg->setAnchorPoint(0, 0.5);
    effectBg->setColorHex(row->color);
    // The strip starts at the row's left edge: a background 1000 wide at scale 0.5 gives x = -250,
    // and the anchor at 0 lets it run right from there.
    effectBg->setPosition(-rowBg->getContentWidth() * rowBg->getScaleX() / 2, 0);
    // The same sprite is the stencil and a child of the clip, so it both bounds the animation and
    // is seen as its backdrop.
    item.m_effectClip = ClippingNode::create(effectBg);
    item.m_effectClip->setAlphaThreshold(0);
    item.m_effectClip->addChild(*effectBg);
    item.node->addChild(*item.m_effectClip, 0);
    Ref<Node> car = item.node->child("car");
    const bool owned = hasUnlockPrestigeCar(carID) != nullptr;
    // Thunder plays even for a locked car. Other locked cars get a dark, faint picture on a gray
    // strip and no animation. Ownership is read only here; updatePrestigeUI does not redo the
    // showcase.
    if (owned || std::string_view(row->skill) == "Thunder") {
        playShowcase(*this, *item.m_effectClip, *row, *car, carID);
    } else {
        car->setBlackShader();
        car->setOpacity(80);
        effectBg->setColorHex(kLockedTint);
    }
    // An owned Portal car has two animations at once: the looping frames started above and the
    // drive through the portal.
    if (owned && std::string_view(row->skill) == "Portal") {
        playPortal(*item.m_effectClip, *car);
    }
    // The clip was added after these children and would cover them at the same order, so they are
    // raised above its 0.
    for (const char* name : {"car", "name", "topShadow"}) {
        item.node->child(name)->setLocalZOrder(kShowcaseZOrder);
    }
}

// ---- Prestige tutorial

void Shop::showPrestigeGuide() {
    GameScene* scene = mainScene();
    if (!isPrestigeStep(scene)) {
        return;
    }
    GuideManager& guide = GuideManager::instance();
    SdkHelper& sdk = SdkHelper::instance();
    // Step 1301 ends once the shop takes over, so its finger is removed before one is placed here.
    if (scene->m_showingGuideId == 1301) {
        guide.removeFinger();
        sdk.logGuideEvent("guide_finish_1301");
    }
    if (m_tabName == "prestigeTab") {
        if (scene->m_showingGuideId == 1302) {
            sdk.logGuideEvent("guide_finish_1302");
        }
        if (m_hasTabBtnGuide) {
            m_hasTabBtnGuide = false;
            guide.removeFinger();
        }
        // The flag keeps repeated calls on this tab from placing more fingers or logging the start
        // again. It is cleared below when the player is on another tab.
        if (!m_hasPrestigeBtnGuide) {
            scene->m_showingGuideId = 1303;
            for (const auto& [carID, key, event] :
                 {std::tuple{32, 2, "guide_start_prestige2"}, {31, 1, "guide_start_prestige1"}}) {
                // Car 32 is tried before car 31 and the first match ends the loop, so at most one
                // finger appears. A player who can unlock both is led to 32 with key 2; if 32 is
                // owned or out of reach, 31 is tried with key 1.
                if (canPrestige(carID) && m_prestigeItems.contains(carID)) {
                    m_prestigeGuideKey = key;
                    guide.createFinger(m_prestigeItems.at(carID).node->child("button").get());
                    sdk.logGuideEvent(event);
                    break;
                }
            }
            // Set even when neither car matched, so the search is not repeated on the next call.
            m_hasPrestigeBtnGuide = true;
        }
        return;
    }
    if (m_hasPrestigeBtnGuide) {
        m_hasPrestigeBtnGuide = false;
        guide.removeFinger();
    }
    scene->m_showingGuideId = 1302;
    sdk.logGuideEvent("guide_start_1302");
    // The finger is created without a target node, so it needs the tab button's place in world
    // coordinates.
    const XY at = m_csNode->child("prestigeTab")->convertToWorldSpaceAR();
    // A finger already on the tab button is only moved, which avoids a second one when this runs
    // again on another tab.
    if (m_hasTabBtnGuide && guide.hasFinger()) {
        guide.m_finger->setPosition(at.x, at.y);
    } else {
        guide.createFinger(nullptr, at.x, at.y, kGuideFingerZOrder);
        m_hasTabBtnGuide = true;
    }
}

void Shop::closeGuide() {
    // Clear flags mean that this shop has no finger of its own to take back, so the guide is left
    // as it is.
    if (!m_hasTabBtnGuide && !m_hasPrestigeBtnGuide) {
        return;
    }
    m_hasTabBtnGuide = false;
    m_hasPrestigeBtnGuide = false;
    GuideManager& guide = GuideManager::instance();
    guide.removeFinger();
    // The finger goes back to the main screen's shop button.
    guide.showGuide(1301);
}

}  // namespace cm

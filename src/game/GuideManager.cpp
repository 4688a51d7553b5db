/*
 * Runs the guide steps of the main screen: a pointing or dragging finger, often with a dark mask
 * that leaves one spot open. showGuide lets the guide table choose the step from the flags already
 * set, notes it in the scene's m_showingGuideId and draws it. While that id is set no other step
 * starts; removeFinger clears it, so each way of ending a step has to pass through there. Drag
 * hints share showMoveFinger, and finger and mask are held separately because the mask can outlive
 * a finger.
 */
#include "game/GuideManager.h"

#include <algorithm>
#include <vector>

#include "core/InstanceSlot.h"
#include "core/Setting.h"
#include "engine/Action.h"
#include "engine/LayerColor.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/RenderTexture.h"
#include "engine/SceneManager.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/GuideMeta.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

GameScene* mainScene() {
    return dynamic_cast<GameScene*>(g_scene().get());
}

// A car of this kind cannot start a merge pair, and as the target must match the start, it cannot
// be a target either.
constexpr int kNoMergeCarID = 30;
constexpr double kFingerDrop = 50;

// The point in scene space of a node's local origin.
XY worldOrigin(const Ref<Node>& node) {
    return node ? node->convertToWorldSpace() : XY{};
}

XY slotPosition(const GameScene& scene, int parkingID) {
    Ref<ParkingSlot> slot = scene.parkingSlot(parkingID);
    return slot ? slot->getPosition() : XY{};
}

XY midpoint(const XY& a, const XY& b) {
    return XY{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

int typeOf(int guideId) {
    const GuideMeta::Row* row = GuideMeta::get().find(guideId);
    return row ? row->type : -1;
}

}  // namespace

GuideManager& GuideManager::instance() {
    return InstanceSlot<GuideManager>::get();
}

void GuideManager::reset() {
    InstanceSlot<GuideManager>::destroy();
}

// The step shown may differ from the one asked for: walkChain is given the player's flags and
// returns the step to show, or nothing, in which case the scene is left untouched. The step's id
// is noted before the switch draws anything, since the helpers read or restore it.
void GuideManager::showGuide(int id) {
    GameScene* scene = mainScene();
    if (!scene || scene->m_showingGuideId || !Player::started()) {
        return;
    }
    LegionData& legion = *Player::instance().m_legion;
    const std::optional<int> step =
        GuideMeta::get().walkChain(id, [&legion](const std::string& flag) { return legion.guide[flag]; });
    if (!step) {
        return;
    }
    id = *step;
    const GuideMeta::Row& row = *GuideMeta::get().find(id);
    scene->m_showingGuideId = id;
    SdkHelper::instance().logGuideEvent("guide_start_" +
                                        (row.type == GuideMeta::kFeature ? std::to_string(id) : row.name));
    switch (id) {
        case 1001: {
            Ref<Node> button = scene->m_node->child("shopNode")->child("buyCarBtn");
            createFinger(button.get());
            // The finger is a child of the button and uses its local space, but the mask lies on
            // the scene, so the spot needs the button's world position.
            const XY at = worldOrigin(button);
            showMaskLayer(at.x, at.y, 1.5, 20);
            if (!legion.hasTriggerNewbieGuide) {
                SdkHelper::instance().logGuideEvent("guide_start_newbieGuide");
                legion.hasTriggerNewbieGuide = true;
                legion.setDirty();
            }
            break;
        }
        case 2001:
        case 6001:
        case 9001:
            showMergeCarGuide(id);
            break;
        case 3001:
        case 6002:
        case 8001:
            showFlyGuide(id);
            break;
        case 3002:
            showRewardGoldTips();
            break;
        case 4001: {
            Ref<Node> tab = scene->m_node->child("speedTab");
            createFinger(tab.get());
            const XY at = worldOrigin(tab);
            showMaskLayer(at.x, at.y, 1.3, 20);
            break;
        }
        case 5001: {
            scene->addGiftBox(2, 1, "guide", false);
            Ref<ParkingSlot> slot = scene->parkingSlot(1);
            const XY at =
                slot ? slot->getParent()->convertToWorldSpace(slot->getPosition().x, slot->getPosition().y)
                     : XY{};
            createFinger(nullptr, at.x, at.y);
            showMaskLayer(at.x, at.y, 1.3, 20);
            break;
        }
        case 1301: {
            const XY at = scene->m_node->child("shopNode")->child("shopBtn")->convertToWorldSpaceAR();
            createFinger(nullptr, at.x, at.y);
            break;
        }
        case 1401:
            if (Ref<Dialog> pig = scene->getDialog(kGolddenPigDialog)) {
                createFinger(pig->m_csNode.get());
            }
            break;
        default:
            break;
    }
    // The hints are counted even when their finger finds no car.
    if (id == 8001 || id == 9001) {
        legion.setGuideCount(id);
    }
}

// Removing an old finger also clears m_showingGuideId, which showGuide has just set, so the id is
// put back for the step about to be drawn.
void GuideManager::clearForMoveFinger(GameScene& scene, int guideId) {
    if (hasFinger()) {
        removeFinger();
        scene.m_showingGuideId = guideId;
    }
}

// A newbie step gets a mask and no time limit, so it stays until something removes it; any other
// step gets no mask but a limited life. The spot is centred between the two ends and 20 lower:
// from (100, 200) to (300, 400) it sits at (200, 280).
void GuideManager::showMoveFinger(GameScene& scene, int guideId, const XY& from, const XY& to,
                                  double maskScale, const std::string& lifeType) {
    Ref<Sprite> finger = Sprite::create(kFingerImage);
    finger->setScale(0.5);
    finger->setAnchorPoint(0.3, 1);
    scene.m_node->addChild(*finger, kMoveFingerZOrder);
    m_finger = finger;
    fingerRunMoveAction(from.x, from.y, to.x, to.y);
    if (typeOf(guideId) == GuideMeta::kNewbie) {
        const XY mid = midpoint(from, to);
        showMaskLayer(mid.x, mid.y, maskScale, 20);
    } else {
        setFingerLife(lifeType);
    }
}

void GuideManager::showFlyGuide(int guideId) {
    GameScene* scene = mainScene();
    if (!scene) {
        return;
    }
    clearForMoveFinger(*scene, guideId);
    const StopCar* best = nullptr;
    // Picks the idle car with the highest id; the strict comparison keeps the first one found when
    // several are equal.
    for (const auto& [parkingID, car] : scene->m_stopCars) {
        if (!car->m_isRunning && (!best || car->m_carID > best->m_carID)) {
            best = car.get();
        }
    }
    if (!best) {
        return;
    }
    showMoveFinger(*scene, guideId, slotPosition(*scene, best->m_parkingID),
                   XY{scene->m_rightX, scene->m_midHeight}, 2, "takeOff");
}

void GuideManager::showMergeCarGuide(int guideId) {
    GameScene* scene = mainScene();
    if (!scene) {
        return;
    }
    clearForMoveFinger(*scene, guideId);
    // Two idle cars are preferred; only if there is no such pair may the target be a car on the
    // road.
    ParkingPair pair = getTargetParkingID(false);
    if (!pair.start || !pair.target) {
        pair = getTargetParkingID(true);
    }
    if (!pair.start || !pair.target) {
        // No finger is drawn without a pair, but the timer is still started, so that its
        // removeFinger call frees m_showingGuideId for later steps.
        setFingerLife(std::nullopt);
        return;
    }
    showMoveFinger(*scene, guideId, slotPosition(*scene, *pair.start), slotPosition(*scene, *pair.target),
                   1.8, "mergeCar");
}

// Tries idle cars from the highest kind down until one has a partner: with car 7 in slot 2 and car
// 5 in slots 1 and 4, slot 2 finds none and the result is 1 and 4. The start can be set without a
// target when no pair exists, so callers must check both.
ParkingPair GuideManager::getTargetParkingID(bool chooseRunCar) const {
    ParkingPair pair;
    GameScene* scene = mainScene();
    if (!scene) {
        return pair;
    }
    struct Parked {
        int carID;
        int parkingID;
    };
    std::vector<Parked> list;
    for (const auto& [parkingID, car] : scene->m_stopCars) {
        if (!car->m_isRunning && car->m_carID != kNoMergeCarID) {
            list.push_back({car->m_carID, parkingID});
        }
    }
    std::sort(list.begin(), list.end(), [](const Parked& a, const Parked& b) {
        return a.carID != b.carID ? a.carID > b.carID : a.parkingID < b.parkingID;
    });
    for (const Parked& start : list) {
        pair.start = start.parkingID;
        for (const auto& [parkingID, car] : scene->m_stopCars) {
            if (parkingID != start.parkingID && car->m_carID == start.carID &&
                (chooseRunCar || !car->m_isRunning)) {
                pair.target = parkingID;
            }
        }
        if (pair.target) {
            return pair;
        }
    }
    return pair;
}

void GuideManager::fingerRunMoveAction(double startX, double startY, double endX, double endY) {
    if (!hasFinger()) {
        return;
    }
    Node& finger = *m_finger;
    finger.setPosition(startX, startY - kFingerDrop);
    // The action belongs to the finger, so a strong pointer in its callback would make the finger
    // keep itself alive.
    std::weak_ptr<Node> weak = m_finger;
    HostAction backToStart = CallFunc([weak, startX, startY] {
        if (Ref<Node> node = weak.lock(); node && node->alive()) {
            node->setPosition(startX, startY - kFingerDrop);
        }
    });
    // One lap takes 2.5 in all. It opens by jumping back below the start, which is not seen
    // because the previous lap ended with a fade-out.
    runAction(finger,
              RepeatForever(Sequence(backToStart, Spawn(MoveTo(0.3, startX, startY, "SineIn"), FadeIn(0.3)),
                                     DelayTime(0.5), MoveTo(0.5, endX, endY, "SineOut"), DelayTime(0.5),
                                     FadeOut(0.4), DelayTime(0.3))));
}

// Only the two drag hints have a life of their own in the settings, for example under
// guide_takeOff; without a number there, or with another type, the default holds. After the finger
// goes, m_isFlyGuideCDing stays true for kFlyGuidePause.
void GuideManager::setFingerLife(const std::optional<std::string>& type) {
    GameScene* scene = mainScene();
    if (!scene) {
        return;
    }
    double life = kDefaultFingerLife;
    if (type == "takeOff" || type == "mergeCar") {
        life = g_setting().sdkValue("guide_" + *type, "guide_time").numberOr(kDefaultFingerLife);
    }
    // Not tied to the finger: when it runs out it ends whatever step shows then.
    scene->setTimer(life, [](SceneNode& screen) {
        GuideManager::instance().removeFinger();
        auto& game = static_cast<GameScene&>(screen);
        game.m_isFlyGuideCDing = true;
        game.setTimer(kFlyGuidePause,
                      [](SceneNode& again) { static_cast<GameScene&>(again).m_isFlyGuideCDing = false; });
    });
}

void GuideManager::showRewardGoldTips() {
    GameScene* scene = mainScene();
    if (!scene) {
        return;
    }
    removeClippingNode();
    const XY gold = worldOrigin(scene->m_node->child("goldNode"));
    const XY holes[] = {{scene->m_leftX, scene->m_midHeight}, {gold.x + 50, gold.y + 20}};
    m_rewardStencil = RenderTexture::create(visible().width, visible().height);
    // A clipping node takes a single stencil, so both holes are drawn into one texture. The list
    // keeps the two sprites alive until endRender has finished the drawing.
    std::vector<Ref<Sprite>> drawn;
    m_rewardStencil->beginRender();
    for (const XY& at : holes) {
        drawn.push_back(Sprite::create(kStencilImage));
        drawn.back()->setPosition(at.x, at.y);
        drawn.back()->visit();
    }
    m_rewardStencil->endRender();
    Ref<Node> stencil = m_rewardStencil->getSprite();
    if (stencil) {
        stencil->setAnchorPoint(0, 0);
        stencil->setPosition(0, 0);
    }
    m_clippingNode = ClippingNode::create(stencil);
    m_clippingNode->setInverted(true);
    m_clippingNode->setAlphaThreshold(0.5);
    m_clippingNode->addChild(*LayerColor::create(Color(0, 0, 0, kMaskOpacity)));
    scene->addChild(*m_clippingNode, kRewardMaskZOrder);
    // Every touch is taken, the holes' included, until the first lap has paid.
    setTouchForMask(*m_clippingNode, TouchRecord::create());
}

// Keeps an existing finger instead of replacing it. The position is in the parent's space: local
// to the node when one is given, otherwise to the scene.
void GuideManager::createFinger(Node* node, double x, double y, int zOrder) {
    if (hasFinger()) {
        return;
    }
    Node* parent = node ? node : g_scene().get();
    if (!parent || !parent->alive()) {
        return;
    }
    m_finger = createFromCSFile(kFingerLayout);
    playCSAnimation(*m_finger);
    parent->addChild(*m_finger, zOrder);
    m_finger->setPosition(x, y);
}

void GuideManager::removeFinger() {
    if (hasFinger()) {
        m_finger->removeFromParent();
    }
    m_finger = nullptr;
    GameScene* scene = mainScene();
    const bool newbieDone = Player::started() && Player::instance().m_legion->guide["newbieGuide"];
    // During the newbie guide the mask stays up between steps, and showMaskLayer just moves its
    // spot to the next one; step 3002 is the exception. The id is read here, so it must not be
    // cleared before this check.
    if (hasMask() && (newbieDone || (scene && scene->m_showingGuideId == 3002))) {
        removeClippingNode();
    }
    if (scene) {
        scene->m_showingGuideId.reset();
    }
}

void GuideManager::removeClippingNode() {
    if (hasMask()) {
        m_clippingNode->removeFromParent();
    }
    m_clippingNode = nullptr;
    m_highLightArea = nullptr;
    m_rewardStencil = nullptr;
}

void GuideManager::showMaskLayer(double x, double y, double scale, double offsetY) {
    if (!hasMask()) {
        createMaskLayer();
    }
    // The reward mask has a fixed texture and no movable spot, so there is nothing to place while
    // it is up.
    if (!m_highLightArea) {
        return;
    }
    m_highLightArea->setPosition(x, y - offsetY);
    m_highLightArea->setScale(scale);
}

void GuideManager::createMaskLayer() {
    Ref<SceneNode> scene = g_scene();
    if (!scene || !scene->alive()) {
        return;
    }
    // A second mask would leave the first one on screen taking touches.
    removeClippingNode();
    m_highLightArea = Sprite::create(kStencilImage);
    m_clippingNode = ClippingNode::create(m_highLightArea);
    m_clippingNode->setInverted(true);
    m_clippingNode->setAlphaThreshold(0.5);
    m_clippingNode->addChild(*m_highLightArea);
    auto shade = LayerColor::create(Color(0, 0, 0, kMaskOpacity));
    m_clippingNode->addChild(*shade);
    scene->addChild(*m_clippingNode, kMaskZOrder);

    // A touch in the see-through spot reaches the controls below; any other goes nowhere.
    auto touch = TouchRecord::create();
    std::weak_ptr<Sprite> spot = m_highLightArea;
    // Returning true takes the touch and false lets it pass. If the spot no longer exists, every
    // touch is taken.
    touch->onBegan = [spot](TouchRecord&, const Vec& point) {
        Ref<Sprite> area = spot.lock();
        return !(area && area->alive() && area->getBoundingBox().isContainsPoint(point));
    };
    setTouchForMask(*m_clippingNode, touch);
}

}  // namespace cm

#include "game/GuideManager.h"

#include "core/InstanceSlot.h"
#include "engine/LayerColor.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeTouch.h"
#include "engine/SceneManager.h"
#include "game/GameScene.h"
#include "player/Player.h"

namespace cm {

namespace {

GameScene* mainScene() {
    return dynamic_cast<GameScene*>(g_scene().get());
}

}  // namespace

GuideManager& GuideManager::instance() {
    return InstanceSlot<GuideManager>::get();
}

void GuideManager::reset() {
    InstanceSlot<GuideManager>::destroy();
}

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
}

void GuideManager::showMaskLayer(double x, double y, double scale, double offsetY) {
    if (!hasMask()) {
        createMaskLayer();
    }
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
    touch->onBegan = [spot](TouchRecord&, const Vec& point) {
        Ref<Sprite> area = spot.lock();
        return !(area && area->alive() && area->getBoundingBox().isContainsPoint(point));
    };
    setTouchForMask(*m_clippingNode, touch);
}

}  // namespace cm

/*
 * Fits the splash art to the screen width and plays its fade, which has no say in the scene
 * change: that hangs on the timer alone.
 */
#include "game/LoadingScene.h"

#include "core/BridgeNames.h"
#include "core/NativeCall.h"
#include "engine/Action.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/SceneManager.h"
#include "engine/Visible.h"

namespace cm {

void LoadingScene::onEnter() {
    SceneNode::onEnter();
    // Set before the layout is read, so that a damaged layout cannot hold the game on the splash.
    setTimer(kShowTime, [](SceneNode&) {
        SceneManager::getInstance().switchTo("GameScene");
        NativeCall::call(bridge::kShowOpenAd);
    });
    Ref<Node> layout = createFromCSFile(kLayout);
    addChild(*layout);
    const Visible& area = visible();
    Ref<Node> bg = layout->child("bg");
    Ref<Node> logo = layout->child("logo");
    bg->setPosition(area.center.x, area.center.y);
    logo->setPositionX(area.center.x);
    // At width 540 both pictures keep their layout scale. At 720 the background grows by 1.33, at
    // 480 the logo shrinks to 0.89, and the other picture stays as it is.
    const double s = area.width / 540;
    if (s > 1) {
        bg->setScale(bg->getScaleX() * s, bg->getScaleY() * s);
    } else {
        logo->setScale(logo->getScaleX() * s, logo->getScaleY() * s);
    }
    layout->setCascadeOpacityEnabled(true);
    layout->setOpacity(0);
    // The steps add up to kShowTime, 1 + 1.5 + 0.5 = 3.
    runAction(*layout, Sequence(FadeIn(1), DelayTime(1.5), FadeOut(0.5)));
}

}  // namespace cm

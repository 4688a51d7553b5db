/*
 * Each update shows the scene's children without this texture, renders the scene into it, then
 * leaves the texture showing in their place.
 */
#include "engine/DynamicScreenshot.h"

namespace cm {

void DynamicScreenshot::onEnter() {
    RenderTexture::onEnter();
    scheduleHostUpdate();
}

void DynamicScreenshot::update(float) {
    Ref<Node> scene = runningScene();
    if (!scene) {
        return;
    }
    scene->setChildrenVisible(true);
    // Must follow the line above, which would show this node again if it is one of the children.
    setVisible(false);
    renderScene();
    scene->setChildrenVisible(false);
    setVisible(true);
}

void DynamicScreenshot::stopRender() {
    unscheduleHostUpdate();
}

}  // namespace cm

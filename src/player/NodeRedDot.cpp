/*
 * Shows or removes the badge picture on a node that it does not keep alive.
 */
#include "player/NodeRedDot.h"

namespace cm {

void NodeRedDot::showRedDot(bool isShow, const std::optional<RedDotInfo>& info) {
    const Ref<Node> node = m_node.lock();
    if (!isShow) {
        if (m_picture) {
            m_picture->removeFromParent();
            m_picture.reset();
        }
        return;
    }
    // A second call while the picture is up changes nothing, so new info takes effect only after a
    // hide.
    if (m_picture || !node || !node->alive()) {
        return;
    }
    m_picture = Sprite::create(kPicture);
    const Size size = node->getContentSize();
    if (info) {
        // The offsets count from the node's far corner: on a 100 x 80 node, x -10 and y -6 give
        // (90, 74), while no info gives (95, 75).
        m_picture->setPosition(size.width + info->x, size.height + info->y);
        node->addChild(*m_picture, info->zorder.value_or(1));
        if (info->scale) {
            m_picture->setScale(*info->scale);
        }
    } else {
        m_picture->setPosition(size.width - 5, size.height - 5);
        node->addChild(*m_picture, 1);
    }
}

void NodeRedDot::onNodeExit() {
    RedDotManager::instance().onNodeExit(*this);
    m_picture.reset();
}

}  // namespace cm

#pragma once
// The badge of one engine node: the picture "Icons/Item/reddot.png" near the
// node's top-right corner while its topic is lit. The owner binds it with
// RedDotManager::addBind and calls onNodeExit from the node's exit hook, which
// ends the binding; the picture, a child of the node, leaves with it.

#include <memory>
#include <optional>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "player/RedDotManager.h"

namespace cm {

class NodeRedDot : public RedDotNode {
public:
    static constexpr const char* kPicture = "Icons/Item/reddot.png";

    explicit NodeRedDot(const Ref<Node>& node) : m_node(node) {}

    void showRedDot(bool isShow, const std::optional<RedDotInfo>& info) override;
    void onNodeExit();

    // The picture while it is shown; null otherwise.
    const Ref<Sprite>& picture() const { return m_picture; }

private:
    std::weak_ptr<Node> m_node;
    Ref<Sprite> m_picture;
};

}  // namespace cm

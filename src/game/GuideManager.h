#pragma once
// The tutorial driver's one finger and one mask. A finger hung on a node that
// has gone (a closed dialog) counts as no finger.

#include <optional>

#include "engine/ClippingNode.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace cm {

class GameScene;

class GuideManager {
public:
    static constexpr const char* kFingerLayout = "GameScene/NodeUI/Finger";
    static constexpr const char* kStencilImage = "GameScene/guideStencil.png";
    static constexpr int kFingerZOrder = 99;
    static constexpr int kMaskZOrder = 101;
    static constexpr int kMaskOpacity = 150;

    static GuideManager& instance();
    static void reset();

    // A new finger from the finger layout, playing its timeline, on `node` (the running scene when
    // null); nothing while a live finger exists.
    void createFinger(Node* node = nullptr, double x = 0, double y = 0, int zOrder = kFingerZOrder);
    // Ends the showing step: the finger goes, and the mask once the newbie chain is done or the
    // step is 3002.
    void removeFinger();
    void removeClippingNode();
    // The mask's see-through spot at (x, y - offsetY).
    void showMaskLayer(double x, double y, double scale = 2, double offsetY = 20);
    void createMaskLayer();

    bool hasFinger() const { return m_finger && m_finger->alive(); }
    bool hasMask() const { return m_clippingNode && m_clippingNode->alive(); }

    Ref<Node> m_finger;
    Ref<ClippingNode> m_clippingNode;
    Ref<Sprite> m_highLightArea;
};

}  // namespace cm

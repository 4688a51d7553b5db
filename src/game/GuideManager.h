#pragma once
// The tutorial driver's one finger and one mask. A finger hung on a node that
// has gone (a closed dialog) counts as no finger.

#include <optional>
#include <string>

#include "core/Vec.h"
#include "engine/ClippingNode.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace cm {

class GameScene;
class RenderTexture;

// Two slots for the merge finger: the start and its partner (either may be missing).
struct ParkingPair {
    std::optional<int> start;
    std::optional<int> target;
};

class GuideManager {
public:
    static constexpr const char* kFingerLayout = "GameScene/NodeUI/Finger";
    static constexpr const char* kStencilImage = "GameScene/guideStencil.png";
    static constexpr const char* kFingerImage = "GameScene/Guide/finger.png";
    static constexpr const char* kGolddenPigDialog = "LuckyStar_GolddenPig";
    static constexpr int kMoveFingerZOrder = 100;
    static constexpr int kRewardMaskZOrder = 105;
    static constexpr double kDefaultFingerLife = 7.5;
    static constexpr double kFlyGuidePause = 10;
    static constexpr int kFingerZOrder = 99;
    static constexpr int kMaskZOrder = 101;
    static constexpr int kMaskOpacity = 150;

    static GuideManager& instance();
    static void reset();

    // Starts a step: refused while one shows or for an id without a row; a done newbie step passes
    // on along its chain.
    void showGuide(int id);
    // The take-off finger: from the best idle parked car to the right straight.
    void showFlyGuide(int guideId);
    // The merge finger between two parked cars of one kind.
    void showMergeCarGuide(int guideId);
    // Highest car id first, lowest slot first among equals; never car 30. Partners on the track
    // count only with chooseRunCar.
    ParkingPair getTargetParkingID(bool chooseRunCar) const;
    // The plain finger's 2.5 s cycle from the start to the end, for ever.
    void fingerRunMoveAction(double startX, double startY, double endX, double endY);
    // After the life ("takeOff", "mergeCar" or none) whatever finger shows goes, and the hints
    // pause for 10 s.
    void setFingerLife(const std::optional<std::string>& type);
    // The full mask of the first lap with holes on the finish line and the gold counter; it takes
    // every touch.
    void showRewardGoldTips();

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
    // The picture of the reward mask's two holes, kept while its stencil shows it.
    Ref<RenderTexture> m_rewardStencil;

private:
    // A moving finger replaces a showing one and keeps the step.
    void clearForMoveFinger(GameScene& scene, int guideId);
    // The plain finger moving from one point to the other; a newbie step masks the way, a hint lives
    // as long as its kind says.
    void showMoveFinger(GameScene& scene, int guideId, const XY& from, const XY& to, double maskScale,
                        const std::string& lifeType);
};

}  // namespace cm

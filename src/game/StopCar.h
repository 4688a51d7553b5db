#pragma once
// A car parked on a slot of the main screen: its picture on the slot, the
// running look (dimmed, with a recall icon) while the slot's car is out on the
// track, and the drag that moves it: a ghost under the finger, merge marks on
// the other cars of its kind, a drop shadow on free slots, and on release the
// send, merge, swap, move or sale the drop point asks for. A tap on a running
// car calls it back. Held by shared ownership in the scene's map; touches,
// timers and actions hold it weakly, and a dead car's look does nothing.

#include <memory>
#include <optional>
#include <string>

#include "core/Vec.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TouchRecord.h"

namespace cm {

class GameScene;

// The parked picture of a car row and its scale on a slot.
std::string stopCarImage(int carID);
double stopCarScale(int carID);

// The creation record of a parked car.
struct StopCarInfo {
    int carID = 0;
    int parkingID = 0;
    // Made by a merge: it pops on its slot.
    bool isMergeCar = false;
};

class StopCar : public std::enable_shared_from_this<StopCar> {
public:
    // The highest ordinary car, which never merges.
    static constexpr int kMaxCarID = 30;
    // The hit square of the car and of a slot, from the lower-left corner of their pictures.
    static constexpr double kHitSize = 100;
    // The bin's square, from the lower-left corner of its picture.
    static constexpr double kBinHitSize = 80;
    static constexpr double kRecallSpeed = 1500;

    static std::shared_ptr<StopCar> create(GameScene& scene, const StopCarInfo& info);

    bool alive() const { return !m_isDead; }

    void updateCarState();
    void showRunState();
    void showStopState();
    void updateUI(double x, double y);
    void updateCarSprite(const StopCarInfo& info);
    void showMergeScaleEffect();
    void showMergeTip();
    void removeMergeTips();
    void showBottomShadow(const Vec& touchLocation);
    void hideBottomShadow();
    void hideCarShadow();
    // The slot whose hit square holds the point.
    std::optional<int> isInParkingRect(const Vec& touchLocation) const;
    void showRecallEffect();
    void destroy();

    // What a release outside the car's square does (the drag's drop).
    void onDrop(const Vec& location);
    // What a release inside it does (the tap).
    void onTap();

    GameScene* m_scene = nullptr;
    Ref<Node> m_node;
    Ref<Sprite> m_carSprite;
    Ref<Sprite> m_carShadow;
    Ref<Node> m_mergeTipNode;
    Ref<Node> m_bottomShadowNode;
    Ref<Sprite> m_bottomShadow;
    Ref<Sprite> m_recallIcon;
    Ref<TouchRecord> m_touch;
    double m_carScale = 1;
    int m_carID = 0;
    int m_parkingID = 0;
    int m_maxCarID = kMaxCarID;
    Vec m_position;
    bool m_isRunning = false;
    bool m_isTouching = false;
    bool m_isSelected = false;
    bool m_isDead = false;

private:
    void init(GameScene& scene, const StopCarInfo& info);
    void initTouchEvent();
    void updatePosition(double x, double y) { m_position = Vec(x, y); }
    void updateRecallIconPos();
    void showRecallIcon();
    // The release's common end: the drag's look goes, the bin hides.
    void cleanUp();
    // The player has handled a car at least once: the ad service may keep a video ready.
    void markFirstDrag();
};

}  // namespace cm

#pragma once
// A car lapping the track: start acceleration up the right straight, uniform
// movement along straights and corner arcs (counter-clockwise), a lap paid on
// every entry into the finish sign's box, its speed with the speed, wind and
// touch boosts, its trail, and the saved position of ordinary and prestige
// cars. Held by shared ownership in the scene's maps; actions and timers hold
// it weakly, and every operation of a dead car returns at once.

#include <memory>
#include <optional>
#include <string>

#include "core/BigInt.h"
#include "core/Rect.h"
#include "core/Timer.h"
#include "core/Vec.h"
#include "engine/MotionStreak.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/Skill.h"
#include "game/TrackGeometry.h"

namespace cm {

class GameScene;

// "+", the gold icon and an amount in a row centred on its node, the gold float of laps and sales.
Ref<Node> createGoldRow(const std::string& amountText);

// The creation record of a running car.
struct RunCarInfo {
    int carID = 0;
    std::optional<int> parkingID;  // none for prestige cars and phantoms
    std::optional<double> x;       // none: the middle of the right straight
    std::optional<double> y;
    std::optional<int> type;  // overrides the car row's type
    bool isPhantom = false;
    int lapCount = 0;
    std::string key;
    int parentID = 0;
    bool isFirstUnlock = false;
};

class RunCar : public std::enable_shared_from_this<RunCar> {
public:
    static constexpr int kOrdinary = 1;
    static constexpr int kPrestige = 2;
    static constexpr double kTouchHitSize = 90;
    static constexpr double kDefaultRunCarScale = 0.6;
    static constexpr double kFinishTipsHold = 5;
    static constexpr double kFinishTipsDelay = 1;
    // A trail on the layout root: above the parking layer (1), below the car layer (3).
    static constexpr int kStreakZOrder = 2;
    // A passage ends this long after the car reached the exit's rect.
    static constexpr double kLeavePortalDelay = 0.2;

    static std::shared_ptr<RunCar> create(GameScene& scene, const RunCarInfo& info);

    bool alive() const { return !m_isDead; }

    void update(float delta);
    void step(float delta);
    void updateSpeed();
    void updateCarSprite(const RunCarInfo& info);
    void strongWindSpeedUp(double skillCD, double duration, double ratio);
    void rewardGoldByFireTrack(double skillCD, double rewardRatio);
    void showRewardGold(const BigInt& gold, double delayTime = 0.4, double stopTime = 0,
                        std::optional<double> offsetY = std::nullopt);
    // Puts the car at the open portal's transfer point, facing its exit; nothing while none is open.
    void transfer();
    void destroy();

    GameScene* m_scene = nullptr;
    TrackGeometry m_geometry;
    Ref<Node> m_node;
    Ref<Sprite> m_carSprite;
    Vec m_position;
    int m_carID = 0;
    int m_parkingID = 0;
    int m_type = 1;
    double m_speed = 0;
    double m_angularVelocity = 0;
    double m_speedMultiply = 1;
    bool m_hasSpeedBuff = false;
    bool m_hasWindBuff = false;
    bool m_hasTouchBuff = false;
    double m_initTouchBuffDuration = 1.5;
    double m_touchBuffDuration = 0;
    double m_windBuffDuration = 0;
    double m_windSpeedUpRatio = 0;
    double m_windSkillCD = 0;
    double m_fireSkillCD = 0;
    bool m_isSpeedUping = true;
    std::optional<double> m_a;
    double m_v = 0;
    Rect m_finishRect;
    bool m_isFinished = false;
    bool m_isPhantom = false;
    int m_lapCount = 0;
    std::string m_key;
    int m_parentID = 0;
    Ref<MotionStreak> m_streakNode;
    bool m_hasEnterPortal = false;
    std::unique_ptr<Timer> m_timer;
    // The prestige car's skill; none for ordinary cars and phantoms.
    std::unique_ptr<Skill> m_skill;
    bool m_isDead = false;

private:
    void init(GameScene& scene, const RunCarInfo& info);
    void initSkill(bool isFirstUnlock);
    void initTouchEvent();
    // The open portal's entry, passage and exit, at the start of every step.
    void passPortal();
    // Where a new node or trail of the car hangs: under the open portal's clipping layer, else in the
    // car layer or on the layout root.
    Node& carParent() const;
    void addStreak();
    void accelerateMove(float delta);
    void uniformMove(float delta);
    void setMotionStreak();
    void removeStreak();
    void finishALap();
    BigInt getFinishRewardGold() const;
    void showFinishEffect();
    void showTouchSpeedUpEffect();
    bool spriteAlive() const { return m_carSprite && m_carSprite->alive(); }
};

}  // namespace cm

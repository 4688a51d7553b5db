#pragma once
// What the two boost panels of the main screen share: the whole panel is one
// button, star bursts fly from its `effectNode` while its boost runs, a
// breathing pulse asks for a video while it does not, and the gold rain falls
// over the main screen while the gold boost runs.
//
// A panel enters the main screen once per run: its x follows the visible
// width and its scale is kept as the one the pulse returns to.

#include <string_view>

#include "screen/NodeUI.h"

namespace cm {

class GameScene;
class LegionData;

class BoostPanel : public NodeUI {
public:
    static constexpr const char* kStarTimer = "showStarFlyEffect";
    static constexpr const char* kGoldRainTimer = "goldRainEffect";

    // Once per run: x times visible width / 540 and the entry scale kept; then the panel's own entry.
    void initNode() final;
    virtual void enterScreen() {}

    // ---- Star bursts: up to ten stars every 0.2 s while the timer runs.
    void showStarFlyEffect();
    void removeStarFlyEffect();

    // ---- Breathing pulse. The start test runs it when the panel's boost is low enough (see
    // breathesAt) and it may breathe; the stop test ends it, at its two test points and on redraws.
    void showBreatheEffect();
    void checkStopBreatheEffect();
    void checkStarBreatheEffect();

    // ---- Gold rain over the main screen's gold-rain layer, only while the gold boost runs.
    void showGoldRainEffect();
    void createGoldIcon(double x, double y);
    void removeGoldRainEffect();

    double m_scale = 1;
    bool m_isBreathing = false;
    bool m_isGoldRain = false;

protected:
    // The seconds the panel's boost has left.
    virtual double remainingTime() const = 0;
    // The pulse runs while the remaining time is at most this.
    virtual double breathesAt() const = 0;
    // Besides the time: the newbie chain of the tutorial is done.
    virtual bool mayBreathe() const;
    // The release on the panel.
    virtual void onPress() = 0;
    void initTouchEvent() override;

    // First touch of an ad button: the native video starts loading.
    static void activateAdButton();
    static LegionData& legion();
    static GameScene* scene();

private:
    bool m_hasEntered = false;
};

}  // namespace cm

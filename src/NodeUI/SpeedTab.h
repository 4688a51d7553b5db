#pragma once
// The speed panel of the main screen: the boost's multiplier, its countdown
// and a ring that empties with it. Its per-frame update is where the speed
// boost runs down, so the boost runs whenever the main screen is on screen,
// also while a dialog pauses the game. A release on it opens "SpeedBuff".

#include <optional>
#include <string>
#include <string_view>

#include "NodeUI/BoostPanel.h"
#include "engine/LabelFrame.h"
#include "engine/ProgressTimer.h"

namespace cm {

class SpeedTab : public BoostPanel {
public:
    static constexpr std::string_view kModuleName = "NodeUI.SpeedTab";
    static constexpr double kPointRadius = 39;
    // The pulse asks for a video from this many seconds left.
    static constexpr double kBreatheSeconds = 10;
    static constexpr int kRingLevels = 4;

    void enterScreen() override;
    void initListener() override;
    void update(float deltaTime) override;

    // Redraw for the current boost.
    void checkSpeedBuff();
    void updateRuntimeText();
    void updateProgressBar();
    // The countdown text of the dialog (SpeedBuff::formatRuntime).
    static std::string formatRuntime(double seconds);

    Ref<LabelFrame> m_runtimeLabel;
    Ref<ProgressTimer> m_progressBar;
    double m_speedTime = 150;
    double m_progressTotal = 0;
    // The remaining time at the last redraw; nothing while no boost shows.
    std::optional<double> m_lastDuration;

protected:
    double remainingTime() const override;
    double breathesAt() const override { return kBreatheSeconds; }
    bool mayBreathe() const override;
    void onPress() override;

private:
    void placePoint();
};

}  // namespace cm

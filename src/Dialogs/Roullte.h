#pragma once
// The prize wheel: eight sectors of gold, diamonds or a car, and a GO button
// that plays a video. Each finished video counts a spin for the game day,
// turns the wheel onto a sector drawn by weight and pays its prize. A remote
// cap may limit the spins per day. Closing during a spin still pays the prize
// the spin has won.

#include <optional>
#include <string_view>

#include "engine/LabelFrame.h"
#include "screen/Dialog.h"

namespace cm {

class Roullte : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.Roullte";
    static constexpr const char* kLayout = "GameScene/NodeUI/Roullte";
    static constexpr const char* kPointID = "roullte";
    static constexpr const char* kReason = "roullte";
    static constexpr int kSectorCount = 8;
    static constexpr double kSectorAngle = 45;
    static constexpr double kFastTurnTime = 1;
    static constexpr double kSlowTurnTime = 4;

    void initNode(const DialogInfo& info) override;
    void initListener() override;
    void initTouchEvent() override;
    void onOpen() override;
    void onClose() override;

    void updateLimitLabel();
    void updateButton();
    // A spin is left for the day (always without a cap).
    bool hasSpinLeft() const;
    void startTurn();
    // Pays the drawn sector's prize once, then the wheel is idle again.
    void payPrize();

    int m_limitTime = 0;
    bool m_isTurning = false;
    // The sector of the running spin, from 1; set until its prize is paid.
    std::optional<int> m_sector;
    Ref<LabelFrame> m_limitLabel;

private:
    void fillSectors();
    void fitScreen(double ratio);
};

}  // namespace cm

#pragma once
// The speed boost's dialog: an eight-step dial whose needle points at the
// boost's level, the time left and a video button that adds `speed_time`
// seconds and one level. During tutorial step 4001 the button grants the boost
// without a video and the finger moves on to the close button.

#include <string>
#include <string_view>

#include "engine/LabelFrame.h"
#include "screen/Dialog.h"

namespace cm {

class SpeedBuff : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.SpeedBuff";
    static constexpr const char* kLayout = "GameScene/NodeUI/SpeedBuff";
    static constexpr const char* kPointID = "speedBuff";
    static constexpr int kGuideID = 4001;
    static constexpr int kBarCount = 8;
    // The needle's angle (degrees counter-clockwise from pointing right) while no boost runs.
    static constexpr double kRestAngle = 163;
    static constexpr int kDimOpacity = 50;

    bool isQuickExit() const override { return true; }
    void initNode(const DialogInfo& info) override;
    void initListener() override;
    void initTouchEvent() override;
    void onOpen() override;
    void onClose() override;

    void updateUI() override;
    void updateRuntimeText();
    // Whole minutes (hours not dropped), an apostrophe, whole seconds and a double quote: 150 s read
    // 2'30", 3700 s 61'40".
    static std::string formatRuntime(double seconds);
    // The boost's seconds per video: `speed_time` of block speedBuff.
    static double speedTime();
    void showCloseGuide();

    Ref<Node> bar(int i) const;
    Ref<Node> needle() const;

    Ref<LabelFrame> m_runtimeLabel;
    Ref<LabelFrame> m_videoLabel;
    double m_speedTime = 150;
    bool m_isShowCloseGuide = false;

private:
    void onVideoBtn();
    void onCloseBtn();
};

}  // namespace cm

#pragma once
// The gold boost's dialog: the time left of the boost that doubles lap gold
// and a video button that adds `double_time` minutes, behind the light effect.

#include <string>
#include <string_view>

#include "engine/LabelFrame.h"
#include "screen/Dialog.h"

namespace cm {

class GoldBuff : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.GoldBuff";
    static constexpr const char* kLayout = "GameScene/NodeUI/GoldBuff";
    static constexpr const char* kPointID = "goldBuff";

    bool isQuickExit() const override { return true; }
    void initNode(const DialogInfo& info) override;
    void initListener() override;
    void initTouchEvent() override;
    void onOpen() override;
    void onClose() override;

    void updateUI() override { updateRuntimeText(); }
    void updateRuntimeText();
    // Hours, minutes and seconds of at least two digits joined by "m": 3600 s
    // read "01m00m00".
    static std::string formatRuntime(double seconds);
    void showBrightEffect();

    Ref<LabelFrame> m_runtimeLabel;
    Ref<LabelFrame> m_videoLabel;
};

}  // namespace cm

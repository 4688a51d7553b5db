#pragma once
// The subscription offer: the VIP benefits, a scroll text with the terms and a
// buy button that asks the store for the subscription. A first subscription
// confirmed while the page is open closes it; one for a player the page shows
// as VIP already only refreshes the button. Opened while the VIP tutorial step
// waits, it moves the step's finger onto the buy button.

#include <string>
#include <string_view>

#include "screen/Dialog.h"

namespace cm {

class Vip : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.Vip";
    static constexpr const char* kLayout = "GameScene/NodeUI/Vip";
    static constexpr const char* kPayID = "vip";
    static constexpr const char* kBottomColor = "#7C60C3";
    static constexpr const char* kVipButton = "GameScene/btn_gray.png";
    static constexpr const char* kBuyButton = "GameScene/btn_yellow.png";
    // The tutorial's VIP step, and the step with its finger on the buy button.
    static constexpr int kGuideStep = 1101;
    static constexpr int kFingerStep = 1102;

    void initNode(const DialogInfo& info) override;
    void initListener() override;
    void initTouchEvent() override;
    void onOpen() override;
    void onClose() override;

    // Gray and still for a VIP, else yellow and breathing.
    void updateButton();

    bool m_isVip = false;
    std::string m_openkey;
    bool m_hasGuideFinger = false;
    double m_buttonScale = 1;

private:
    void placeBenefits();
    void fitScreen(double ratio);
    void onSubscribe();
};

}  // namespace cm

#pragma once
// Announces a car kind the player owns for the first time: its picture in the
// light effect and a confirm button. A prestige car's confirm sends it onto the
// track from the button. Step 2002 of the tutorial puts its finger here.

#include <string_view>

#include "screen/Dialog.h"

namespace cm {

class UnlockCar : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.UnlockCar";
    static constexpr const char* kLayout = "GameScene/NodeUI/UnlockCar";
    static constexpr int kGuideID = 2002;
    static constexpr int kBlackOpacity = 50;

    void initNode(const DialogInfo& info) override;
    void initTouchEvent() override;
    void updateLanguage();
    void checkShowGuide();

    int m_carID = 0;
};

}  // namespace cm

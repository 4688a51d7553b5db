#pragma once
// Shows a car won through the buy button's video offer. Its close hands the
// car picture's place to the main screen, which flies a gift box from there to
// a free slot.

#include <string>
#include <string_view>

#include "engine/Sprite.h"
#include "screen/Dialog.h"

namespace cm {

class RewardCar : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.RewardCar";
    static constexpr const char* kLayout = "GameScene/NodeUI/RewardCar";
    static constexpr const char* kLightFrames = "Images/light2/light2";
    static constexpr const char* kShineLine = "GameScene/clippingLine.png";

    void initNode(const DialogInfo& info) override;
    void initTouchEvent() override;
    void onClose() override;
    void showEffect();

    int m_carID = 0;

private:
    std::string m_image;
    // One sweep of the shine across the car picture.
    void shine();
};

}  // namespace cm

#pragma once
// The offer of one more parking slot for a rewarded video, opened from the
// plus slot at the end of the grid. The video's reward adds the slot, flags it
// as new and closes the offer.

#include <string_view>

#include "screen/Dialog.h"

namespace cm {

class CreateParkingDialog : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.CreateParkingDialog";
    static constexpr const char* kLayout = "GameScene/NodeUI/CreateParking";
    static constexpr const char* kVideoPoint = "createParking";

    bool isQuickExit() const override { return true; }
    void initNode(const DialogInfo& info) override;
    void initListener() override;
    void initTouchEvent() override;
    void onOpen() override;
    void onClose() override;
};

}  // namespace cm

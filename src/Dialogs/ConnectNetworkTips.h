#pragma once
// The no-network notice: a button that opens the phone's network settings and
// closes the notice, and a close button.

#include <string_view>

#include "screen/Dialog.h"

namespace cm {

class ConnectNetworkTips : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.ConnectNetworkTips";
    static constexpr const char* kLayout = "GameScene/NodeUI/ConnectNetworkTips";
    static constexpr int kBlackOpacity = 50;

    void initNode(const DialogInfo& info) override;
    void initTouchEvent() override;
};

}  // namespace cm

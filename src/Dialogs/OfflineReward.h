#pragma once
// The gold the cars earned while the game was closed: the plain amount by the
// collect or close button, twice the amount after a video. Leaving without the
// double amount asks for the native dialog ad unless ads were bought away.
// Whatever way it closes, the gold is paid once.

#include <string>
#include <string_view>

#include "core/BigInt.h"
#include "engine/LabelFrame.h"
#include "screen/Dialog.h"

namespace cm {

class OfflineReward : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.OfflineReward";
    static constexpr const char* kLayout = "GameScene/NodeUI/OfflineReward";
    static constexpr const char* kPointID = "offlineReward_doubleCollect";
    static constexpr const char* kDialogAdPoint = "offlineReward_dialog";
    static constexpr const char* kDialogAdTag = "1";
    static constexpr const char* kReason = "offline";
    static constexpr int kBlackOpacity = 50;

    void initNode(const DialogInfo& info) override;
    void initListener() override;
    void initTouchEvent() override;
    void onOpen() override;
    void onClose() override;

    void runAmountRoll();
    // Pays the amount (twice with m_isDoubleReward) unless it was paid already.
    void pay();
    // The gold this dialog pays now.
    BigInt rewardGold() const;

    BigInt m_offlineReward;
    bool m_isDoubleReward = false;
    bool m_isPaid = false;
    Ref<LabelFrame> m_goldLabel;

private:
    void placeGoldRow();
    void fitButtons(double ratio);
};

}  // namespace cm

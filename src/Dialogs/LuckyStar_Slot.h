#pragma once
// The lucky star's slot: a one-reel machine of diamond amounts. The prize is
// drawn when the dialog is made; pulling the lever spins the reel for 7 s to a
// stop on it, and a prize page then collects it for a video.

#include <array>
#include <string_view>
#include <vector>

#include "Dialogs/LuckyStarDialog.h"
#include "engine/Sprite.h"

namespace cm {

class LuckyStar_Slot : public LuckyStarDialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.LuckyStar_Slot";
    static constexpr const char* kLayout = "GameScene/NodeUI/LuckyStar_Slot";
    static constexpr const char* kRewardLayout = "GameScene/NodeUI/LuckyStar_SlotReward";
    static constexpr const char* kPointID = "luckyStarSlot";
    static constexpr const char* kReason = "luckyStarSlot";
    static constexpr double kItemHeight = 128;
    // The drawn item stops with its bottom this far above the window's middle row.
    static constexpr double kStopOffset = 7.5;
    static constexpr double kRollTime = 7;
    static constexpr double kRewardDelay = 1;

    void initNode(const DialogInfo& info) override;
    void initListener() override;
    void initTouchEvent() override;
    void onOpen() override;
    void update(float delta) override;

    // Shows the items inside the window; while `refill` holds, an item below it moves above the last.
    void layItems(bool refill = true);
    // Pulls the lever: the spin, once.
    void startRoll();
    // How far the reel moves in its last segment to stop on the drawn item, from where it is now.
    double endDistance() const;
    void onRollEnd();
    void showRewardPage();
    // The item's height in the frame's coordinates.
    double itemHeight(const Sprite& item) const;

    std::array<int, 6> m_diamondList{5, 6, 7, 8, 9, 10};
    // From 1, the drawn amount's place in m_diamondList.
    int m_diamondIndex = 1;
    int m_rewardDiamond = 0;
    std::vector<Ref<Sprite>> m_diamondItems;
    Ref<Sprite> m_targeItem;
    Ref<Node> m_listNode;
    Ref<Node> m_rewardNode;
    double m_centerY = 0;
    double m_minY = 0;
    double m_maxY = 0;
    bool m_hasTouchSwitch = false;
    bool m_canSlotRoll = false;
    bool m_isLastItem = false;
    bool m_isPaid = false;
    // The last segment's ending: overshoot and return, or a plain slow-down.
    bool m_isBackOut = false;

private:
    void buildReel();
    void startDecorations();
    void bindLever();
    void bindRewardButtons();
    int m_litArrow = 1;
    int m_lightFrame = 0;
    double m_bobTime = 0;
    double m_iconY = 0;
};

}  // namespace cm

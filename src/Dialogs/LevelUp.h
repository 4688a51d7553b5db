#pragma once
// The celebration after a level-up: the old level turns into the new one, the
// level's rewards (gold or a new slot, a diamond or a higher run limit) are
// granted at once and shown, and a bar of the level's section drives in with
// the features that open along it. The game stands still while it is open;
// closing it hands the reward places to the main screen for the icons that fly
// to the counters.
//
// Levels above the stage table show its last section with the bar full and no
// feature node of their own.

#include <map>
#include <optional>
#include <string_view>

#include "core/BigInt.h"
#include "core/Vec.h"
#include "engine/LabelFrame.h"
#include "screen/Dialog.h"

namespace cm {

class LevelUp : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.LevelUp";
    static constexpr const char* kLayout = "GameScene/NodeUI/LevelUp";
    static constexpr const char* kReason = "levelUpReward";
    // The native dialog ad asked for on the close; the ad points decide whether it shows.
    static constexpr const char* kDialogAdPoint = "levelUp_dialog";
    static constexpr int kGuideID = 6003;
    static constexpr int kGuideFingerZOrder = 105;
    // The bottom strip of the screen whose touch closes the dialog once its controls show.
    static constexpr double kCloseStripHeight = 180;

    void initNode(const DialogInfo& info) override;
    void initTouchEvent() override;
    void onOpen() override;
    void onClose() override;

    void initLevelNode();
    void updateNewLevelText();
    void initRewardNode();
    void initBarNode();
    Ref<Node> createFuncNode(int level, double barWidth);
    void issueReward();
    void showBrightEffect();
    void showParticleEffect();
    void showCloseBtn();
    void checkShowGuide();
    void showRewardTips();
    std::optional<BigInt> getRewardGold() const { return m_goldReward; }
    std::optional<BigInt> getRewardDiamond() const { return m_diamondReward; }
    void showStarParticle(Node& rootNode, double scale);

    bool m_isParkingReward = false;
    bool m_isCarLimitReward = false;
    int m_level = 1;
    int m_oldLevel = 1;
    std::optional<BigInt> m_goldReward;
    std::optional<BigInt> m_diamondReward;
    int m_lowerLevel = 1;
    int m_upperLevel = 1;
    std::map<int, Ref<Node>> m_funcNodes;
    Ref<LabelFrame> m_levelLabel;
    bool m_isRewardIssued = false;

private:
    void setTimeline();
    void shake(bool on);
    void driveBar();
    // Percent of the bar at a level of the section, held in 0..100.
    double barPercent(int level) const;
};

}  // namespace cm

#pragma once
// The lucky star's golden pig: five seconds of tapping the pig, each tap adding
// gold to a counter, then a shake and a prize page that collects the total for
// a video. A pig never tapped closes by itself after its shake.

#include <string_view>

#include "Dialogs/LuckyStarDialog.h"
#include "core/BigInt.h"
#include "core/Vec.h"
#include "engine/LabelFrame.h"
#include "engine/Sprite.h"

namespace cm {

class LuckyStar_GolddenPig : public LuckyStarDialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.LuckyStar_GolddenPig";
    static constexpr const char* kLayout = "GameScene/NodeUI/LuckyStar_GolddenPig";
    static constexpr const char* kPointID = "luckyStarPig";
    static constexpr const char* kReason = "luckyStarPig";
    static constexpr double kTouchCD = 0.2;
    static constexpr double kRunTime = 5;
    static constexpr int kGuideID = 1401;

    void initNode(const DialogInfo& info) override;
    void initListener() override;
    void initTouchEvent() override;
    void onOpen() override;
    void update(float delta) override;

    // One accepted tap released at the point (scene coordinates).
    void touchPig(const Vec& point);
    void showShakeAction();
    void showPrizePage();
    void showGoldBurst();
    void runCountRoll();

    BigInt m_collectGold;
    BigInt m_oldCollectGold;
    double m_touchCD = 0;
    double m_initRunTime = kRunTime;
    double m_runtime = kRunTime;
    bool m_isPigDead = false;
    // The prize page is built: its amount is drawn and later taps add nothing.
    bool m_isPrizeShown = false;
    bool m_isPaid = false;
    Ref<Node> m_countNode;
    Ref<LabelFrame> m_countLabel;
    Ref<Sprite> m_countIcon;
    Ref<LabelFrame> m_prizeLabel;

private:
    void placeCounter();
};

}  // namespace cm

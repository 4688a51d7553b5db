#pragma once
// The gold panel of the main screen: while the gold boost runs, gold rains
// over the screen and stars fly from the panel; while it does not, the panel
// breathes to ask for a video (after the tutorial). The record counts the
// boost down by itself; the panel only shows it. A release opens "GoldBuff".

#include <string_view>

#include "NodeUI/BoostPanel.h"

namespace cm {

class GoldBuffTab : public BoostPanel {
public:
    static constexpr std::string_view kModuleName = "NodeUI.GoldBuffTab";

    void enterScreen() override;
    void initListener() override;

    // Redraw for the current boost.
    void checkGoldBuff();
    bool hasGoldBuff() const;

protected:
    double remainingTime() const override;
    double breathesAt() const override { return 0; }
    void onPress() override;
};

}  // namespace cm

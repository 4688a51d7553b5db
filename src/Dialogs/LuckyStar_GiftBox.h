#pragma once
// The lucky star's gift box: ten egg boxes for a video. The ad point pays them
// before its event arrives; the event only closes the dialog.

#include <string_view>

#include "Dialogs/LuckyStarDialog.h"

namespace cm {

class LuckyStar_GiftBox : public LuckyStarDialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.LuckyStar_GiftBox";
    static constexpr const char* kLayout = "GameScene/NodeUI/LuckyStar_GiftBox";
    static constexpr const char* kPointID = "luckyStarBox";

    void initNode(const DialogInfo& info) override;
    void initListener() override;
    void initTouchEvent() override;
};

}  // namespace cm

#pragma once
// The five-star rating request. Five stars lead to the store page, paid with
// diamonds once on the return to the game; fewer lead to a feedback mail.

#include <optional>
#include <string_view>

#include "engine/Application.h"
#include "screen/Dialog.h"

namespace cm {

class Evaluate : public Dialog, public ApplicationListener {
public:
    static constexpr std::string_view kModuleName = "Dialogs.Evaluate";
    static constexpr const char* kLayout = "GameScene/NodeUI/Evaluate";
    static constexpr const char* kHandLayout = "GameScene/NodeUI/Guide_evaluate";
    static constexpr const char* kLitStar = "GameScene/popup_ico_star_light.png";
    static constexpr int kBlackOpacity = 50;
    static constexpr int kStarCount = 5;

    void initNode(const DialogInfo& info) override;
    void initTouchEvent() override;
    void onExit() override;
    void onEnterForeground() override;

    void onClickStar(int star);

    std::optional<int> m_clickStar;
    bool m_hasTouchStar = false;
    std::optional<int> m_closeKey;
    bool m_fromStore = false;
    Ref<Node> m_hand;
};

}  // namespace cm

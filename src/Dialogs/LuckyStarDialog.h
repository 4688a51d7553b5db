#pragma once
// What the lucky star's prize dialogs share: a dark layer under the layout,
// the opening click, a close button that makes the next star wait the fail
// interval, a collect button that asks for the point's video, and a closing
// that lets the main screen arm the next star.

#include <functional>
#include <string>

#include "screen/Dialog.h"

namespace cm {

class LuckyStarDialog : public Dialog {
public:
    static constexpr int kBlackOpacity = 50;

    // The interval the next star waits after a close without the video.
    static double failTime();
    // Sets it on the main screen.
    static void setFailInterval();

    // Ends with onCloseStarPop on the main screen.
    void onClose() override;

protected:
    // The dark layer and the layout at the screen centre; logs the opening click.
    void loadStarLayout(const char* layout, const std::string& openKey);
    // A click logs the key the dialog names at that moment, sets the fail interval, then closes.
    void setStarCloseButton(Node& button, std::function<std::string()> clickKey);
    // A click logs the key and asks for the video of m_pointID, with no readiness or network test.
    void setVideoButton(Node& button, const std::string& clickKey);
    // The tip of the text key followed by the amount.
    void showRewardTip(const std::string& textKey, const std::string& amount) const;
    // Pops the node in to `scale`: from 0 with a bounce, fading in, in 0.5 s.
    static void popIn(Node& node, double scale);
    // The diamond sparkle centred on the prize picture `icon` of the light node.
    static void addPrizeSparkle(Node& brightNode);
    // The button's `icon` and `text` side by side, centred, `gap` apart.
    static void placeIconAndText(Node& button, double gap);
    // A dialog that stays alive and has not begun to close, else null.
    template <class T>
    static std::shared_ptr<T> live(const std::weak_ptr<Node>& weak) {
        auto dialog = std::static_pointer_cast<T>(weak.lock());
        return dialog && dialog->alive() && !dialog->m_isClose ? dialog : nullptr;
    }

    std::string m_pointID;
};

}  // namespace cm

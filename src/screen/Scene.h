#pragma once
// The game's base scene: its top-level dialogs with the operations that open,
// find and close them, floating tips, error codes shown at most once per
// 0.6 s, the notice queue that outlives scenes, and the empty pause hooks.
//
// Life: create (SceneNode set-up, an empty dialog list) -> on stage -> leaves:
// timers, update list and handlers go (SceneNode), its dialogs go with its tree.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"
#include "engine/SceneNode.h"
#include "player/Object.h"
#include "screen/DialogContainer.h"

namespace cm {

class NoticeBoard;

class Scene : public SceneNode, public DialogContainer {
public:
    static constexpr std::string_view kModuleName = "Scene";
    static constexpr int kTipsZOrder = 100000;
    static constexpr double kErrorCodeWindow = 0.6;
    static constexpr const char* kTipsBackground = "GameScene/tipsdi.png";

    // A queued notice.
    struct Notice {
        std::string text;
        double priority = 0;
    };

    void init(std::optional<Value> command = std::nullopt);
    // Steps the dialog swaps asked for since the last frame, then the SceneNode update.
    void update(float delta) override;

    // Finds the dialog; closes it when one is open.
    void closeDialog(const std::string& name);
    // From the top (last) down to the first.
    void closeAllDialog();
    // A false result shows the error code; answers the result unchanged.
    bool checkResult(bool ret, std::string_view errorCode);
    const OpResult& checkResult(const OpResult& result);

    // A rising tip over everything; answers its node, which the caller may move or rescale.
    Ref<Node> showTips(const std::string& text, double delayTime = 0.5, double bgHeightScale = 1.5);
    // The tip's look: its background scaled to the label's width and bgHeightScale, the label on it.
    static Ref<Node> createTipsNode(const std::string& text, double bgHeightScale);
    // Shows the code's text as a tip, the same code at most once per 0.6 s; an empty code does nothing.
    void handleErrorCode(std::string_view errorCode);

    void pauseGame() override {}
    void resumeGame() override {}

    // Queues a notice (a priority above 0 goes before the first lower one) and shows the next.
    void addNoticeBoard(const std::string& text, double priority = 0);
    // The "NodeUI.NoticeBoard" panel for the text at (visible centre x, visible top - 80), on the scene.
    Ref<NoticeBoard> createNoticeBoard(const std::string& content);
    // The first queued notice when no board is on screen.
    void showNoticeBoard();
    // The queue shared by every scene.
    static std::vector<Notice>& noticeQueue();

    std::optional<Value> m_command;
    // The codes shown during the last 0.6 s; made on first use.
    std::optional<std::set<std::string, std::less<>>> m_errorCodes;
    Ref<NoticeBoard> m_noticeBoard;

protected:
    Node& dialogParent() override { return *this; }
};

}  // namespace cm

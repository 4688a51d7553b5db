/*
 * Runs a scene's dialogs, tips, error codes and notices. A failed result goes from checkResult
 * through handleErrorCode to showTips, with m_errorCodes holding back repeats. Notices wait in a
 * static queue ordered by priority; each board's callback removes it and calls showNoticeBoard
 * again, so the queue drains one board at a time.
 */
#include "screen/Scene.h"

#include <algorithm>

#include "core/Log.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/NodeAnimation.h"
#include "engine/Sprite.h"
#include "engine/Visible.h"
#include "player/Metadata/ErrorCodeNames.h"
#include "screen/Dialog.h"
#include "screen/NoticeBoard.h"

namespace cm {

void Scene::init(std::optional<Value> command) {
    SceneNode::init();
    m_dialogList.clear();
    m_command = std::move(command);
}

void Scene::update(float delta) {
    closeSwappedDialogs();
    SceneNode::update(delta);
}

void Scene::closeDialog(const std::string& name) {
    if (Ref<Dialog> dialog = getDialog(name)) {
        dialog->close();
    }
}

void Scene::closeAllDialog() {
    // Each dialog leaves the list as it closes.
    const std::vector<Ref<Dialog>> dialogs = m_dialogList;
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        (*it)->close();
    }
}

bool Scene::checkResult(bool ret, std::string_view errorCode) {
    if (!ret) {
        handleErrorCode(errorCode);
    }
    return ret;
}

const OpResult& Scene::checkResult(const OpResult& result) {
    checkResult(result.ok, result.code);
    return result;
}

Ref<Node> Scene::createTipsNode(const std::string& text, double bgHeightScale) {
    Ref<Node> node = Node::create();
    // The fades act on this node alone; cascading passes its opacity on to the background and the
    // label.
    node->setCascadeOpacityEnabled(true);
    Ref<Sprite> bg = Sprite::create(kTipsBackground);
    node->addChild(*bg);
    Ref<Label> label = useSystemFont() ? Label::createWithSystemFont(text, Label::kFontSize)
                                       : Label::createNormalTTF(text, Label::kFontSize);
    node->addChild(*label);
    // A label 100 wide gives (100 + 300) / 200 = 2 as the horizontal scale; the 300 keeps the
    // background from shrinking away under a short text.
    bg->setScale((label->getContentSize().width + 300) / 200, bgHeightScale);
    return node;
}

Ref<Node> Scene::showTips(const std::string& text, double delayTime, double bgHeightScale) {
    Ref<Node> node = createTipsNode(text, bgHeightScale);
    const Visible& area = visible();
    // Starts 100 below the centre because the MoveBy raises it by 100. With the default delay the
    // sequence takes 0.6 + 0.5 + 0.2 = 1.3 s and then removes the node.
    node->setPosition(area.center.x, area.center.y - 100);
    addChild(*node, kTipsZOrder);
    runAction(*node,
              Sequence(MoveBy(0.6, 0, 100, "BackOut"), DelayTime(delayTime), FadeOut(0.2), RemoveAction()));
    runAction(*node, FadeIn(0.2));
    return node;
}

void Scene::handleErrorCode(std::string_view errorCode) {
    if (errorCode.empty()) {
        return;
    }
    if (!m_errorCodes) {
        m_errorCodes.emplace();
    }
    const std::string code(errorCode);
    // Printed before the repeat check, so the log also has the codes whose tip is held back.
    print("errorCode: " + code);
    if (m_errorCodes->count(code) != 0) {
        return;
    }
    m_errorCodes->insert(code);
    // The window runs from the shown tip and repeats do not extend it: a code arriving at 0, 0.5
    // and 0.7 s is shown at 0 and 0.7. The lambda captures the string copy, since the view may be
    // gone by then.
    setTimer(kErrorCodeWindow, [code](SceneNode& scene) {
        if (auto& codes = static_cast<Scene&>(scene).m_errorCodes) {
            codes->erase(code);
        }
    });
    showTips(ErrorCodeNames::get().textFor(code));
}

std::vector<Scene::Notice>& Scene::noticeQueue() {
    static std::vector<Notice> queue;
    return queue;
}

void Scene::addNoticeBoard(const std::string& text, double priority) {
    std::vector<Notice>& queue = noticeQueue();
    auto at = queue.end();
    if (priority > 0) {
        // Adding 2 to priorities 5, 2, 0 gives 5, 2, 2, 0 with the new one third: equals keep
        // their arrival order. A priority of 0 or less goes to the end.
        at = std::find_if(queue.begin(), queue.end(),
                          [&](const Notice& notice) { return notice.priority < priority; });
    }
    queue.insert(at, Notice{text, priority});
    showNoticeBoard();
}

Ref<NoticeBoard> Scene::createNoticeBoard(const std::string& content) {
    Ref<NoticeBoard> board = NoticeBoard::create(content);
    const Visible& area = visible();
    board->setPosition(area.center.x, area.top.y - 80);
    addChild(*board);
    return board;
}

void Scene::showNoticeBoard() {
    std::vector<Notice>& queue = noticeQueue();
    if ((m_noticeBoard && m_noticeBoard->alive()) || queue.empty()) {
        return;
    }
    // Copied out first, as the erase destroys the front entry.
    const std::string text = queue.front().text;
    queue.erase(queue.begin());
    m_noticeBoard = createNoticeBoard(text);
    // Held weakly because the scene owns the board; a strong reference in the board's callback
    // would close a cycle and keep both alive.
    std::weak_ptr<Node> weak = weak_from_this();
    m_noticeBoard->m_callback = [weak] {
        auto scene = std::static_pointer_cast<Scene>(weak.lock());
        if (!scene || !scene->alive()) {
            return;
        }
        if (scene->m_noticeBoard) {
            scene->m_noticeBoard->removeFromParent();
        }
        // Must be cleared before showNoticeBoard, which returns early while a live board is set.
        scene->m_noticeBoard = nullptr;
        scene->showNoticeBoard();
    };
}

}  // namespace cm

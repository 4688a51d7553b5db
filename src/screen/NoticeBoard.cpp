/*
 * Builds its content and starts the kShowTime timer on the first entry only, as initNode runs
 * again on every later one.
 */
#include "screen/NoticeBoard.h"

#include "screen/Scene.h"

namespace cm {

void NoticeBoard::init(const std::string& content) {
    NodeUI::init();
    m_content = content;
}

void NoticeBoard::initNode() {
    if (m_isBuilt) {
        return;
    }
    m_isBuilt = true;
    addChild(*Scene::createTipsNode(m_content, 1.5));
    setTimer(kShowTime, [](NodeUI& panel) {
        auto& board = static_cast<NoticeBoard&>(panel);
        // The copy keeps the function alive if the call itself replaces or clears m_callback.
        if (std::function<void()> callback = board.m_callback) {
            callback();
        }
    });
}

}  // namespace cm

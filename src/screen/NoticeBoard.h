#pragma once
// The notice board: the least panel that shows a queued notice. It shows its
// text on the tip background for a few seconds, then calls m_callback, which
// the scene uses to take it away and show the next notice.

#include <functional>
#include <string>
#include <string_view>

#include "screen/NodeUI.h"

namespace cm {

class NoticeBoard : public NodeUI {
public:
    static constexpr std::string_view kModuleName = "NodeUI.NoticeBoard";
    static constexpr double kShowTime = 3;

    static Ref<NoticeBoard> create(const std::string& content) {
        return Node::createAs<NoticeBoard>(content);
    }
    void init(const std::string& content);
    void initNode() override;

    std::string m_content;
    std::function<void()> m_callback;

private:
    bool m_isBuilt = false;
};

}  // namespace cm

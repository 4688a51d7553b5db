/*
 * Creates frame-font host labels and forwards text and font changes to them, doing nothing when
 * the host label is gone. setStringCN rewrites the text first and then goes through setString, so
 * both share one path to the host.
 */
#include "engine/LabelFrame.h"

#include "engine/LayoutLoader.h"
#include "host/SceneGraph.h"

namespace cm {

host::Handle LabelFrame::createNode(std::string_view fontName, const Value& text) {
    host::FrameFontLabel& label = hostGraph().create<host::FrameFontLabel>();
    label.setFontName(std::string(fontName));
    label.setString(text.toDisplayString());
    return label.handle();
}

void LabelFrame::setString(const Value& text) {
    if (host::FrameFontLabel* label = frameLabel()) {
        label->setString(text.toDisplayString());
    }
}

void LabelFrame::setStringCN(const Value& text) {
    static constexpr std::string_view kYuan = "元";
    const std::string given = text.toDisplayString();
    std::string shown;
    size_t from = 0;
    // Copies the stretch before each match, then "y". For "12元5元" the first match is at byte 2 and
    // the search resumes at byte 5, since the sign takes three bytes in UTF-8; the result is
    // "12y5y".
    for (size_t at = given.find(kYuan); at != std::string::npos; at = given.find(kYuan, from)) {
        shown.append(given, from, at - from).push_back('y');
        from = at + kYuan.size();
    }
    // Adds what follows the last match, or the whole text when there was none.
    shown.append(given, from);
    setString(shown);
}

void LabelFrame::setFontName(std::string_view fontName) {
    if (host::FrameFontLabel* label = frameLabel()) {
        label->setFontName(std::string(fontName));
    }
}

void loadLabelFrameModule() {
    addCppNodeClass(classOf<LabelFrame>());
    addLayoutKind("LabelFrame", [](host::SceneGraph& graph, const LayoutNodeData& data) -> host::Node& {
        host::FrameFontLabel& label = graph.create<host::FrameFontLabel>();
        label.setFontName(data.font);
        label.setString(data.text);
        return label;
    });
}

}  // namespace cm

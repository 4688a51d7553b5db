#pragma once
// A node of the system's own that shows one marked-up text as Label runs, one
// per colour run and line, and lays them out itself. A marker is "<#", a colour
// id of ColorList and ">"; the text after it, up to the next marker, takes that
// colour; text before the first marker takes "A0". A newline byte breaks the
// line; empty lines are dropped. Not entered by class id: made by create (a
// plain host node and init), or named by a layout file as a custom class.
//
// Layout: the runs of one line follow each other by their advances; the last
// line lies at y 0, each earlier line higher by the height of the first run of
// each line below it; the content size covers every run.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"
#include "engine/Label.h"
#include "engine/Node.h"

namespace cm {

class RichText : public Node {
public:
    static constexpr std::string_view kModuleName = "RichText";

    struct Run {
        Ref<Label> label;
        // Counted from 1.
        int m_lineNum = 1;
        // The run's advance, in its own space.
        double m_endX = 0;
    };

    // info: nothing, a text, or a table whose `text` is the text.
    static Ref<RichText> create(const Value& info = {}) { return createAs<RichText>(info); }
    void init(const Value& info = {});

    // Replaces the runs with those of the text. A marker without ">" shows as text, and a colour id
    // the list lacks takes "A0"; both are logged.
    void setString(const Value& text);
    // Takes useSystemFont again first.
    void setStringLocal(const Value& text);
    // Shrinks the node to the width; a text that fits is shown at the normal scale again.
    void fitScale(double width);
    // Lays the runs out and sets the content size.
    void updateItemPosition();

    std::vector<Run> m_items;
    int m_fontSize = Label::kFontSize;
    bool m_isRefreshSystemFont = false;
    std::optional<double> m_fitWidth;
    std::optional<double> m_normalScale;
};

// Enters RichText as a class that layout files can name ("class": "RichText").
void loadRichTextModule();

}  // namespace cm

#pragma once
// A node of text in a frame font, named by its path without extension
// ("Fonts/White", "Fonts/Yellow", "Fonts/GoldNum"); the game draws its numbers
// with it. Texts take any value and show its text form. Entered by the host's
// class id, so a frame-font label the host made is a LabelFrame.

#include <string>
#include <string_view>

#include "core/Value.h"
#include "engine/Node.h"
#include "host/FrameFontLabel.h"

namespace cm {

class LabelFrame : public Node {
public:
    static constexpr std::string_view kModuleName = "LabelFrame";

    static Ref<LabelFrame> create(std::string_view fontName, const Value& text) {
        return createAs<LabelFrame>(fontName, text);
    }
    static host::Handle createNode(std::string_view fontName, const Value& text);

    void setString(const Value& text);
    // Every "元" becomes "y" before the text is set.
    void setStringCN(const Value& text);
    void setFontName(std::string_view fontName);

private:
    host::FrameFontLabel* frameLabel() const { return nativeAs<host::FrameFontLabel>(); }
};

// Enters LabelFrame under the host's class id of "LabelFrame", and its kind for layout files (the
// font's path without extension in `font`).
void loadLabelFrameModule();

}  // namespace cm

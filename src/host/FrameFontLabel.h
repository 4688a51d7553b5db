#pragma once
// A node showing text in a frame font: glyph pictures of a bitmap font named
// by its path without extension ("Fonts/White" is "Fonts/White.fnt" with its
// page pictures). The text is laid out lazily, before its size is read or it
// is drawn; the content size is the text's box. A font that cannot be loaded
// is a logged error and shows the placeholder in the text's place; a letter
// the font lacks is logged once per font and takes no room.

#include <optional>
#include <set>
#include <string>

#include "host/BitmapFont.h"
#include "host/Node.h"

namespace cm::host {

class FrameFontLabel : public Node {
public:
    // The native class name, which is also the engine class's entry name.
    static constexpr std::string_view kTypeName = "LabelFrame";

    explicit FrameFontLabel(SceneGraph& graph);

    // The font's path without extension.
    void setFontName(std::string path);
    const std::string& fontName() const { return m_fontName; }
    void setString(std::string utf8);
    const std::string& string() const { return m_text; }

    bool showsPlaceholder() const;
    // The glyphs as they are laid out.
    const BitmapFont::Layout& layout() const;

    void draw(DrawList& out, const Affine& world, Color4B shown) override;

protected:
    void refreshContent() override;

private:
    std::string m_fontName;
    std::string m_text;
    std::optional<LoadedBitmapFont> m_font;
    BitmapFont::Layout m_layout;
    std::set<char32_t> m_reportedMissing;
};

}  // namespace cm::host

#pragma once
// A node showing TrueType text as quads of the font cache's shared glyph pages,
// laid out again whenever the text or its style changes (lazily, before its
// size is read or it is drawn), so text batches with whatever else draws from
// the same pages and program. Outline and glow are quads of outlined glyphs,
// the shadow quads of the plain ones shifted; each effect lies under the text
// in the order shadow, glow, outline. Lines break at "\n" and, with a line width, between words or
// between any two characters of text without spaces (CJK). The content size
// is the text's box, or the given dimensions. A font that cannot be opened is
// a logged error and shows the placeholder in the text's place.
//
// The same node shows bitmap-font text instead once it is given a BMFont file:
// glyph pictures in the text colour, laid out with the line width, alignment
// and line height; outline, glow and shadow are not drawn for them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/BitmapFont.h"
#include "host/Node.h"
#include "host/Texture.h"

namespace cm::host {

enum class TextHAlign { Left = 0, Center = 1, Right = 2 };
enum class TextVAlign { Top = 0, Center = 1, Bottom = 2 };

class Label : public Node {
public:
    static constexpr std::string_view kTypeName = "Label";
    static constexpr std::string_view kNormalFont = "Fonts/Normal.ttf";
    // The device's system font: on this host the normal font with its fallbacks.
    static constexpr std::string_view kSystemFont = kNormalFont;

    explicit Label(SceneGraph& graph);

    void setFont(std::string path, int size);
    // Bitmap-font text from a BMFont file (path with extension); the image offset shifts every
    // glyph's rectangle on its page. A file that cannot be loaded (logged) shows the placeholder.
    void setBitmapFont(std::string fntPath, Vec2 imageOffset = {});
    bool isBitmapFont() const { return !m_bitmapPath.empty(); }
    // The host has no fonts by name: the name is kept and the system font drawn.
    void setSystemFontName(std::string name) { m_systemFontName = std::move(name); }
    const std::string& systemFontName() const { return m_systemFontName; }
    // Lays the text out and renders it again.
    void requestSystemFontRefresh() { changed(); }
    const std::string& fontPath() const { return m_font; }
    int fontSize() const { return m_size; }
    void setString(std::string utf8);
    const std::string& string() const { return m_text; }
    // Wraps lines at this width; 0 wraps only at line breaks.
    void setMaxLineWidth(float width);
    // A fixed box for the text (0 in either direction: as the text needs); the width also wraps.
    void setDimensions(Size2 box);
    void setAlignment(TextHAlign h, TextVAlign v = TextVAlign::Top);
    void setTextColor(Color4B color);
    Color4B textColor() const { return m_textColor; }
    // Distance between baselines; 0 takes the font's.
    void setLineHeight(float height);

    void enableOutline(Color4B color, int size = 1);
    // Offset in scene units (y up); the blur radius is not drawn.
    void enableShadow(Color4B color, Vec2 offset = {2, -2}, int blurRadius = 0);
    // Drawn as a two-pixel soft edge around the glyphs.
    void enableGlow(Color4B color);
    void disableEffects();

    // Where the glyph after the last one would go: the pen's x on the last line and that line's bottom.
    Vec2 nextFontPosition() const;
    int lineCount() const;
    bool showsPlaceholder() const;
    // The text as one picture of its box, composed from the glyph pages on the first ask after a
    // change (drawing does not use it); nullptr for empty text.
    const Texture* texture() const;

    void draw(DrawList& out, const Affine& world, Color4B shown) override;

protected:
    void refreshContent() override;

private:
    struct Effect {
        bool on = false;
        Color4B color;
        int size = 0;
        Vec2 offset;
    };
    void changed() { markContentDirty(); }

    std::string m_font{kNormalFont};
    int m_size = 24;
    std::string m_text;
    float m_maxLineWidth = 0;
    Size2 m_dimensions;
    TextHAlign m_hAlign = TextHAlign::Left;
    TextVAlign m_vAlign = TextVAlign::Top;
    Color4B m_textColor;
    float m_lineHeight = 0;
    Effect m_outline, m_shadow, m_glow;
    std::string m_systemFontName;
    std::string m_bitmapPath;
    Vec2 m_imageOffset;
    std::optional<LoadedBitmapFont> m_bitmap;
    BitmapFont::Layout m_bitmapLayout;

    void refreshBitmapContent();

    // One glyph picture of one layer, its top-left corner in the text box (pixels, y down).
    struct GlyphQuad {
        int layer;
        int page;
        int x, y;
        int pageX, pageY, width, height;
    };
    enum Layer { kShadow, kGlow, kOutline, kText, kLayers };
    std::vector<GlyphQuad> m_glyphs;
    Color4B m_layerColors[kLayers];
    uint64_t m_fontGeneration = 0;
    // The placeholder, or the composed picture once asked for.
    mutable std::shared_ptr<Texture> m_texture;
    bool m_placeholder = false;
    int m_lines = 0;
    Vec2 m_next;
};

}  // namespace cm::host

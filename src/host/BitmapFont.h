#pragma once
// A bitmap font in the AngelCode BMFont text format: lines of a tag and
// key=value pairs ("info", "common", "page", "char", "kerning"; other tags and
// keys are skipped), glyph rectangles on page pictures named beside the file.
// Reading is strict about what it uses: a line that does not read names its
// number in the error and the whole file is refused.
//
// Sections: the font, laying text out, loading with pages, drawing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/Affine.h"
#include "host/Geometry.h"

namespace cm::host {

class DrawList;
class SceneGraph;
class Texture;

// A glyph's rectangle on its page (pixels, y down from the page's top), where its picture goes
// relative to the pen (y down from the line's top) and how far the pen moves after it.
struct BitmapGlyph {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    // ---- The font
    // Nothing, with the reason in `error`, when the text is no font.
    static std::optional<BitmapFont> parse(std::string_view text, std::string* error = nullptr);

    int size() const { return m_size; }
    int lineHeight() const { return m_lineHeight; }
    int base() const { return m_base; }
    // Page file names by page id, relative to the font file's folder.
    const std::vector<std::string>& pages() const { return m_pages; }
    const BitmapGlyph* glyph(char32_t code) const;
    size_t glyphCount() const { return m_glyphs.size(); }
    int kerning(char32_t first, char32_t second) const;

    // ---- Laying text out
    struct Placed {
        const BitmapGlyph* glyph;
        // The picture's lower-left corner in the text box (y up).
        Vec2 origin;
    };
    struct Layout {
        std::vector<Placed> glyphs;
        // Lines of their advances, each `lineHeight` apart; empty text has no lines and no size.
        Size2 size;
        int lines = 0;
        // Where the glyph after the last one would go: the pen on the last line, at its bottom.
        Vec2 next;
        // Code points the font has no glyph for, in text order; they take no room.
        std::vector<char32_t> missing;
    };
    // Lines break at "\n" and, with a line width, after the last blank that fits or else before the
    // glyph that does not. Alignment 0 left, 1 centre, 2 right; a line height of 0 takes the font's.
    Layout layout(std::string_view utf8, float maxLineWidth = 0, int hAlign = 0, float lineHeight = 0) const;

private:
    int m_size = 0;
    int m_lineHeight = 0;
    int m_base = 0;
    int m_scaleW = 0;
    int m_scaleH = 0;
    std::vector<std::string> m_pages;
    std::unordered_map<char32_t, BitmapGlyph> m_glyphs;
    std::map<std::pair<char32_t, char32_t>, int> m_kernings;
};

// ---- Loading with pages
// A font file read once per file (shared while anything holds it) with its page pictures from the
// graph's texture cache.
struct LoadedBitmapFont {
    std::shared_ptr<const BitmapFont> font;
    std::vector<std::shared_ptr<Texture>> pages;
};
// Nothing when the file, or a page picture, cannot be read or is no font; the reason is logged once
// per path.
std::optional<LoadedBitmapFont> loadBitmapFont(SceneGraph& graph, const std::string& fntPath);

// ---- Drawing
// The laid-out glyphs as quads of their pages; `imageOffset` shifts every glyph's rectangle on its
// page (fonts packed into a larger picture).
void drawBitmapText(DrawList& out, const LoadedBitmapFont& font, const BitmapFont::Layout& layout,
                    Vec2 imageOffset, uint32_t program, const Affine& world, Color4B shown);

}  // namespace cm::host

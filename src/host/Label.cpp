/*
 * Turns a string into positioned glyph rectangles and draws them. Setters store a value and mark
 * the content dirty; refreshContent later breaks the text into lines, measures the box, places the
 * lines and records one GlyphQuad per visible glyph and layer. draw sends those rectangles out as
 * textured quads, while texture blends the same rectangles into a picture on the CPU. Both rely on
 * m_glyphs being in layer order. Bitmap fonts and fonts that cannot be opened take separate
 * branches in layout and drawing.
 */
#include "host/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/DrawList.h"
#include "host/FontCache.h"
#include "host/GlyphAtlas.h"
#include "host/SceneGraph.h"
#include "host/Utf8.h"

namespace cm::host {

namespace {

// One paragraph's lines at the width: a line that grows past it ends at its last space (which is
// dropped), or else before the character that does not fit. That character is found by halving over the
// character boundaries (a prefix never gets narrower as it grows), so a long line costs a few measures.
void breakParagraph(FontCache& fonts, FontCache::Face& face, std::string_view para, float width,
                    std::vector<std::string>& lines) {
    std::vector<size_t> bounds;  // each character's first byte, then the end
    for (size_t pos = 0; pos < para.size();) {
        bounds.push_back(pos);
        nextCodePoint(para, pos);
    }
    bounds.push_back(para.size());
    const size_t count = bounds.size() - 1;
    const auto text = [&](size_t from, size_t to) {
        return para.substr(bounds[from], bounds[to] - bounds[from]);
    };
    const auto fits = [&](size_t from, size_t to) {
        return static_cast<float>(fonts.textWidth(face, text(from, to))) <= width;
    };
    size_t first = 0;
    // first grows on each pass by at least one character, even if that one is wider than the
    // width. With room for four characters, "ab cd ef" gives "ab", "cd" and "ef", each break
    // dropping its space.
    while (width > 0 && first < count) {
        // The first character after the line's first that no longer fits; count when all do.
        size_t lo = first + 1;
        size_t hi = count;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (fits(first, mid + 1)) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (lo == count) {
            break;
        }
        // A space that does not fit ends the line itself rather than pushing its word down.
        size_t space = para[bounds[lo]] == ' ' ? lo + 1 : lo;
        // Walks back until the character before space is a blank; reaching first means the line
        // has none and is cut at lo. Looking at single bytes is enough, since no byte of a
        // multi-byte UTF-8 character equals ' '.
        while (space > first && para[bounds[space - 1]] != ' ') {
            --space;
        }
        if (space > first) {
            lines.emplace_back(text(first, space - 1));
            first = space;
        } else {
            lines.emplace_back(text(first, lo));
            first = lo;
        }
    }
    // Takes the rest that fits, the whole paragraph when the width is 0, or an empty line for an
    // empty paragraph, so that blank lines keep their height.
    lines.emplace_back(text(first, count));
}

// Lines of the text: at line breaks, and each paragraph broken at the width (none when 0).
std::vector<std::string> breakLines(FontCache& fonts, FontCache::Face& face, const std::string& text,
                                    float width) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (true) {
        const size_t end = text.find('\n', begin);
        std::string para = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        // Text with \r\n line ends would otherwise carry the \r into measuring and drawing.
        std::erase(para, '\r');
        breakParagraph(fonts, face, para, width, lines);
        if (end == std::string::npos) {
            return lines;
        }
        begin = end + 1;
    }
}

// A premultiplied RGBA canvas, top row first.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0) {}

    // Lays a rectangle of a glyph page's coverage (its alpha) in one colour over what is there.
    void blend(const Texture& page, int pageX, int pageY, int width, int height, int x0, int y0, Color4B c) {
        const std::vector<uint8_t>& src = page.pixels();
        for (int y = 0; y < height; ++y) {
            const int ty = y0 + y;
            if (ty < 0 || ty >= h) {
                continue;
            }
            for (int x = 0; x < width; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= w) {
                    continue;
                }
                const unsigned coverage =
                    src[(static_cast<size_t>(pageY + y) * page.width() + pageX + x) * 4 + 3];
                // a is coverage times the colour's alpha: coverage 128 with an opaque colour gives
                // 128. Red 255 then adds 128 and keeps 127/255 of the old value, so red over full
                // red stays at 255. No channel can pass 255, as a and keep add up to it.
                const unsigned a = coverage * c.a / 255;
                if (a == 0) {
                    continue;
                }
                uint8_t* d = &px[(static_cast<size_t>(ty) * w + tx) * 4];
                const unsigned keep = 255 - a;
                d[0] = static_cast<uint8_t>(c.r * a / 255 + d[0] * keep / 255);
                d[1] = static_cast<uint8_t>(c.g * a / 255 + d[1] * keep / 255);
                d[2] = static_cast<uint8_t>(c.b * a / 255 + d[2] * keep / 255);
                d[3] = static_cast<uint8_t>(a + d[3] * keep / 255);
            }
        }
    }
};

// A colour shown through another (the node's shown colour through a layer's).
Color4B tint(Color4B shown, Color4B layer) {
    return {static_cast<uint8_t>(shown.r * layer.r / 255), static_cast<uint8_t>(shown.g * layer.g / 255),
            static_cast<uint8_t>(shown.b * layer.b / 255), static_cast<uint8_t>(shown.a * layer.a / 255)};
}

constexpr int kGlowSize = 2;

}  // namespace

Label::Label(SceneGraph& graph) : Node(graph) {
    setAnchorPoint({0.5f, 0.5f});
    changed();
}

void Label::setFont(std::string path, int size) {
    m_font = std::move(path);
    m_size = std::max(1, size);
    changed();
}

void Label::setBitmapFont(std::string fntPath, Vec2 imageOffset) {
    m_bitmapPath = std::move(fntPath);
    m_imageOffset = imageOffset;
    // The file is loaded at once, whereas a TrueType face is asked for during layout. If loading
    // fails, m_bitmap is empty but the path stays, so isBitmapFont still holds and layout shows
    // the placeholder.
    m_bitmap = loadBitmapFont(graph(), m_bitmapPath);
    changed();
}

void Label::setString(std::string utf8) {
    if (utf8 != m_text) {
        m_text = std::move(utf8);
        changed();
    }
}

void Label::setMaxLineWidth(float width) {
    m_maxLineWidth = std::max(0.0f, width);
    changed();
}

void Label::setDimensions(Size2 box) {
    m_dimensions = {std::max(0.0f, box.width), std::max(0.0f, box.height)};
    changed();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    m_hAlign = h;
    m_vAlign = v;
    changed();
}

void Label::setTextColor(Color4B color) {
    m_textColor = color;
    changed();
}

void Label::setLineHeight(float height) {
    m_lineHeight = std::max(0.0f, height);
    changed();
}

void Label::enableOutline(Color4B color, int size) {
    m_outline = {true, color, std::max(1, size), {}};
    changed();
}

void Label::enableShadow(Color4B color, Vec2 offset, int /*blurRadius*/) {
    m_shadow = {true, color, 0, offset};
    changed();
}

void Label::enableGlow(Color4B color) {
    m_glow = {true, color, kGlowSize, {}};
    changed();
}

void Label::disableEffects() {
    m_outline = m_shadow = m_glow = {};
    changed();
}

Vec2 Label::nextFontPosition() const {
    // Asking for the size runs a pending layout; m_next would otherwise still describe the earlier
    // text. lineCount, showsPlaceholder and texture start with the same call.
    contentSize();
    return m_next;
}

int Label::lineCount() const {
    contentSize();
    return m_lines;
}

bool Label::showsPlaceholder() const {
    contentSize();
    return m_placeholder;
}

const Texture* Label::texture() const {
    contentSize();
    // A texture already present is the placeholder or an earlier composition. Glyphs are recorded
    // only for a box above 0 in both directions, so the canvas below has an area.
    if (m_texture || m_glyphs.empty()) {
        return m_texture.get();
    }
    const Size2 box = contentSize();
    Canvas canvas(static_cast<int>(box.width), static_cast<int>(box.height));
    const GlyphAtlas& atlas = graph().fonts().atlas();
    for (const GlyphQuad& q : m_glyphs) {
        canvas.blend(*atlas.page(q.page), q.pageX, q.pageY, q.width, q.height, q.x, q.y,
                     m_layerColors[q.layer]);
    }
    m_texture = std::make_shared<Texture>(canvas.w, canvas.h, std::move(canvas.px), std::string{}, true);
    return m_texture.get();
}

void Label::refreshBitmapContent() {
    m_texture.reset();
    m_placeholder = !m_bitmap;
    m_bitmapLayout = m_bitmap ? m_bitmap->font->layout(
                                    m_text, m_dimensions.width > 0 ? m_dimensions.width : m_maxLineWidth,
                                    static_cast<int>(m_hAlign), m_lineHeight)
                              : BitmapFont::Layout{};
    m_lines = m_bitmapLayout.lines;
    m_next = m_bitmapLayout.next;
    setContentSize(m_bitmapLayout.size);
}

void Label::refreshContent() {
    SceneGraph& g = graph();
    m_texture.reset();
    m_glyphs.clear();
    // Noted before glyphs are requested, so a generation change in the course of this layout still
    // shows up in draw as a difference.
    m_fontGeneration = g.fonts().generation();
    if (isBitmapFont() && m_bitmap) {
        refreshBitmapContent();
        return;
    }
    FontCache& fonts = g.fonts();
    // A bitmap font that failed to load leaves face null too, so it gets the placeholder and not
    // TrueType text.
    FontCache::Face* face = isBitmapFont() ? nullptr : fonts.face(m_font, m_size);
    m_placeholder = face == nullptr;
    if (!face) {
        // With no font to measure, each character counts as half the font size wide: five at size
        // 24 give 60 by 24, and empty text still gets 12.
        size_t count = 0;
        for (size_t pos = 0; pos < m_text.size(); ++count) {
            nextCodePoint(m_text, pos);
        }
        const Size2 box{std::max(1.0f, static_cast<float>(count)) * static_cast<float>(m_size) / 2,
                        static_cast<float>(m_size)};
        m_texture = g.textures().placeholder();
        m_lines = 1;
        m_next = {box.width, 0};
        setContentSize({m_dimensions.width > 0 ? m_dimensions.width : box.width,
                        m_dimensions.height > 0 ? m_dimensions.height : box.height});
        return;
    }
    // The fixed box width takes precedence over the line width; 0 from both means no wrapping.
    const float wrap = m_dimensions.width > 0 ? m_dimensions.width : m_maxLineWidth;
    const std::vector<std::string> lines =
        m_text.empty() ? std::vector<std::string>{} : breakLines(fonts, *face, m_text, wrap);
    const int lineH = m_lineHeight > 0 ? static_cast<int>(std::lround(m_lineHeight)) : face->lineSkip;
    // The wider of outline and glow is reserved on both sides, the shadow's reach on one. Text 100
    // wide with outline 3 and shadow offset (2, -2) needs 100 + 6 + 2 = 108.
    const int edge = std::max(m_outline.on ? m_outline.size : 0, m_glow.on ? m_glow.size : 0);
    const int shadowX = m_shadow.on ? static_cast<int>(std::lround(std::abs(m_shadow.offset.x))) : 0;
    const int shadowY = m_shadow.on ? static_cast<int>(std::lround(std::abs(m_shadow.offset.y))) : 0;
    std::vector<int> widths;
    int textW = 0;
    for (const auto& line : lines) {
        widths.push_back(fonts.textWidth(*face, line));
        textW = std::max(textW, widths.back());
    }
    const int textH = static_cast<int>(lines.size()) * lineH;
    const int boxW = m_dimensions.width > 0 ? static_cast<int>(std::lround(m_dimensions.width))
                                            : (lines.empty() ? 0 : textW + 2 * edge + shadowX);
    const int boxH = m_dimensions.height > 0 ? static_cast<int>(std::lround(m_dimensions.height))
                                             : (lines.empty() ? 0 : textH + 2 * edge + shadowY);
    m_lines = static_cast<int>(lines.size());
    setContentSize({static_cast<float>(boxW), static_cast<float>(boxH)});
    m_next = {0, 0};
    if (lines.empty() || boxW <= 0 || boxH <= 0) {
        return;
    }
    // The shadow lies to the side its offset points; the text keeps the other side.
    const int padLeft = edge + (m_shadow.on && m_shadow.offset.x < 0 ? shadowX : 0);
    // Positive y points up in the offset, so such a shadow needs its room above the text.
    const int padTop = edge + (m_shadow.on && m_shadow.offset.y > 0 ? shadowY : 0);
    const int blockTop = m_vAlign == TextVAlign::Top      ? padTop
                         : m_vAlign == TextVAlign::Center ? (boxH - textH) / 2
                                                          : boxH - textH - (2 * edge + shadowY - padTop);
    std::vector<int> xs;
    for (int w : widths) {
        // In the example of 108, padLeft is 3 and the right edge is 108 - (6 + 2 - 3) = 103, so a
        // line of 100 starts at 3, just as with left alignment.
        const int right = boxW - (2 * edge + shadowX - padLeft);
        xs.push_back(m_hAlign == TextHAlign::Left     ? padLeft
                     : m_hAlign == TextHAlign::Center ? (boxW - w) / 2
                                                      : right - w);
    }
    // One layer's glyphs over every line, at the given outline width and shift.
    auto layer = [&](Layer which, int outline, int dx, int dy, Color4B color) {
        m_layerColors[which] = color;
        for (size_t i = 0; i < lines.size(); ++i) {
            int pen = xs[i];
            const int top = blockTop + static_cast<int>(i) * lineH;
            const std::string& line = lines[i];
            for (size_t pos = 0; pos < line.size();) {
                const char32_t code = nextCodePoint(line, pos);
                const FontCache::GlyphImage& image = fonts.glyphImage(*face, code, outline);
                // A negative page means there is no picture to place; the pen still moves on
                // below.
                if (image.page >= 0) {
                    m_glyphs.push_back({which, image.page, pen + image.left + dx, top + image.top + dy,
                                        image.x, image.y, image.width, image.height});
                }
                // The plain glyph's advance is used for every layer, so outlined copies stay in
                // step with the text at any outline size.
                pen += fonts.glyph(*face, code).advance;
            }
        }
    };
    // The order of these calls is the drawing order, since m_glyphs is walked front to back; the
    // text comes last and lies on top.
    if (m_shadow.on) {
        layer(kShadow, 0, static_cast<int>(std::lround(m_shadow.offset.x)),
              -static_cast<int>(std::lround(m_shadow.offset.y)), m_shadow.color);
    }
    if (m_glow.on) {
        layer(kGlow, m_glow.size, 0, 0,
              Color4B{m_glow.color.r, m_glow.color.g, m_glow.color.b,
                      static_cast<uint8_t>(m_glow.color.a / 2)});
    }
    if (m_outline.on) {
        layer(kOutline, m_outline.size, 0, 0, m_outline.color);
    }
    layer(kText, 0, 0, 0, m_textColor);
    // lines is not empty here, so the subtraction cannot wrap. y is turned to count from the
    // bottom: in a box 40 high with two lines of 20 from the top, it is 0.
    const size_t last = lines.size() - 1;
    m_next = {static_cast<float>(xs[last] + widths[last]),
              static_cast<float>(boxH - (blockTop + static_cast<int>(last + 1) * lineH))};
}

void Label::draw(DrawList& out, const Affine& world, Color4B shown) {
    if (m_fontGeneration != graph().fonts().generation()) {
        // The glyph pages were dropped: lay out again on pages of now.
        changed();
    }
    // Runs a layout that is due, so it must come before the branches below read m_bitmapLayout,
    // m_placeholder and m_glyphs.
    const Size2 size = contentSize();
    if (isBitmapFont() && m_bitmap) {
        drawBitmapText(out, *m_bitmap, m_bitmapLayout, m_imageOffset, program(), world,
                       tint(shown, m_textColor));
        return;
    }
    if (m_placeholder) {
        // The bottom corners come first and take v 1, as v grows downwards on the texture. The
        // picture is stretched over the whole box and does not take the text colour.
        const QuadUV uv{{0, 1, 0, 1}, {1, 1, 0, 0}};
        out.addQuad(m_texture.get(), BlendFunc{}, program(), world, {0, 0, size.width, size.height}, uv,
                    shown);
        return;
    }
    const GlyphAtlas& atlas = graph().fonts().atlas();
    Color4B colors[kLayers];
    for (int i = 0; i < kLayers; ++i) {
        colors[i] = tint(shown, m_layerColors[i]);
    }
    for (const GlyphQuad& q : m_glyphs) {
        const Texture* page = atlas.page(q.page).get();
        const float du = 1.0f / static_cast<float>(page->width());
        const float dv = 1.0f / static_cast<float>(page->height());
        const float u0 = static_cast<float>(q.pageX) * du, u1 = static_cast<float>(q.pageX + q.width) * du;
        const float v0 = static_cast<float>(q.pageY) * dv, v1 = static_cast<float>(q.pageY + q.height) * dv;
        const QuadUV uv{{u0, u1, u0, u1}, {v1, v1, v0, v0}};
        // Rows counted from the top become a height above the bottom: in a box 40 high, a glyph 10
        // high at row 5 has its lower edge at 40 - 15 = 25.
        const Rect2 area{static_cast<float>(q.x), size.height - static_cast<float>(q.y + q.height),
                         static_cast<float>(q.width), static_cast<float>(q.height)};
        out.addQuad(page, BlendFunc{}, program(), world, area, uv, colors[q.layer]);
    }
}

}  // namespace cm::host

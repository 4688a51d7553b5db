/*
 * Lays out a UTF-8 string in a bitmap font and adds its glyph quads, or one placeholder quad, to a
 * draw list. Setting the font or text marks the content dirty; asking for the content size brings
 * m_layout up to date through refreshContent, so the readers here ask for it first.
 */
#include "host/FrameFontLabel.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/Log.h"
#include "host/DrawList.h"
#include "host/SceneGraph.h"
#include "host/Texture.h"
#include "host/Utf8.h"

namespace cm::host {

namespace {

// The placeholder's box: half a square of this side per letter, as a text label shows it.
constexpr float kPlaceholderSize = 24;

}  // namespace

FrameFontLabel::FrameFontLabel(SceneGraph& graph) : Node(graph) {
    setAnchorPoint({0.5f, 0.5f});
    markContentDirty();
}

void FrameFontLabel::setFontName(std::string path) {
    m_fontName = std::move(path);
    m_font = loadBitmapFont(graph(), m_fontName + ".fnt");
    // Letters are reported once per font, so a new font starts with an empty set.
    m_reportedMissing.clear();
    markContentDirty();
}

void FrameFontLabel::setString(std::string utf8) {
    if (utf8 != m_text) {
        m_text = std::move(utf8);
        markContentDirty();
    }
}

bool FrameFontLabel::showsPlaceholder() const {
    contentSize();
    return !m_font;
}

const BitmapFont::Layout& FrameFontLabel::layout() const {
    // Called for its effect: a dirty label is laid out again before m_layout is handed out.
    contentSize();
    return m_layout;
}

void FrameFontLabel::refreshContent() {
    if (!m_font) {
        size_t count = 0;
        for (size_t pos = 0; pos < m_text.size(); ++count) {
            nextCodePoint(m_text, pos);
        }
        m_layout = {};
        // Counted in code points, not bytes: three letters give 3 * 24 / 2 = 36 by 24, and an
        // empty text still gets one letter's 12 by 24.
        m_layout.size = {std::max<float>(1, static_cast<float>(count)) * kPlaceholderSize / 2,
                         kPlaceholderSize};
        m_layout.next = {m_layout.size.width, 0};
        setContentSize(m_layout.size);
        return;
    }
    m_layout = m_font->font->layout(m_text);
    for (char32_t cp : m_layout.missing) {
        if (m_reportedMissing.insert(cp).second) {
            logError(fmt::format("frame font \"{}\" has no glyph for U+{:04X}", m_fontName,
                                 static_cast<uint32_t>(cp)));
        }
    }
    setContentSize(m_layout.size);
}

void FrameFontLabel::draw(DrawList& out, const Affine& world, Color4B shown) {
    const Size2 size = contentSize();
    if (!m_font) {
        const QuadUV uv{{0, 1, 0, 1}, {1, 1, 0, 0}};
        out.addQuad(graph().textures().placeholder().get(), BlendFunc{}, program(), world,
                    {0, 0, size.width, size.height}, uv, shown);
        return;
    }
    drawBitmapText(out, *m_font, m_layout, {}, program(), world, shown);
}

}  // namespace cm::host

/*
 * Renders a set of characters into one PNG page and writes a text .fnt file beside it. A character
 * is measured, drawn on its own surface, packed onto the page and then listed with its place,
 * offsets and advance. Glyphs keep the order of chars, and the packed items point back to them by
 * index, because a blank has an entry but no picture. The font faces must be loaded first, since
 * measuring and drawing use them.
 */
#include "FrameFont.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "Canvas.h"
#include "Pack.h"
#include "Painters.h"

namespace cm::assets {

std::vector<unsigned> decodeUtf8(const std::string& text) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow; -1 marks a byte that cannot start a
        // character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A bad lead byte, or a character cut off by the end of the text, is skipped one byte at a
        // time. The added 1 lets a single-byte character in last place pass.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        unsigned code = extra == 0 ? c : c & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string encodeUtf8(unsigned code) {
    std::string s;
    // The limits are what 7, 11 and 16 bits can hold, so the shortest form is used: 0xE9 becomes
    // C3 A9.
    if (code < 0x80) {
        s += static_cast<char>(code);
    } else if (code < 0x800) {
        s += static_cast<char>(0xC0 | (code >> 6));
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        s += static_cast<char>(0xE0 | (code >> 12));
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (code >> 18));
        s += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    }
    return s;
}

void makeFrameFont(const Record& r, const std::string& outDir) {
    TextStyle style;
    style.size = r.number("size", 100);
    style.top = colorArg(r, "top", "#ffffff");
    style.bottom = colorArg(r, "bottom", "#ffffff");
    style.outline = colorArg(r, "outline", "#1d2b5a");
    style.outlineWidth = r.number("outlineWidth", style.size * 0.08);
    style.shadow = colorArg(r, "shadow", "#00000000");
    // Without a visible shadow the drop is 0, which keeps it from widening the padding below.
    style.shadowDrop = r.number("shadowDrop", style.shadow.a > 0 ? style.size * 0.06 : 0);
    // "m=:|~=Lv.": the glyph of m shows a colon, that of ~ shows "Lv.".
    std::map<unsigned, std::string> alias;
    std::stringstream pairs(r.text("alias"));
    std::string pair;
    while (std::getline(pairs, pair, '|')) {
        // The search starts at 1 so that '=' can be aliased itself: "==x" draws x for it.
        auto eq = pair.find('=', 1);
        auto code = decodeUtf8(pair.substr(0, eq));
        if (eq == std::string::npos || code.size() != 1)
            throw std::runtime_error("line " + std::to_string(r.line) + ": bad alias " + pair);
        alias[code[0]] = pair.substr(eq + 1);
    }

    // Vertical metrics come from the digits so that every glyph shares one baseline.
    TextBox digits = measureText("0123456789", style.size);
    // Room around the ink for outline and shadow, plus 2 pixels. Size 100 with the default outline
    // of 8 and no shadow gives 10.
    int pad = static_cast<int>(std::ceil(style.outlineWidth + style.shadowDrop)) + 2;
    // The distance from the top of the line to the baseline. top is negative above it, so -72.4
    // with a pad of 10 gives 73 + 10 = 83.
    int base = static_cast<int>(std::ceil(-digits.top)) + pad;
    int lineHeight = static_cast<int>(std::ceil(digits.height * 1.3)) + 2 * pad;

    struct Glyph {
        unsigned code;
        cairo_surface_t* surface;
        int xoffset, yoffset, advance;
    };
    std::vector<Glyph> glyphs;
    std::vector<PackItem> items;
    for (unsigned code : decodeUtf8(r.text("chars"))) {
        std::string drawn = alias.count(code) ? alias[code] : encodeUtf8(code);
        TextBox box = measureText(drawn, style.size);
        int advance = static_cast<int>(std::lround(box.advance + style.outlineWidth));
        // A blank only moves the pen, so it gets an advance but no surface and nothing to pack.
        if (code == ' ') {
            glyphs.push_back({code, nullptr, 0, 0, advance});
            continue;
        }
        int w = static_cast<int>(std::ceil(box.width)) + 2 * pad;
        int h = static_cast<int>(std::ceil(box.height)) + 2 * pad;
        cairo_surface_t* s = newSurface(w, h);
        cairo_t* cr = cairo_create(s);
        // Taking away left and top puts the ink's upper left corner at (pad, pad), whatever the
        // glyph's own offset from the pen.
        drawText(cr, drawn, pad - box.left, pad - box.top, style);
        cairo_destroy(cr);
        // The offsets take the padding out again, so the ink lands where the font placed it: left
        // 3.4 with a pad of 10 gives 3 - 10 = -7.
        int xoffset = static_cast<int>(std::floor(box.left)) - pad;
        int yoffset = base + static_cast<int>(std::floor(box.top)) - pad;
        glyphs.push_back({code, s, xoffset, yoffset, advance});
        // The name carries the glyph's index, so finding it after packing does not depend on the
        // order of items.
        items.push_back({std::to_string(glyphs.size() - 1), w, h});
    }
    PageSize page = packItems(items, 2, 4096);
    cairo_surface_t* pageSurface = newSurface(page.width, page.height);
    cairo_t* cr = cairo_create(pageSurface);
    std::map<size_t, const PackItem*> placed;
    for (const auto& item : items) {
        size_t index = std::stoul(item.name);
        // These pointers stay valid because items is not changed after packing.
        placed[index] = &item;
        cairo_set_source_surface(cr, glyphs[index].surface, item.x, item.y);
        cairo_paint(cr);
    }
    cairo_destroy(cr);

    std::filesystem::path fnt = std::filesystem::path(outDir) / (r.name + ".fnt");
    // The page is named without its folder because it lies beside the .fnt: "fonts/big" gives
    // "big.png".
    std::string pageFile = fnt.stem().string() + ".png";
    // This comes before the .fnt is written because writePng makes the folder, which ofstream
    // would not do.
    writePng(pageSurface, (fnt.parent_path() / pageFile).string());
    cairo_surface_destroy(pageSurface);

    std::ostringstream out;
    out << "info face=\"" << fnt.stem().string() << "\" size=" << static_cast<int>(style.size)
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n";
    out << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << page.width
        << " scaleH=" << page.height << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pageFile << "\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        int x = 0, y = 0, w = 0, h = 0;
        // Blanks were not placed, so their rectangle stays all zero.
        if (placed.count(i))
            x = placed[i]->x, y = placed[i]->y, w = placed[i]->width, h = placed[i]->height;
        out << "char id=" << g.code << " x=" << x << " y=" << y << " width=" << w << " height=" << h
            << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.advance
            << " page=0 chnl=15\n";
        if (g.surface)
            cairo_surface_destroy(g.surface);
    }
    std::ofstream(fnt) << out.str();
}

}  // namespace cm::assets

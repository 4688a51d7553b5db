// Arbitrary bytes into the BMFont text reader. Whatever reads must be usable: the input itself, laid
// out with a width and alignment taken from its first bytes, places only glyphs of the font's pages,
// inside a box of whole lines.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/BitmapFont.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken layout: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<cm::host::BitmapFont> font = cm::host::BitmapFont::parse(input);
    if (!font) {
        return 0;
    }
    check(font->lineHeight() > 0 && !font->pages().empty(), "a font without a line or a page");
    const float width = size > 0 ? static_cast<float>(data[0] % 64) * 4 : 0;
    const int align = size > 1 ? data[1] % 3 : 0;
    const cm::host::BitmapFont::Layout layout = font->layout(input, width, align);
    check(layout.size.width >= 0 && layout.size.height >= 0, "a negative box");
    check(layout.lines >= 0 && layout.glyphs.size() + layout.missing.size() <= input.size(),
          "more glyphs than letters");
    check(std::abs(layout.size.height - static_cast<float>(layout.lines * font->lineHeight())) < 1e-3f,
          "the box is not whole lines");
    for (const auto& placed : layout.glyphs) {
        check(placed.glyph->page >= 0 && static_cast<size_t>(placed.glyph->page) < font->pages().size(),
              "a glyph on a page the font lacks");
        check(placed.glyph->width >= 0 && placed.glyph->height >= 0, "a negative glyph");
        check(std::isfinite(placed.origin.x) && std::isfinite(placed.origin.y), "a glyph nowhere");
    }
    return 0;
}

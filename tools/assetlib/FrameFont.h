#pragma once
// Frame fonts: glyph images on one page plus a BMFont text description.
//   <name>.fnt  info / common / page / chars / char lines (AngelCode BMFont text format)
//   <name>.png  the page the char lines cut from

#include <string>
#include <vector>

#include "Description.h"

namespace cm::assets {

// Record args: size, top, bottom, outline, outlineWidth, shadow, chars (the glyph set,
// UTF-8) and alias ("m=:|~=Lv.": the glyph of m is drawn as a colon, that of ~ as "Lv.").
void makeFrameFont(const Record& r, const std::string& outDir);

// UTF-8 text to code points (invalid bytes are skipped).
std::vector<unsigned> decodeUtf8(const std::string& text);
std::string encodeUtf8(unsigned code);

}  // namespace cm::assets

#pragma once
// A frame font made at run time: "<folder><name>.fnt" (BMFont text) and its
// page "<name>.png" with blocky white glyphs for "0"-"9", "y" and the blank,
// each 10 x 14 (the blank without a picture) on a 16-unit line, advancing 12; "1" followed by "1" kerns by
// -2.

#include <string>

namespace cm::testing {

inline constexpr int kFixtureAdvance = 12;
inline constexpr int kFixtureLineHeight = 16;
inline constexpr int kFixtureKerning11 = -2;

// The font's path without extension; `folder` ends with '/'.
std::string writeFrameFont(const std::string& folder, const std::string& name);
// The .fnt text alone (page "<name>.png").
std::string frameFontText(const std::string& name);

}  // namespace cm::testing

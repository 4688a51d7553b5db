/*
 * Builds a small bitmap font from dot patterns, as a text description and a picture that have to
 * agree. Both functions walk kLetters by index and place glyph i at x = i * kCell, so the text's
 * rectangles fall on the drawn dots. writeFrameFont draws and saves the page, then writes
 * frameFontText beside it under the same name.
 */
#include "support/FrameFontFixture.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "support/ImageCompare.h"

namespace cm::testing {

namespace {

// The order matches kPatterns: the letter at index i is drawn from pattern i, so a new letter
// needs its pattern at the same place.
constexpr const char* kLetters = "0123456789y ";
// Two pixels wider than a glyph, which keeps neighbours on the page apart.
constexpr int kCell = 12;
constexpr int kGlyphW = 10;
constexpr int kGlyphH = 14;

// 5 x 7 patterns, drawn two pixels to a dot.
constexpr const char* kPatterns[] = {
    "01110100011001110101110011000101110",  // 0
    "00100011000010000100001000010001110",  // 1
    "01110100010000100010001000100011111",  // 2
    "11110000010000101110000010000111110",  // 3
    "00010001100101010010111110001000010",  // 4
    "11111100001111000001000011000101110",  // 5
    "00110010001000011110100011000101110",  // 6
    "11111000010001000100010000100001000",  // 7
    "01110100011000101110100011000101110",  // 8
    "01110100011000101111000010001001100",  // 9
    "10001100011000101111000010000101110",  // y
    "00000000000000000000000000000000000",  // blank
};

}  // namespace

std::string frameFontText(const std::string& name) {
    std::ostringstream out;
    const int count = static_cast<int>(std::string(kLetters).size());
    out << "info face=\"" << name << "\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0\n";
    out << "common lineHeight=" << kFixtureLineHeight << " base=14 scaleW=" << count * kCell
        << " scaleH=16 pages=1\n";
    out << "page id=0 file=\"" << name << ".png\"\n";
    out << "chars count=" << count << "\n";
    for (int i = 0; i < count; ++i) {
        const bool blank = kLetters[i] == ' ';
        // For example "y" is index 10: id 121 at x 120, 10 x 14. The blank keeps its advance but
        // has an empty rectangle.
        out << "char id=" << static_cast<int>(kLetters[i]) << " x=" << i * kCell
            << " y=1 width=" << (blank ? 0 : kGlyphW) << " height=" << (blank ? 0 : kGlyphH)
            << " xoffset=1 yoffset=1 xadvance=" << kFixtureAdvance << " page=0 chnl=15\n";
    }
    out << "kernings count=1\n";
    // 49 is the character code of "1", so "11" advances 12 - 2 + 12 = 22.
    out << "kerning first=49 second=49 amount=" << kFixtureKerning11 << "\n";
    return out.str();
}

std::string writeFrameFont(const std::string& folder, const std::string& name) {
    const int count = static_cast<int>(std::string(kLetters).size());
    // Zero bytes leave everything outside the dots fully transparent.
    Image page{count * kCell, 16, std::vector<uint8_t>(static_cast<size_t>(count) * kCell * 16 * 4, 0)};
    for (int i = 0; i < count; ++i) {
        for (int dy = 0; dy < 7; ++dy) {
            for (int dx = 0; dx < 5; ++dx) {
                if (kPatterns[i][dy * 5 + dx] != '1') {
                    continue;
                }
                for (int py = 0; py < 2; ++py) {
                    for (int px = 0; px < 2; ++px) {
                        // Each dot becomes a 2 x 2 block, below one empty row. The last dot of "2"
                        // (i = 2, dx = 4, dy = 6) covers x 32 to 33 and y 13 to 14.
                        const int x = i * kCell + dx * 2 + px;
                        const int y = 1 + dy * 2 + py;
                        uint8_t* p = &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
                        p[0] = p[1] = p[2] = p[3] = 255;
                    }
                }
            }
        }
    }
    savePng(page, folder + name + ".png");
    std::ofstream(folder + name + ".fnt") << frameFontText(name);
    return folder + name;
}

}  // namespace cm::testing

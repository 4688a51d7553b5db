#pragma once
// The engine layer's colour value: four 8-bit channels, the ten named colours,
// the reader of "#rrggbb" colour texts and the colour list by id that node
// tinting and rich text use.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace cm {

// Three channels read from a colour text.
struct RGB {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
};

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color() = default;
    // Missing channels are 0: a colour of three values is fully transparent.
    constexpr explicit Color(uint8_t red, uint8_t green = 0, uint8_t blue = 0, uint8_t alpha = 0)
        : r(red), g(green), b(blue), a(alpha) {}

    static const Color WHITE;
    static const Color YELLOW;
    static const Color GREEN;
    static const Color BLUE;
    static const Color RED;
    static const Color MAGENTA;
    static const Color BLACK;
    static const Color ORANGE;
    static const Color GRAY;
    static const Color PINK;

    // The named colour of that exact name ("RED"); none for another name.
    static std::optional<Color> byName(std::string_view name);

    // r, g, b of a text of "#" and six hexadecimal digits (either case). Every "#" stands for the
    // prefix "0x" and the text is read as one number n: r = n / 65536, g = n / 256 mod 256,
    // b = n mod 256. Throws std::invalid_argument when the text is no number or above 0xffffff.
    static RGB hexToRGB(std::string_view text);
    // hexToRGB as a colour with alpha 255.
    static Color hexStr(std::string_view text);

    friend bool operator==(const Color&, const Color&) = default;
};

// Colour ids to colours with alpha 255. Ids are case-sensitive texts, and the number 0 is an id of
// its own beside the text "0".
class ColorTable {
public:
    ColorTable();
    // Null when the id is absent.
    const Color* find(std::string_view id) const;
    const Color* find(int id) const;
    // Throw std::out_of_range naming the id when it is absent.
    const Color& at(std::string_view id) const;
    const Color& at(int id) const;
    size_t size() const { return m_byText.size() + m_byNumber.size(); }

private:
    std::map<std::string, Color, std::less<>> m_byText;
    std::map<int, Color> m_byNumber;
};

// The one colour list, built on first use.
const ColorTable& ColorList();

}  // namespace cm

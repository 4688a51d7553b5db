/*
 * Reads colour texts into channels and looks colours up by name or id. A text passes through
 * colourNumber, which makes it one number, then hexToRGB, which checks the range and splits it,
 * and hexStr, which adds full alpha. ColorTable runs its whole list through hexStr once, when it
 * is built, and afterwards only answers lookups.
 */
#include "engine/Color.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace cm {

const Color Color::WHITE{255, 255, 255, 255};
const Color Color::YELLOW{255, 255, 0, 255};
const Color Color::GREEN{0, 255, 0, 255};
const Color Color::BLUE{0, 0, 255, 255};
const Color Color::RED{255, 0, 0, 255};
const Color Color::MAGENTA{255, 0, 255, 255};
const Color Color::BLACK{0, 0, 0, 255};
const Color Color::ORANGE{255, 127, 0, 255};
// Not the same as the list id "Gray", which is 149, 150, 150; the named colours and the ids are
// separate sets.
const Color Color::GRAY{166, 166, 166, 255};
const Color Color::PINK{255, 192, 203, 255};

std::optional<Color> Color::byName(std::string_view name) {
    static const std::array<std::pair<std::string_view, const Color*>, 10> named{{
        {"WHITE", &WHITE},
        {"YELLOW", &YELLOW},
        {"GREEN", &GREEN},
        {"BLUE", &BLUE},
        {"RED", &RED},
        {"MAGENTA", &MAGENTA},
        {"BLACK", &BLACK},
        {"ORANGE", &ORANGE},
        {"GRAY", &GRAY},
        {"PINK", &PINK},
    }};
    for (const auto& [key, color] : named) {
        if (key == name) {
            return *color;
        }
    }
    return std::nullopt;
}

namespace {

// The number a colour text stands for once "#" reads as "0x": hexadecimal after the prefix,
// otherwise decimal; surrounding blanks are allowed.
std::optional<unsigned long> colourNumber(std::string_view text) {
    // The replacement comes first, so "#ff" and "0xff" take the same path below.
    std::string expanded;
    for (char c : text) {
        expanded += c == '#' ? std::string_view("0x") : std::string_view(&c, 1);
    }
    std::string_view s = expanded;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    int base = 10;
    // from_chars does not accept a "0x" prefix, so it is cut off here. A bare "0x" is too short
    // for this branch and then fails as a decimal number.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    unsigned long n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n, base);
    // Refuses empty text, overflow and leftovers such as the "ab" of "12ab". A minus sign fails as
    // well, because the target is unsigned.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return n;
}

}  // namespace

RGB Color::hexToRGB(std::string_view text) {
    std::optional<unsigned long> n = colourNumber(text);
    // The limit keeps the value within int and red within 255, so hexStr can narrow all three
    // channels without loss.
    if (!n || *n > 0xffffff) {
        throw std::invalid_argument("not a colour text: \"" + std::string(text) + "\"");
    }
    const int v = static_cast<int>(*n);
    // "#c05f28" gives 192, 95, 40. Short forms are not widened: "#fff" is the number 4095 and
    // gives 0, 15, 255.
    return {v / (256 * 256), v / 256 % 256, v % 256};
}

Color Color::hexStr(std::string_view text) {
    const RGB c = hexToRGB(text);
    return Color(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255);
}

ColorTable::ColorTable() {
    // Ids differing only in case, such as "K0" and "k0", are separate entries. emplace keeps the
    // first of two equal ids, and a malformed text would throw out of the constructor.
    static constexpr std::pair<const char*, const char*> texts[] = {
        {"0", "#ffffff"},    {"A0", "#ffffff"},   {"A1", "#00ff00"},     {"A2", "#22f222"},
        {"A3", "#c05f28"},   {"A4", "#9000ff"},   {"A5", "#0000ff"},     {"A6", "#cc00cc"},
        {"A7", "#ff0000"},   {"Gray", "#959696"}, {"Active", "#D4EEFF"}, {"Active2", "#FFD543"},
        {"Q1", "#22f222"},   {"Q2", "#00ccff"},   {"Q3", "#B459FB"},     {"Q4", "#ff2200"},
        {"D1", "#FFFFFF"},   {"D2", "#008000"},   {"D3", "#800080"},     {"LV", "#FDD73E"},
        {"R0", "#FF5000"},   {"Red0", "#FF0000"}, {"Red1", "#D9231F"},   {"Red2", "#FF3333"},
        {"Attr", "#DC6C02"}, {"K0", "#FFFFFF"},   {"K1", "#F8B421"},     {"K2", "#22f222"},
        {"K3", "#FFA500"},   {"K4", "#ff0000"},   {"K5", "#FFFF00"},     {"K6", "#00BFFF"},
        {"k0", "#FFFFFF"},   {"k1", "#F8B421"},   {"k2", "#22f222"},     {"k3", "#FFA500"},
        {"k4", "#ff0000"},   {"k5", "#FFFF00"},   {"k6", "#00BFFF"},
    };
    m_byNumber.emplace(0, Color::hexStr("#ffffff"));
    for (const auto& [id, text] : texts) {
        m_byText.emplace(id, Color::hexStr(text));
    }
}

const Color* ColorTable::find(std::string_view id) const {
    // std::less<> lets the map compare with the string_view directly, without building a
    // std::string.
    auto it = m_byText.find(id);
    return it == m_byText.end() ? nullptr : &it->second;
}

const Color* ColorTable::find(int id) const {
    auto it = m_byNumber.find(id);
    return it == m_byNumber.end() ? nullptr : &it->second;
}

const Color& ColorTable::at(std::string_view id) const {
    if (const Color* c = find(id)) {
        return *c;
    }
    throw std::out_of_range("no colour under the id \"" + std::string(id) + "\"");
}

const Color& ColorTable::at(int id) const {
    // Only the number 0 is ever entered, so any other number throws.
    if (const Color* c = find(id)) {
        return *c;
    }
    throw std::out_of_range("no colour under the id " + std::to_string(id));
}

const ColorTable& ColorList() {
    // Initialisation of a local static is thread-safe. Nothing changes the maps afterwards, so
    // references and pointers from lookups stay valid as long as the list.
    static const ColorTable list;
    return list;
}

}  // namespace cm

/*
 * Works on borrowed text views and returns fresh strings, with no state kept between calls.
 * Template filling is where the pieces meet: formatTable finds each placeholder, readNumber
 * decides whether its name is a number or a text key, and formatfloat renders the percentages. The
 * splitters, the clock text, the numerals and trim each stand on their own.
 */
#include "core/StringExt.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/Error.h"
#include "core/MathExt.h"

namespace cm::stringx {

namespace {

constexpr std::string_view kSpace = " \t\n\r\v\f";

// A name that reads as a number; "inf" and "nan" stay names.
std::optional<double> readNumber(std::string_view s) {
    // from_chars accepts "inf", "infinity" and "nan" as numbers. Each of them contains an i or an
    // n and no decimal number does, so one scan for these letters is enough.
    if (s.find_first_of("iInN") != std::string_view::npos) {
        return std::nullopt;
    }
    double n = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    // The parse must use up the whole name: "12abc" reads as 12 but stops at the "a", so it stays
    // a text key. from_chars skips no blanks and takes no leading "+", so " 5" and "+5" stay names
    // too.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return n;
}

Key keyFor(std::string_view name) {
    const auto n = readNumber(name);
    return n ? Key(*n) : Key(name);
}

// Drops the fraction, so 59.9 gives "59". Two digits are a minimum, not a limit: 125 gives "125".
std::string twoDigits(double part) {
    const auto whole = static_cast<long long>(std::floor(part));
    return (whole < 10 ? "0" : "") + std::to_string(whole);
}

}  // namespace

std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    size_t pos = 0;
    while (pos < text.size()) {
        // Skipping all delimiters first is what makes runs yield nothing: "||a|b" gives "a" and
        // "b". With an empty delimiter nothing separates, and the whole text comes back as one
        // piece.
        const size_t start = text.find_first_not_of(delimiter, pos);
        if (start == std::string_view::npos) {
            break;
        }
        const size_t end = std::min(text.find_first_of(delimiter, start), text.size());
        pieces.emplace_back(text.substr(start, end - start));
        pos = end;
    }
    return pieces;
}

std::vector<std::string> split_char(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    if (text.empty()) {
        return pieces;
    }
    const char separator = delimiter.empty() ? '\0' : delimiter.front();
    size_t start = 0;
    // An empty delimiter skips the loop, so the '\0' is never searched for and the text stays
    // whole. Otherwise the next search begins at the updated start: "a||b|" gives "a", "" and "b".
    for (size_t pos = delimiter.empty() ? std::string_view::npos : text.find(separator);
         pos != std::string_view::npos; pos = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    if (start < text.size()) {
        pieces.emplace_back(text.substr(start));
    }
    return pieces;
}

std::string formatfloat(double number) {
    char buf[352];  // room for the largest double in fixed notation
    std::snprintf(buf, sizeof buf, "%.3f", number);
    std::string text(buf);
    const size_t point = text.find('.');
    // Zeros are trimmed only behind a decimal point, and the point stops the trimming: 10 prints
    // as "10.000", shrinks to "10." and ends as "10". An infinite number prints without a point
    // and is left alone.
    if (point != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text + "%";
}

std::string formatTable(std::string_view text, const Table& values) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('{', pos);
        if (open == std::string_view::npos) {
            break;
        }
        // Looks for either brace, so an opening one met first shows that the earlier brace was
        // plain text: in "{a{b}" the "{a" is copied and the scan restarts at "{b}".
        const size_t close = text.find_first_of("{}", open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        if (text[close] == '{' || close == open + 1) {
            // Not a placeholder: "{}" or a brace inside; go on from the next brace.
            out.append(text.substr(pos, close - pos));
            pos = close;
            continue;
        }
        out.append(text.substr(pos, open - pos));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const std::string_view whole = text.substr(open, close - open + 1);
        pos = close + 1;

        // The name has at least one character here, since "{}" was handled above, so back() is
        // valid. With rate = 0.125, "{rate%}" becomes "12.5%"; "{1%}" looks under the number 1.
        if (const auto n = readNumber(name); !n && name.back() == '%') {
            const Value& v = values.get(keyFor(name.substr(0, name.size() - 1)));
            if (v.isNil()) {
                out.append(whole);
            } else if (v.isNumber()) {
                out += formatfloat(v.asNumber() * 100);
            } else {
                throw Traced<std::invalid_argument>("formatTable: {" + std::string(name) +
                                                    "} needs a number");
            }
        } else {
            const Value& v = values.get(n ? Key(*n) : Key(name));
            if (v.isNil()) {
                out.append(whole);
            } else if (v.isText() || v.isNumber()) {
                out += v.toDisplayString();
            } else {
                throw Traced<std::invalid_argument>("formatTable: {" + std::string(name) + "} is a " +
                                                    v.typeName());
            }
        }
    }
    // Copies what follows the last placeholder, including an opening brace that is never closed.
    out.append(text.substr(std::min(pos, text.size())));
    return out;
}

std::optional<std::string> formatSecond(double seconds, std::optional<std::string_view> mode) {
    const auto [h, m, s] = mathx::secondToHour(seconds);
    if (!mode) {
        return twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
    }
    if (*mode == "minute") {
        // Hours fold into the minutes, so parts of 1, 2 and 5 give "62:05" here and "01:02:05"
        // without a mode.
        return twoDigits(h * 60 + m) + ":" + twoDigits(s);
    }
    return std::nullopt;
}

std::optional<std::string> numberToChinese(double number) {
    static const char* const kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    if (number < 1) {
        return std::nullopt;
    }
    // Runs before the cast to int, so the digit table is indexed only with whole numbers from 1 to
    // 99.
    if (number > 99 || number != std::floor(number)) {
        return Value(number).toDisplayString();
    }
    const auto n = static_cast<int>(number);
    if (n <= 10) {
        return kDigits[n];
    }
    // The empty entry at index 0 leaves round tens without a unit: 20 gives "二十". Below 20 the
    // leading one is dropped, so 15 gives "十五", while 34 gives "三十四".
    const std::string unit = kDigits[n % 10];
    return (n < 20 ? std::string() : std::string(kDigits[n / 10])) + kDigits[10] + unit;
}

bool startWith(std::string_view text, std::string_view s) {
    // substr shortens to what is there, so a text shorter than s compares unequal instead of
    // throwing. An empty s matches every text.
    return text.substr(0, s.size()) == s;
}

std::string trim(std::string_view text) {
    const size_t start = text.find_first_not_of(kSpace);
    if (start == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(start, text.find_last_not_of(kSpace) - start + 1));
}

}  // namespace cm::stringx

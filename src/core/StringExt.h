#pragma once
// The system's additions to the text library: splitting, trimming and the
// formatting of percentages, templates, clock times and Chinese numerals.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

namespace cm::stringx {

// The non-empty pieces between delimiter characters: every character of the
// delimiter separates and runs of them yield nothing. Any delimiter works, and
// a text is never "nothing" here, so there is no nothing-in, nothing-out case.
std::vector<std::string> split(std::string_view text, std::string_view delimiter = "|");

// Split at each occurrence of the delimiter's first character, keeping empty
// pieces between separators and before a leading one; the piece after the last
// separator only when it is not empty.
std::vector<std::string> split_char(std::string_view text, std::string_view delimiter);

// Three decimals without trailing zeros, then "%": 12.5 gives "12.5%", 0.1234 "0.123%".
std::string formatfloat(double number);

// Replaces each "{name}" by the table's value: a numeric name by the value at
// that number, a name ending in "%" by the number under the rest of the name
// times 100 through formatfloat, any other name by the value under the name.
// A placeholder whose value is missing stays as written. Throws
// std::invalid_argument for a value that is not a text or a number (or, under
// "%", not a number).
std::string formatTable(std::string_view text, const Table& values);

// "HH:MM:SS", or "MM:SS" with mode "minute" (the hours counted into the minutes);
// parts below 10 get a leading "0". Any other mode gives nothing.
std::optional<std::string> formatSecond(double seconds, std::optional<std::string_view> mode = std::nullopt);

// 1..99 as Chinese numerals; above 99 (or not whole) the number's own text; below 1 nothing.
std::optional<std::string> numberToChinese(double number);

// Matched literally, character by character.
bool startWith(std::string_view text, std::string_view s);

// Without leading and trailing white space (blanks, tabs, line breaks).
std::string trim(std::string_view text);

}  // namespace cm::stringx

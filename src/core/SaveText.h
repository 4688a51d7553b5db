#pragma once
// The save text: the one text form of a stored record, a literal of nested braces.
//   list (keys exactly 1..n):  {10, 20, 30}
//   any other table:           {["name"]="x",[3]=true}
// Texts and BigInts are written in double quotes, numbers with at most 14
// significant digits. Reading parses the text strictly as data into a Value;
// BigInts come back as their decimal texts, and the record that owns them
// turns them into BigInts again. (A Value holds no functions, so the rule that
// leaves functions out of the text has nothing to act on.)

#include <cstddef>
#include <string>
#include <string_view>

#include "core/Value.h"

namespace cm {

class SaveText {
public:
    // Deeper tables are refused on both sides, so a cycle or a hostile file
    // ends in an error instead of exhausting the stack.
    static constexpr int kMaxDepth = 200;

    // Where and why a text failed to read. Line and column count from 1.
    struct Error {
        std::string message;  // includes the position
        size_t offset = 0;
        size_t line = 0;
        size_t column = 0;
    };

    // Throws std::invalid_argument for nil, or for tables nested deeper than kMaxDepth.
    static std::string write(const Value& value);
    // Appends to out; the same rules.
    static void write(const Value& value, std::string& out);

    // Nil on malformed input, with the reason in *error when given.
    static Value read(std::string_view text, Error* error = nullptr);
};

}  // namespace cm

#pragma once
// The text form shared by the art and sound descriptions and the inventory.
//
// A record is one line: `<name> <kind> key=value ...`; values with blanks are quoted and
// '\' takes the next character as it stands (`\"` inside quotes). `{1..15}` or `{zh,en}`
// in a name makes one record per element, and `$` in the values stands for that element.
// `@set key=value ...` gives later records defaults, `@clear` drops them. Lines starting
// with '#' are comments; a trailing '\' joins the next line.

#include <map>
#include <string>
#include <vector>

namespace cm::assets {

struct Record {
    std::string name;
    std::string kind;
    std::map<std::string, std::string> args;
    int line = 0;

    bool has(const std::string& key) const { return args.count(key) != 0; }
    std::string text(const std::string& key, const std::string& fallback = "") const;
    double number(const std::string& key, double fallback) const;
    // "1,2,3" -> {1, 2, 3}; an absent key gives the fallback.
    std::vector<double> numbers(const std::string& key, std::vector<double> fallback = {}) const;
};

// Every expansion of the brace groups of `pattern`, in order (a cartesian product when
// there are several groups). Throws std::runtime_error on an unclosed group.
std::vector<std::string> expandBraces(const std::string& pattern);

// Throws std::runtime_error naming the line on a malformed record.
std::vector<Record> parseDescription(const std::string& text);

std::string readTextFile(const std::string& path);

}  // namespace cm::assets

/*
 * Turns description text into Records in one pass: lines ending in a backslash are joined, split
 * into words and taken as a directive or a record. Defaults from @set gather in a map that later
 * records copy before their own arguments overwrite it. A brace group in the name then yields one
 * record per element. Values stay text until a caller asks for number() or numbers(), so a bad
 * number shows up only then.
 */
#include "Description.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cm::assets {

std::string Record::text(const std::string& key, const std::string& fallback) const {
    auto it = args.find(key);
    return it == args.end() ? fallback : it->second;
}

double Record::number(const std::string& key, double fallback) const {
    auto it = args.find(key);
    if (it == args.end())
        return fallback;
    try {
        return std::stod(it->second);
    } catch (const std::exception&) {
        throw std::runtime_error("line " + std::to_string(line) + ": " + key + " is not a number");
    }
}

std::vector<double> Record::numbers(const std::string& key, std::vector<double> fallback) const {
    auto it = args.find(key);
    if (it == args.end())
        return fallback;
    std::vector<double> out;
    std::stringstream in(it->second);
    std::string part;
    // A key with an empty value gives an empty list, not the fallback, because getline finds no
    // part to read.
    while (std::getline(in, part, ','))
        out.push_back(std::stod(part));
    return out;
}

namespace {

std::vector<std::string> groupElements(const std::string& body) {
    std::vector<std::string> out;
    auto dots = body.find("..");
    // A body with ".." is read as a number range, before commas are looked at.
    if (dots != std::string::npos) {
        int from = std::stoi(body.substr(0, dots));
        int to = std::stoi(body.substr(dots + 2));
        // Both ends are included and the range may run down: "3..1" gives 3, 2, 1. Leading zeros
        // are lost, so "01..03" gives 1, 2, 3.
        for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
            out.push_back(std::to_string(i));
        return out;
    }
    std::stringstream in(body);
    std::string part;
    // An empty body gives no elements, so a name with "{}" makes no record.
    while (std::getline(in, part, ','))
        out.push_back(part);
    return out;
}

// Splits a line into words; double quotes keep blanks inside one word, '\\' takes the
// next character as it stands.
std::vector<std::string> splitWords(const std::string& line, int lineNo) {
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from word being empty, so that a quoted empty string still counts as a
    // word.
    bool quoted = false, inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // The escape is tested before the quote, so an escaped quote is an ordinary character and
        // does not open or close anything.
        if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        throw std::runtime_error("line " + std::to_string(lineNo) + ": unclosed quote");
    if (inWord)
        words.push_back(word);
    return words;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that itself contains `from`
    // cannot loop forever.
    for (auto pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

}  // namespace

std::vector<std::string> expandBraces(const std::string& pattern) {
    auto open = pattern.find('{');
    if (open == std::string::npos)
        return {pattern};
    auto close = pattern.find('}', open);
    if (close == std::string::npos)
        throw std::runtime_error("unclosed brace in " + pattern);
    std::string head = pattern.substr(0, open);
    std::vector<std::string> out;
    // The rest of the pattern is expanded by recursion, which ends when no brace is left. The
    // leftmost group changes slowest: "a{1,2}{x,y}" gives a1x, a1y, a2x, a2y.
    for (const auto& element : groupElements(pattern.substr(open + 1, close - open - 1)))
        for (const auto& tail : expandBraces(pattern.substr(close + 1)))
            out.push_back(head + element + tail);
    return out;
}

std::vector<Record> parseDescription(const std::string& text) {
    std::vector<Record> records;
    std::map<std::string, std::string> defaults;
    std::stringstream in(text);
    std::string raw, line;
    int lineNo = 0, startLine = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // While earlier pieces are waiting in line, startLine stays put, so errors name the line
        // where the record begins.
        if (line.empty())
            startLine = lineNo;
        if (!raw.empty() && raw.back() == '\\') {
            // The blank takes the backslash's place and keeps the words on both sides apart.
            line += raw.substr(0, raw.size() - 1) + " ";
            continue;
        }
        line += raw;
        auto words = splitWords(line, startLine);
        line.clear();
        // Joining happens first, so a comment that ends in a backslash takes the next line with
        // it.
        if (words.empty() || words[0][0] == '#')
            continue;
        auto parseArgs = [&](size_t from, std::map<std::string, std::string>& into) {
            for (size_t i = from; i < words.size(); ++i) {
                // Only the first '=' splits, so a value may hold more: "alias=m=:" gives the key
                // alias and the value "m=:".
                auto eq = words[i].find('=');
                if (eq == std::string::npos || eq == 0)
                    throw std::runtime_error("line " + std::to_string(startLine) +
                                             ": expected key=value, got " + words[i]);
                into[words[i].substr(0, eq)] = words[i].substr(eq + 1);
            }
        };
        if (words[0] == "@set") {
            parseArgs(1, defaults);
            continue;
        }
        if (words[0] == "@clear") {
            defaults.clear();
            continue;
        }
        Record base;
        base.kind = words.size() > 1 ? words[1] : "";
        base.line = startLine;
        // The defaults are copied, so the record's own arguments override them here without
        // changing them for later records.
        base.args = defaults;
        parseArgs(2, base.args);
        auto open = words[0].find('{');
        auto close = words[0].find('}');
        // One empty element sends a name without braces through the loop below once; a `$` in its
        // values is then replaced with nothing.
        std::vector<std::string> elements{""};
        if (open != std::string::npos) {
            // One group only: `$` could not tell two apart.
            if (close == std::string::npos || close < open || words[0].find('{', close) != std::string::npos)
                throw std::runtime_error("line " + std::to_string(startLine) +
                                         ": one closed brace group per name");
            elements = groupElements(words[0].substr(open + 1, close - open - 1));
        }
        for (const auto& element : elements) {
            Record r = base;
            r.name = open == std::string::npos
                         ? words[0]
                         : words[0].substr(0, open) + element + words[0].substr(close + 1);
            // Copied defaults are in args too, so a `$` given in @set takes the element of each
            // record that uses it.
            for (auto& [key, value] : r.args)
                replaceAll(value, "$", element);
            records.push_back(std::move(r));
        }
    }
    return records;
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace cm::assets

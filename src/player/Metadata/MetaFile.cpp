/*
 * Fetches a table's text through the installed reader, parses it and checks its top level, then
 * offers the tables lenient readers for single columns. Whole-file problems throw with the table's
 * name, while a missing or wrong-kind column gives nothing, a default or an empty list. The reader
 * must be installed before the first read, since read throws without one.
 */
#include "player/Metadata/MetaFile.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Error.h"

namespace cm {

namespace {

TextReader& installedReader() {
    static TextReader reader;
    return reader;
}

const nlohmann::json* column(const nlohmann::json& row, const char* name) {
    if (!row.is_object()) {
        return nullptr;
    }
    auto it = row.find(name);
    return it == row.end() ? nullptr : &*it;
}

}  // namespace

// Affects later reads only: a table already held by sharedMeta keeps its data.
void MetaFile::setReader(TextReader reader) {
    installedReader() = std::move(reader);
}

nlohmann::json MetaFile::read(std::string_view table, MetaShape shape) {
    const std::string path = "data/" + std::string(table) + ".json";
    if (!installedReader()) {
        throw Traced<std::runtime_error>("table " + std::string(table) + ": no reader installed");
    }
    std::optional<std::string> text = installedReader()(path);
    if (!text) {
        throw Traced<std::runtime_error>("table " + std::string(table) + ": cannot read " + path);
    }
    return parse(table, *text, shape);
}

nlohmann::json MetaFile::parse(std::string_view table, std::string_view text, MetaShape shape) {
    // The false argument turns parse exceptions off; bad text comes back as a discarded value,
    // reported below with the table's name.
    nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        throw Traced<std::runtime_error>("table " + std::string(table) + ": malformed JSON");
    }
    if (shape == MetaShape::List ? !data.is_array() : !data.is_object()) {
        throw Traced<std::runtime_error>("table " + std::string(table) + ": unexpected top-level kind");
    }
    return data;
}

namespace meta {

std::optional<double> optNumber(const nlohmann::json& row, const char* name) {
    const nlohmann::json* v = column(row, name);
    if (v == nullptr || !v->is_number()) {
        return std::nullopt;
    }
    return v->get<double>();
}

std::optional<int> asInt(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    // Drops the fraction toward zero, 2.9 to 2 and -2.9 to -2. The range test must precede the
    // cast, as converting a double outside int range is undefined behaviour.
    const double d = std::trunc(value.get<double>());
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(d);
}

std::optional<int> optInt(const nlohmann::json& row, const char* name) {
    const nlohmann::json* v = column(row, name);
    return v == nullptr ? std::nullopt : asInt(*v);
}

std::optional<std::string> optText(const nlohmann::json& row, const char* name) {
    const nlohmann::json* v = column(row, name);
    if (v == nullptr || !v->is_string()) {
        return std::nullopt;
    }
    return v->get<std::string>();
}

const nlohmann::json& member(const nlohmann::json& row, const char* name) {
    // Static, because the returned reference must outlive the call; chained readers such as
    // listRows treat this null as an empty list.
    static const nlohmann::json none;
    const nlohmann::json* v = column(row, name);
    return v == nullptr ? none : *v;
}

double numberOr(const nlohmann::json& row, const char* name, double fallback) {
    return optNumber(row, name).value_or(fallback);
}

int intOr(const nlohmann::json& row, const char* name, int fallback) {
    return optInt(row, name).value_or(fallback);
}

std::string textOr(const nlohmann::json& row, const char* name, const std::string& fallback) {
    return optText(row, name).value_or(fallback);
}

std::vector<double> numbers(const nlohmann::json& row, const char* name) {
    std::vector<double> out;
    const nlohmann::json* v = column(row, name);
    if (v == nullptr || !v->is_array()) {
        return out;
    }
    for (const nlohmann::json& item : *v) {
        // A bad entry keeps its place as 0, so lists matched by position stay aligned: 5, "x", 7
        // reads as 5, 0, 7.
        out.push_back(item.is_number() ? item.get<double>() : 0.0);
    }
    return out;
}

std::vector<int> wholeNumbers(const nlohmann::json& row, const char* name) {
    std::vector<int> out;
    const nlohmann::json* v = column(row, name);
    if (v == nullptr || !v->is_array()) {
        return out;
    }
    for (const nlohmann::json& item : *v) {
        out.push_back(asInt(item).value_or(0));
    }
    return out;
}

std::optional<int> keyNumber(const std::string& key) {
    int value = 0;
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, value);
    // The whole key must be consumed: "12a" parses 12 but stops at the a and is refused, as is a
    // number beyond int.
    if (ec != std::errc() || ptr != end || key.empty()) {
        return std::nullopt;
    }
    return value;
}

std::vector<const nlohmann::json*> listRows(const nlohmann::json& list) {
    std::vector<const nlohmann::json*> rows;
    if (!list.is_array()) {
        return rows;
    }
    for (const nlohmann::json& row : list) {
        if (!row.is_object()) {
            // Stopping, rather than skipping, keeps positions equal to those in the JSON list. The
            // pointers refer into that list, which must outlive them.
            break;
        }
        rows.push_back(&row);
    }
    return rows;
}

}  // namespace meta

}  // namespace cm

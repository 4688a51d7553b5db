#pragma once
// Loading of the read-only game tables: every table is one JSON file under the asset folder's
// "data/", read through an injected reader (file access belongs to the engine layer), parsed
// once on first use and shared by all readers.
//
// Column readers give the row's value when the column is present with the right kind, else the
// default the reader names, so a row missing a column never fails.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace cm {

// Returns the text of a resource path, or nothing when it cannot be read.
using TextReader = std::function<std::optional<std::string>(const std::string& path)>;

// The weighted pick the table draws use: 1-based position in proportion to the weights, or
// nothing when no weight can be drawn.
using WeightPick = std::function<std::optional<int>(const std::vector<double>& weights)>;

// The kind of a table file's top level: a gap-free list or a table keyed by text.
enum class MetaShape { List, Keyed };

class MetaFile {
public:
    static void setReader(TextReader reader);

    // "data/<table>.json" parsed; throws std::runtime_error naming the table when the file is
    // missing, malformed, or its top level is not of the given kind.
    static nlohmann::json read(std::string_view table, MetaShape shape);
    static nlohmann::json parse(std::string_view table, std::string_view text, MetaShape shape);
};

// The one shared instance of a table, made from its file on first use (include
// <nlohmann/json.hpp> where this is used).
template <class T>
const T& sharedMeta() {
    static const T table = T::fromJson(MetaFile::read(T::kName, T::kShape));
    return table;
}

namespace meta {

double numberOr(const nlohmann::json& row, const char* column, double fallback);
int intOr(const nlohmann::json& row, const char* column, int fallback);
std::string textOr(const nlohmann::json& row, const char* column, const std::string& fallback = {});
std::optional<double> optNumber(const nlohmann::json& row, const char* column);
std::optional<int> optInt(const nlohmann::json& row, const char* column);
std::optional<std::string> optText(const nlohmann::json& row, const char* column);
// The column's value, or null when the row lacks it.
const nlohmann::json& member(const nlohmann::json& row, const char* column);
// The numbers of a list column; entries that are not numbers count as 0.
std::vector<double> numbers(const nlohmann::json& row, const char* column);
std::vector<int> wholeNumbers(const nlohmann::json& row, const char* column);
// A whole number from a JSON value, when it is a number in int range.
std::optional<int> asInt(const nlohmann::json& value);
// A whole-number key written as text ("1001"), when the whole text is one.
std::optional<int> keyNumber(const std::string& key);
// The rows of a gap-free list: the elements up to the first one that is not an object.
std::vector<const nlohmann::json*> listRows(const nlohmann::json& list);

// Row `position` (from 1) of a gap-free list, or nullptr outside it.
template <class Row>
const Row* at(const std::vector<Row>& rows, long long position) {
    if (position < 1 || position > static_cast<long long>(rows.size())) {
        return nullptr;
    }
    return &rows[static_cast<size_t>(position - 1)];
}

// The value under a key of a keyed table, or nullptr.
template <class Map, class Key>
const typename Map::mapped_type* findIn(const Map& map, const Key& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace meta

}  // namespace cm

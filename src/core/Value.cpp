/*
 * Implements the checked reads, comparison and text form of a dynamic value, the ordered table
 * behind it, and the conversion to and from JSON. A table keeps its entries in a vector and, once
 * it has grown, a hash index of positions into that vector; `find` picks between the two, and
 * `set` and `erase` must keep them in step. The JSON converters recurse through tables and arrays,
 * passing a depth that stops runaway nesting.
 */
#include "core/Value.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Error.h"

namespace cm {

namespace {

// Lookups return references, so a miss needs a nil that outlives the call.
const Value kNil;

[[noreturn]] void wrongType(const char* wanted, const Value& v) {
    throw Traced<std::logic_error>(std::string("expected ") + wanted + ", got " + v.typeName());
}

}  // namespace

// A null pointer leaves the value nil instead of making a table with nothing behind it.
Value::Value(TablePtr t) {
    if (t) {
        m_v = std::move(t);
    }
}

bool Value::asBool() const {
    if (!isBool()) {
        wrongType("boolean", *this);
    }
    return std::get<bool>(m_v);
}

double Value::asNumber() const {
    if (!isNumber()) {
        wrongType("number", *this);
    }
    return std::get<double>(m_v);
}

const std::string& Value::asText() const {
    if (!isText()) {
        wrongType("string", *this);
    }
    return std::get<std::string>(m_v);
}

const BigInt& Value::asBig() const {
    if (!isBig()) {
        wrongType("BigInt", *this);
    }
    return std::get<BigInt>(m_v);
}

const TablePtr& Value::asTable() const {
    if (!isTable()) {
        wrongType("table", *this);
    }
    return std::get<TablePtr>(m_v);
}

// Only numbers and texts can be keys; a nil, boolean, BigInt or table key finds nothing. The
// reference points into the table's entries, so adding or erasing keys can invalidate it.
const Value& Value::operator[](const Value& key) const {
    if (!isTable()) {
        return kNil;
    }
    if (key.isNumber()) {
        return std::get<TablePtr>(m_v)->get(Key(key.asNumber()));
    }
    if (key.isText()) {
        return std::get<TablePtr>(m_v)->get(Key(key.asText()));
    }
    return kNil;
}

const char* Value::typeName() const {
    // The type is the variant's index cast to the enum, so the two must list their alternatives in
    // the same order.
    switch (type()) {
        case Type::Nil:
            return "nil";
        case Type::Bool:
            return "boolean";
        case Type::Number:
            return "number";
        case Type::Text:
            return "string";
        case Type::Big:
            return "BigInt";
        case Type::Table:
            return "table";
    }
    return "nil";
}

std::string Value::toDisplayString() const {
    switch (type()) {
        case Type::Nil:
            return "nil";
        case Type::Bool:
            return std::get<bool>(m_v) ? "true" : "false";
        case Type::Number: {
            char buf[32];
            // Rounding to 14 digits prints 0.1 + 0.2 as 0.3, while 1e14, which needs 15 digits,
            // comes out as 1e+14. `toJsonAt` uses this form for number keys too.
            std::snprintf(buf, sizeof buf, "%.14g", std::get<double>(m_v));
            return buf;
        }
        case Type::Text:
            return std::get<std::string>(m_v);
        case Type::Big:
            return std::get<BigInt>(m_v).toString();
        case Type::Table: {
            char buf[48];
            std::snprintf(buf, sizeof buf, "table: %p",
                          static_cast<const void*>(std::get<TablePtr>(m_v).get()));
            return buf;
        }
    }
    return "nil";
}

// Other types already copy by value. A table reached through two references becomes two separate
// tables in the copy.
Value Value::deepCopy() const {
    if (isTable()) {
        return Value(std::get<TablePtr>(m_v)->deepCopy());
    }
    return *this;
}

bool operator==(const Value& a, const Value& b) {
    if (a.type() != b.type()) {
        return false;
    }
    if (a.isTable()) {
        // Tables compare by identity, like records shared by reference.
        return std::get<TablePtr>(a.m_v) == std::get<TablePtr>(b.m_v);
    }
    return a.m_v == b.m_v;
}

// Equal keys must hash alike, which `std::hash` ensures even for 0.0 and -0.0. A number and a text
// that share a hash are still told apart by `==`.
size_t Key::Hash::operator()(const Key& k) const {
    if (k.isNumber()) {
        return std::hash<double>()(k.number()) * 31u + 1u;
    }
    return std::hash<std::string>()(k.text());
}

size_t Table::find(const Key& key) const {
    // The index is empty only when the table has no entries or has not yet grown past the limit;
    // once built, it stays in use even if the table shrinks to a few entries.
    if (m_index.empty()) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                return i;
            }
        }
        return kMissing;
    }
    const auto it = m_index.find(key);
    return it == m_index.end() ? kMissing : it->second;
}

const Value& Table::get(const Key& key) const {
    const size_t i = find(key);
    return i == kMissing ? kNil : m_entries[i].second;
}

void Table::set(const Key& key, Value value) {
    if (value.isNil()) {
        erase(key);
        return;
    }
    const size_t i = find(key);
    if (i != kMissing) {
        m_entries[i].second = std::move(value);
        return;
    }
    m_entries.emplace_back(key, std::move(value));
    // Appending leaves earlier positions alone, so an existing index needs just the new one.
    // Otherwise the ninth entry, the first past the limit of 8, triggers indexing of all nine.
    if (!m_index.empty()) {
        m_index.emplace(key, m_entries.size() - 1);
    } else if (m_entries.size() > kLinearLimit) {
        for (size_t k = 0; k < m_entries.size(); ++k) {
            m_index.emplace(m_entries[k].first, k);
        }
    }
}

void Table::erase(const Key& key) {
    const size_t pos = find(key);
    if (pos == kMissing) {
        return;
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(pos));
    if (m_index.empty()) {
        return;
    }
    m_index.erase(key);
    // Later entries have moved down one place. With a, b, c at 0, 1, 2, erasing b must change c's
    // position from 2 to 1, or lookups would hit the wrong entry.
    for (auto& [k, index] : m_index) {
        if (index > pos) {
            --index;
        }
    }
}

// Probes 1, 2, 3 and so on until a key is missing: keys 1, 2 and 4 give 2. `isList` compares this
// with the entry count, so that table is no list.
size_t Table::length() const {
    size_t n = 0;
    while (find(Key(static_cast<double>(n + 1))) != kMissing) {
        ++n;
    }
    return n;
}

TablePtr Table::deepCopy() const {
    auto copy = make();
    for (const auto& [key, value] : m_entries) {
        copy->set(key, value.deepCopy());
    }
    return copy;
}

namespace {

// JSON from the network or a file can nest without end; the reader stops where the save text does.
constexpr int kMaxJsonDepth = 200;

void checkDepth(int depth) {
    // The root is depth 0, so a value at depth 200 passes and one at 201 throws.
    if (depth > kMaxJsonDepth) {
        throw Traced<std::runtime_error>("JSON nested deeper than " + std::to_string(kMaxJsonDepth) +
                                         " levels");
    }
}

Value fromJsonAt(const nlohmann::json& json, int depth) {
    checkDepth(depth);
    switch (json.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            return Value();
        case nlohmann::json::value_t::boolean:
            return Value(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            // Every JSON number becomes a double, so integers beyond 2^53 may lose their last
            // digits.
            return Value(json.get<double>());
        case nlohmann::json::value_t::string:
            return Value(json.get<std::string>());
        case nlohmann::json::value_t::array: {
            auto t = Table::make();
            double index = 0;
            for (const auto& item : json) {
                // A null holds its index without a value, so every later element keeps its place.
                t->set(Key(++index), fromJsonAt(item, depth + 1));
            }
            return Value(t);
        }
        case nlohmann::json::value_t::object: {
            auto t = Table::make();
            for (const auto& [key, item] : json.items()) {
                t->set(Key(key), fromJsonAt(item, depth + 1));
            }
            return Value(t);
        }
        case nlohmann::json::value_t::binary:
            return Value();
    }
    return Value();
}

nlohmann::json toJsonAt(const Value& value, int depth) {
    checkDepth(depth);
    switch (value.type()) {
        case Value::Type::Nil:
            return nullptr;
        case Value::Type::Bool:
            return value.asBool();
        case Value::Type::Number: {
            const double n = value.asNumber();
            // JSON has no notation for NaN or infinity.
            if (!std::isfinite(n)) {
                return 0;
            }
            // Whole numbers are written without a fraction, 5 and not 5.0. The bound lies below
            // 2^53, where doubles hold every integer exactly and the cast cannot overflow.
            if (n == std::trunc(n) && std::fabs(n) < 9.0e15) {
                return static_cast<long long>(n);
            }
            return n;
        }
        case Value::Type::Text:
            return value.asText();
        case Value::Type::Big:
            return value.asBig().toString();
        case Value::Type::Table: {
            const auto& t = *value.asTable();
            // An empty table is written as an object, so [] comes back as {}. A list with a gap is
            // one too: [1,null,3] holds two entries but has length 1, giving {"1":1,"3":3}.
            if (!t.empty() && t.isList()) {
                auto arr = nlohmann::json::array();
                for (size_t i = 1; i <= t.size(); ++i) {
                    arr.push_back(toJsonAt(t.get(Key(static_cast<double>(i))), depth + 1));
                }
                return arr;
            }
            auto obj = nlohmann::json::object();
            for (const auto& [key, item] : t.entries()) {
                obj[key.isText() ? key.text() : Value(key.number()).toDisplayString()] =
                    toJsonAt(item, depth + 1);
            }
            return obj;
        }
    }
    return nullptr;
}

}  // namespace

Value fromJson(const nlohmann::json& json) {
    return fromJsonAt(json, 0);
}

nlohmann::json toJson(const Value& value) {
    return toJsonAt(value, 0);
}

Value parseJson(std::string_view text) {
    try {
        // The depth error from `fromJson` is not a JSON library exception, so it passes the
        // handler below with its own message.
        return fromJson(nlohmann::json::parse(text.begin(), text.end()));
    } catch (const nlohmann::json::exception& e) {
        throw Traced<std::runtime_error>(std::string("malformed JSON: ") + e.what());
    }
}

}  // namespace cm

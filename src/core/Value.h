#pragma once
// The one dynamic value of the system: nil, bool, number, text, BigInt or table.
// It carries save texts, remote parameters, the host's configuration text and
// bridge arguments. Tables keep number keys and text keys apart (1 and "1" are
// different keys) and remember insertion order, so what is written reads back
// the same. Tables are shared by reference, as records are in the save text's
// readers; use deepCopy() for an independent copy.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/BigInt.h"

namespace cm {

class Table;
using TablePtr = std::shared_ptr<Table>;

class Value {
public:
    enum class Type { Nil, Bool, Number, Text, Big, Table };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_v(b) {}
    Value(int n) : m_v(static_cast<double>(n)) {}
    Value(long n) : m_v(static_cast<double>(n)) {}
    Value(long long n) : m_v(static_cast<double>(n)) {}
    Value(double n) : m_v(n) {}
    Value(const char* s) : m_v(std::string(s)) {}
    Value(std::string s) : m_v(std::move(s)) {}
    Value(std::string_view s) : m_v(std::string(s)) {}
    Value(const BigInt& b) : m_v(b) {}
    Value(TablePtr t);

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool isNil() const { return type() == Type::Nil; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isText() const { return type() == Type::Text; }
    bool isBig() const { return type() == Type::Big; }
    bool isTable() const { return type() == Type::Table; }

    // Everything but nil and false counts as true.
    bool truthy() const { return !isNil() && !(isBool() && !std::get<bool>(m_v)); }

    // Typed reads: the value when it has that type, else the fallback.
    bool boolOr(bool fallback) const { return isBool() ? std::get<bool>(m_v) : fallback; }
    double numberOr(double fallback) const { return isNumber() ? std::get<double>(m_v) : fallback; }
    std::string textOr(std::string fallback) const {
        return isText() ? std::get<std::string>(m_v) : fallback;
    }

    // Checked reads: throw std::logic_error on the wrong type.
    bool asBool() const;
    double asNumber() const;
    const std::string& asText() const;
    const BigInt& asBig() const;
    const TablePtr& asTable() const;

    // Table member access; reading from a non-table gives nil.
    const Value& operator[](const Value& key) const;
    const Value& operator[](const char* key) const { return (*this)[Value(key)]; }

    // Name of the type as the save text's readers print it ("nil", "number", ...).
    const char* typeName() const;

    // Text form for logs: "nil", "true", numbers with up to 14 significant digits, texts as they are.
    std::string toDisplayString() const;

    Value deepCopy() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, double, std::string, BigInt, TablePtr> m_v;
};

// A table key: a number or a text, kept apart from each other.
class Key {
public:
    Key(int n) : m_v(static_cast<double>(n)) {}
    Key(double n) : m_v(n) {}
    Key(const char* s) : m_v(std::string(s)) {}
    Key(std::string s) : m_v(std::move(s)) {}
    Key(std::string_view s) : m_v(std::string(s)) {}

    bool isNumber() const { return m_v.index() == 0; }
    bool isText() const { return m_v.index() == 1; }
    double number() const { return std::get<double>(m_v); }
    const std::string& text() const { return std::get<std::string>(m_v); }
    Value toValue() const { return isNumber() ? Value(number()) : Value(text()); }

    friend bool operator==(const Key& a, const Key& b) = default;

    struct Hash {
        size_t operator()(const Key& k) const;
    };

private:
    std::variant<double, std::string> m_v;
};

class Table {
public:
    using Entry = std::pair<Key, Value>;

    static TablePtr make() { return std::make_shared<Table>(); }

    // Nil for a missing key.
    const Value& get(const Key& key) const;
    bool has(const Key& key) const { return find(key) != kMissing; }
    // Setting nil removes the key; setting an existing key keeps its place.
    void set(const Key& key, Value value);
    void erase(const Key& key);
    // Appends at key length()+1.
    void push(Value value) { set(Key(static_cast<double>(length() + 1)), std::move(value)); }

    // The sequence length: the largest n such that keys 1..n are all present.
    size_t length() const;
    // True when the keys are exactly 1..n (an empty table is a list).
    bool isList() const { return length() == m_entries.size(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // Entries in insertion order.
    const std::vector<Entry>& entries() const { return m_entries; }

    TablePtr deepCopy() const;

private:
    // Small tables (most records) are searched in place; the index is built
    // only once a table grows past this many entries.
    static constexpr size_t kLinearLimit = 8;
    static constexpr size_t kMissing = static_cast<size_t>(-1);

    size_t find(const Key& key) const;

    std::vector<Entry> m_entries;
    std::unordered_map<Key, size_t, Key::Hash> m_index;  // empty while the table is small
};

// JSON at the edge. Objects become tables with text keys, arrays become lists. A null is no value: its
// key is absent, and an array element keeps its index past a null ([1,null,3] holds keys 1 and 3), so a
// merge of it leaves the value under the null in place. Both directions throw
// std::runtime_error past 200 levels of nesting (a hostile document, or a table that holds itself).
Value fromJson(const nlohmann::json& json);
// Lists become arrays, other tables objects (number keys as their text), BigInts their decimal text.
nlohmann::json toJson(const Value& value);
// Parses JSON text; throws std::runtime_error with a readable message on malformed input.
Value parseJson(std::string_view text);

}  // namespace cm

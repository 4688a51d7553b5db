#pragma once
// Typed fields of persisted records and their conversion to and from `Value`.
// A record lists its fields once (name and member); reading takes each field
// only when the loaded value has the field's type and fits it, so a damaged or
// older file leaves the default in place; writing gives the save-text table.

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/BigInt.h"
#include "core/Value.h"

namespace cm::field {

template <class R>
using Member =
    std::variant<int R::*, long long R::*, double R::*, bool R::*, std::string R::*, BigInt R::*,
                 std::optional<int> R::*, std::optional<long long> R::*, std::optional<double> R::*>;

template <class R>
struct Def {
    const char* name;
    Member<R> member;
};

// A whole number that a double holds exactly and that fits T.
template <class T>
std::optional<T> whole(const Value& v) {
    if (!v.isNumber()) {
        return std::nullopt;
    }
    const double d = v.asNumber();
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (!std::isfinite(d) || std::trunc(d) != d || d < -kExact || d > kExact ||
        d < static_cast<double>(std::numeric_limits<T>::min()) ||
        d > static_cast<double>(std::numeric_limits<T>::max())) {
        return std::nullopt;
    }
    return static_cast<T>(d);
}

bool read(const Value& v, int& out);
bool read(const Value& v, long long& out);
bool read(const Value& v, double& out);
bool read(const Value& v, bool& out);
bool read(const Value& v, std::string& out);
// A decimal or unit text, a number, or a BigInt.
bool read(const Value& v, BigInt& out);
template <class T>
bool read(const Value& v, std::optional<T>& out) {
    T value{};
    if (!read(v, value)) {
        return false;
    }
    out = value;
    return true;
}

Value toValue(int v);
Value toValue(long long v);
// A non-finite number is written as 0.
Value toValue(double v);
Value toValue(bool v);
Value toValue(const std::string& v);
// Gold and diamonds are decimal texts in the file.
Value toValue(const BigInt& v);

// Whether a field list names `key`.
template <class Defs>
bool names(const Defs& defs, const std::string& key) {
    for (const auto& def : defs) {
        if (key == def.name) {
            return true;
        }
    }
    return false;
}

// Loaded entries that the record does not know go to `extra`, to be written back.
template <class IsKnown>
void keepUnknown(const Value& data, Table& extra, IsKnown&& isKnown) {
    if (!data.isTable()) {
        return;
    }
    for (const auto& entry : data.asTable()->entries()) {
        if (!entry.first.isText() || !isKnown(entry.first.text())) {
            extra.set(entry.first, entry.second.deepCopy());
        }
    }
}

inline void writeExtra(Table& table, const Table& extra) {
    for (const auto& [key, value] : extra.entries()) {
        table.set(key, value.deepCopy());
    }
}

// A record that keeps the loaded keys it does not know in `m_unknown` (null when
// there are none) and writes them back.
template <class R>
concept KeepsUnknown = requires(R r) {
    r.m_unknown = TablePtr();
};

template <class R, class Defs>
void readFields(const Value& data, R& record, const Defs& defs) {
    if (!data.isTable()) {
        return;
    }
    const Table& table = *data.asTable();
    for (const Def<R>& def : defs) {
        const Value& v = table.get(Key(def.name));
        std::visit([&](auto member) { read(v, record.*member); }, def.member);
    }
    if constexpr (KeepsUnknown<R>) {
        TablePtr unknown = Table::make();
        keepUnknown(data, *unknown, [&](const std::string& key) { return names(defs, key); });
        record.m_unknown = unknown->empty() ? nullptr : unknown;
    }
}

template <class R, class Defs>
void writeFields(Table& table, const R& record, const Defs& defs) {
    for (const Def<R>& def : defs) {
        std::visit(
            [&](auto member) {
                const auto& value = record.*member;
                if constexpr (requires { value.has_value(); }) {
                    if (value) {
                        table.set(Key(def.name), toValue(*value));
                    }
                } else {
                    table.set(Key(def.name), toValue(value));
                }
            },
            def.member);
    }
    if constexpr (KeepsUnknown<R>) {
        if (record.m_unknown) {
            writeExtra(table, *record.m_unknown);
        }
    }
}

template <class R, class Defs>
Value writeRecord(const R& record, const Defs& defs) {
    TablePtr table = Table::make();
    writeFields(*table, record, defs);
    return Value(table);
}

// Entries keyed by whole numbers; entries under other keys, or whose value does
// not read, are left out. `readEntry(key, value, out)` answers whether it read.
template <class T, class ReadEntry>
std::map<int, T> readMap(const Value& data, ReadEntry&& readEntry) {
    std::map<int, T> out;
    if (!data.isTable()) {
        return out;
    }
    for (const auto& [key, value] : data.asTable()->entries()) {
        if (!key.isNumber()) {
            continue;
        }
        std::optional<int> id = whole<int>(Value(key.number()));
        T entry{};
        if (id && readEntry(*id, value, entry)) {
            out.emplace(*id, std::move(entry));
        }
    }
    return out;
}

// Keys in ascending order, so a map keyed 1..n is written in the list form.
template <class T, class WriteEntry>
Value writeMap(const std::map<int, T>& map, WriteEntry&& writeEntry) {
    TablePtr table = Table::make();
    for (const auto& [id, entry] : map) {
        table->set(Key(id), writeEntry(entry));
    }
    return Value(table);
}

}  // namespace cm::field

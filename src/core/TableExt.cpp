/*
 * Walks nested tables recursively, either to print them or to merge them, and counts the levels so
 * that a table containing itself ends in an exception instead of endless recursion. For a dump,
 * dumpValue and dumpTable call each other, and the level picks the layout. Copying runs through
 * merge, and a clone is a deep merge into an empty table.
 */
#include "core/TableExt.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/Error.h"

namespace cm::tablex {

namespace {

void checkDepth(int depth, const char* what) {
    // Both walks start at level 1, so exactly kMaxDepth levels still pass.
    if (depth > SaveText::kMaxDepth) {
        throw Traced<std::invalid_argument>(std::string(what) + ": tables nested deeper than " +
                                            std::to_string(SaveText::kMaxDepth) + " levels (a cycle?)");
    }
}

bool isDumpList(const Table& t) {
    return !t.empty() && t.isList();
}

std::string dumpTable(const Table& t, int level, const KeyOrder& order);

// `level` is that of the table holding the value; a nested table is printed one level further
// down.
std::string dumpValue(const Value& v, int level, const KeyOrder& order) {
    if (v.isText()) {
        return "\"" + v.asText() + "\"";
    }
    if (v.isTable()) {
        return dumpTable(*v.asTable(), level + 1, order);
    }
    return v.toDisplayString();
}

// Level 1 is the dumped table itself; its entries go on lines of their own,
// and so do those of the tables directly inside it.
std::string dumpTable(const Table& t, int level, const KeyOrder& order) {
    checkDepth(level, "dump");
    std::vector<std::string> entries;
    if (isDumpList(t)) {
        for (size_t i = 1; i <= t.size(); ++i) {
            entries.push_back(dumpValue(t.get(Key(static_cast<double>(i))), level, order));
        }
    } else {
        std::vector<const Table::Entry*> fields;
        for (const auto& entry : t.entries()) {
            fields.push_back(&entry);
        }
        if (order) {
            // Sorts pointers, so the table itself keeps its order. Keys that the order treats as
            // equal stay in insertion order.
            std::stable_sort(fields.begin(), fields.end(), [&](const Table::Entry* a, const Table::Entry* b) {
                return order(a->first, b->first);
            });
        }
        for (const auto* field : fields) {
            const Key& key = field->first;
            // Printed unexpanded, so a link back to an enclosing table under one of these keys
            // does not run into the depth limit.
            const bool opaque = key.isText() && (key.text() == "_parent" || key.text() == "_nodes");
            std::string text =
                key.isNumber() ? "[" + Value(key.number()).toDisplayString() + "]" : key.text();
            text += "=";
            text += opaque ? field->second.toDisplayString() : dumpValue(field->second, level, order);
            entries.push_back(std::move(text));
        }
    }
    // Only levels 1 and 2 break lines. For {a={b={c="x"}}}, a stands on a line indented by 4, b on
    // one indented by 8, and c stays inline within b's braces.
    const std::string indent = level == 1 ? "\n    " : "\n        ";
    const std::string separator = level <= 2 ? "," + indent : ", ";
    std::string out = level <= 2 ? "{" + indent : "{";
    for (size_t i = 0; i < entries.size(); ++i) {
        out += (i == 0 ? "" : separator) + entries[i];
    }
    if (level == 1) {
        out += "\n}\n";
    } else {
        out += level == 2 ? "\n    }" : "}";
    }
    return out;
}

void merge(Table& target, const Table& source, bool isDeep, int depth) {
    checkDepth(depth, "copy");
    // A snapshot, so a source that shares tables with the target cannot shift under us.
    const std::vector<Table::Entry> fields = source.entries();
    for (const auto& [key, value] : fields) {
        // In a shallow merge even a table value is set as it is, replacing the target's table
        // under that key rather than joining it.
        if (!isDeep || !value.isTable()) {
            target.set(key, value);
            continue;
        }
        // A plain value where a table merges in is replaced by the merged table.
        TablePtr into = target.get(key).isTable() ? target.get(key).asTable() : nullptr;
        // A fresh table is made instead of taking over the source's, so later changes in the
        // target do not reach the source. Target {a=1} merged with {a={x=2}} gets its own table
        // holding x=2.
        if (!into) {
            into = Table::make();
            target.set(key, Value(into));
        }
        merge(*into, *value.asTable(), isDeep, depth + 1);
    }
}

}  // namespace

std::string dump(const Value& value, const KeyOrder& order) {
    return value.isTable() ? dumpTable(*value.asTable(), 1, order) : dumpValue(value, 0, order);
}

TablePtr copy(const TablePtr& target, const TablePtr& source, bool isDeep) {
    if (source && target) {
        // If the depth check throws midway, the fields merged so far stay in the target.
        merge(*target, *source, isDeep, 1);
    }
    return target;
}

TablePtr clone(const TablePtr& table) {
    // A table that the source holds under two keys becomes two separate tables in the clone.
    return copy(Table::make(), table);
}

bool isInList(const Table& list, const Value& value) {
    const size_t n = list.length();
    for (size_t i = 1; i <= n; ++i) {
        if (list.get(Key(static_cast<double>(i))) == value) {
            return true;
        }
    }
    return false;
}

}  // namespace cm::tablex

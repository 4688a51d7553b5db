/*
 * Resolves inheritance by copying fields down from base to record, so a later read needs only the
 * record itself. The first get or getTemplates runs init, which passes the records to inherit;
 * that recurses so a base without an `id` is resolved before its fields are copied. Trait tables
 * take the same path without the hook. Progress is kept in two marks: the `id` field set on a
 * visited record, and m_resolved for those that reached the hook.
 */
#include "core/Template.h"

#include "core/Error.h"
#include "core/Log.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include <fmt/core.h>

namespace cm {

namespace {

std::string idText(const Key& id) {
    return id.toValue().toDisplayString();
}

// A `baseID` that can be a key; anything else names no record.
std::optional<Key> keyOf(const Value& v) {
    if (v.isNumber()) {
        return Key(v.asNumber());
    }
    if (v.isText()) {
        return Key(v.asText());
    }
    return std::nullopt;
}

}  // namespace

void Template::init() {
    // Set before the walk, so a hook that calls get does not start init again; it may then see a
    // record that is not resolved yet.
    m_isInit = true;
    // A copy of the entries: a hook may add records while we walk them.
    const std::vector<Table::Entry> entries = m_templates->entries();
    for (const auto& [id, record] : entries) {
        if (!record.isTable()) {
            throw Traced<std::logic_error>(
                fmt::format("templateID:{} in {} is not a record", idText(id), m_moduleName));
        }
        // Skips records already resolved as the base of an earlier one or through
        // getOrCreateTemplate, so their hook does not run twice.
        if (!m_resolved.contains(record.asTable())) {
            initInherit(id, record.asTable());
        }
    }
}

void Template::initTemplate(const TablePtr&) {}

void Template::initInherit(const Key& id, const TablePtr& record) {
    inherit(*m_templates, id, record, "找不到templateID:", true);
}

void Template::initTraitsInherit(Table& traits, const Key& id, const TablePtr& trait) {
    inherit(traits, id, trait, "找不到TraitID:", false);
}

void Template::inherit(Table& table, const Key& id, const TablePtr& record, std::string_view missingText,
                       bool withHook) {
    // Set before the base is followed. Two records naming each other as base therefore end the
    // recursion, and the base's own id is never inherited.
    record->set("id", id.toValue());
    if (id == Key(0)) {
        return;  // the root inherits nothing
    }
    const Value& baseId = record->get("baseID");
    const Value baseValue = baseId.isNil() ? Value(0) : baseId;
    const std::optional<Key> baseKey = keyOf(baseValue);
    const Value& base = baseKey ? table.get(*baseKey) : Value();
    if (base.isTable()) {
        if (*baseKey == id) {
            throw Traced<std::logic_error>(
                fmt::format("baseID 不能是自己, id:{}, {}!!!", idText(id), m_moduleName));
        }
        const TablePtr baseRecord = base.asTable();
        // Resolves the chain from the top: if 3 is met first and its base is 2, whose base is 1,
        // then 1 is filled before 2, and 2 before 3.
        if (!baseRecord->has("id")) {
            inherit(table, *baseKey, baseRecord, missingText, withHook);
        }
        // Inheritance works on whole fields. A nested table the record sets itself is not merged
        // with the base's, and an inherited one is shared with the base.
        for (const auto& [field, value] : baseRecord->entries()) {
            if (!record->has(field)) {
                record->set(field, value);
            }
        }
    } else if (baseValue != Value(0)) {
        log(fmt::format("{}\t{}", missingText, baseValue.toDisplayString()));
    }
    if (withHook) {
        m_resolved.insert(record);
        initTemplate(record);
    }
}

TablePtr Template::get(const Key& id) {
    if (!m_isInit) {
        init();
    }
    return getTemplate(id);
}

TablePtr Template::getTemplate(const Key& id) const {
    const Value& record = m_templates->get(id);
    if (!record.isTable()) {
        throw Traced<std::out_of_range>(
            fmt::format("no templateID:{} in {} Template!!!", idText(id), m_moduleName));
    }
    return record.asTable();
}

TablePtr Template::getOrCreateTemplate(const Key& id) {
    const Value& found = m_templates->get(id);
    if (found.isTable()) {
        return found.asTable();
    }
    TablePtr record = Table::make();
    // Stored before it is resolved, so the hook can already find the record by its id.
    m_templates->set(id, Value(record));
    initInherit(id, record);
    return record;
}

const TablePtr& Template::getTemplates() {
    if (!m_isInit) {
        init();
    }
    return m_templates;
}

std::string Template::classPath(std::string_view name) const {
    return type.empty() ? std::string(name) : fmt::format("{}.{}", type, name);
}

void Template::log(const std::string& line) const {
    print(line);
}

}  // namespace cm

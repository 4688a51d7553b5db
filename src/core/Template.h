#pragma once
// Base of a template table: records by id, where each record may name a base
// record (`baseID`, default the root record 0) and inherits every field it does
// not set itself. A subclass fills m_templates; the inheritance is resolved once,
// on first use. Records are dynamic tables, shared with every reader.

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/Value.h"

namespace cm {

class Template {
public:
    virtual ~Template() = default;

    // Marks the table initialised and resolves every record not yet resolved.
    void init();
    // Hook run after a record's inheritance is resolved; never for the root.
    virtual void initTemplate(const TablePtr& record);
    // Resolves one record: sets its `id` and copies what its base has and it lacks.
    void initInherit(const Key& id, const TablePtr& record);

    // Runs init on first use. A missing id throws std::out_of_range.
    TablePtr get(const Key& id);
    // Without running init. A missing id throws std::out_of_range.
    TablePtr getTemplate(const Key& id) const;
    // A new id gets an empty record, resolved against the root.
    TablePtr getOrCreateTemplate(const Key& id);
    // Runs init on first use.
    const TablePtr& getTemplates();

    // The module name of a class: "<type>.<name>", or the name when `type` is empty.
    std::string classPath(std::string_view name) const;
    // Classes come from the registry that `load` looks up by module name.
    template <class Loader>
    decltype(auto) getClass(std::string_view name, Loader&& load) const {
        return std::forward<Loader>(load)(classPath(name));
    }

    // The same inheritance inside another table of records, without the hook.
    void initTraitsInherit(Table& traits, const Key& id, const TablePtr& trait);

    bool isInit() const { return m_isInit; }

protected:
    // moduleName names the subclass in error messages.
    explicit Template(std::string moduleName) : m_moduleName(std::move(moduleName)) {}

    // A log line of the missing-base notice; by default the plain log output.
    virtual void log(const std::string& line) const;

    // Supplied by the subclass: id -> record (a table of fields).
    TablePtr m_templates = Table::make();
    // Optional folder of the classes that getClass names.
    std::string type;
    bool m_isInit = false;

private:
    void inherit(Table& table, const Key& id, const TablePtr& record, std::string_view missingText,
                 bool withHook);

    std::string m_moduleName;
    // Records whose hook has run, so that init resolves each once.
    std::unordered_set<TablePtr> m_resolved;
};

}  // namespace cm

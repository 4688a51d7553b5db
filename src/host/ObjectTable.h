#pragma once
// The host's table of native objects. Every object the host keeps for the
// engine layer (scene-graph nodes, listeners, actions, the application) lives
// here and is named by a Handle: slot index plus the slot's generation. A
// freed slot's generation moves on, so an old handle is detected as stale and
// never silently names a newer object.
//
// Each object has a native type (an id and the name it was entered under), a
// retain count starting at 1, and a mark telling whether the engine layer
// holds a wrapper for it (initScriptID). Destroying a marked object calls the
// installed garbage notice with its handle. Destruction asked for while a
// callback runs (inside a CallbackScope) waits for flushDeferred(), which the
// frame loop calls at the end of the frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/Handle.h"

namespace cm::host {

// Base of every object the table keeps.
class HostObject {
public:
    virtual ~HostObject() = default;
};

using TypeId = uint32_t;

class ObjectTable {
public:
    using GarbageNotice = std::function<void(Handle)>;

    ObjectTable();
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    // The process's one table, used by the host and the engine layer.
    static ObjectTable& shared();

    // Native types: the id entered for a type name, made on first use (ids from 1).
    TypeId typeIdFor(std::string_view typeName);
    // The name a type id was entered under; empty for an unknown id.
    const std::string& typeNameOf(TypeId id) const;

    // Takes ownership; the object starts with a retain count of 1.
    Handle add(std::unique_ptr<HostObject> object, std::string_view typeName);
    template <class T, class... Args>
    Handle make(std::string_view typeName, Args&&... args) {
        return add(std::make_unique<T>(std::forward<Args>(args)...), typeName);
    }

    // True while the handle names a live object (also while its destruction is deferred).
    bool contains(Handle h) const;
    // The object, or nullptr for a stale or null handle.
    HostObject* find(Handle h) const;
    template <class T>
    T* get(Handle h) const {
        return dynamic_cast<T*>(find(h));
    }
    // The object; throws std::logic_error naming the handle when it is stale or null.
    HostObject& require(Handle h) const;

    // Native type of a live handle; 0 and "" for a stale one.
    TypeId typeId(Handle h) const;
    const std::string& typeName(Handle h) const;

    // The engine layer now holds a wrapper for the handle: its destruction sends the garbage notice.
    void initScriptID(Handle h);
    bool hasScriptID(Handle h) const;
    // Called with the handle of every destroyed object that was marked; replaces an earlier one.
    void setGarbageNotice(GarbageNotice notice);

    void retain(Handle h);
    // Drops one reference; the last one destroys the object.
    void release(Handle h);
    int retainCount(Handle h) const;

    // Destroys at once, or at flushDeferred() when asked during a callback. Stale handles are ignored.
    void destroy(Handle h);
    bool isDestroyPending(Handle h) const;

    // Marks a host callback running for its lifetime; nesting is allowed.
    class CallbackScope {
    public:
        explicit CallbackScope(ObjectTable& table) : m_table(table) { ++m_table.m_callbackDepth; }
        ~CallbackScope() { --m_table.m_callbackDepth; }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        ObjectTable& m_table;
    };
    bool inCallback() const { return m_callbackDepth > 0; }

    // Destroys what was deferred, in the order it was asked for.
    void flushDeferred();

    // Number of live objects.
    size_t size() const { return m_live; }
    // Destroys every object (sending notices) and forgets the garbage notice; types stay entered.
    void clear();

private:
    struct Slot {
        std::unique_ptr<HostObject> object;
        uint32_t generation = 1;
        TypeId type = 0;
        int retains = 0;
        bool scriptID = false;
        bool pending = false;
    };

    const Slot* slotOf(Handle h) const;
    Slot* slotOf(Handle h) { return const_cast<Slot*>(static_cast<const ObjectTable*>(this)->slotOf(h)); }
    void destroyNow(Handle h);

    std::vector<Slot> m_slots;  // slot 0 is never used: index 0 belongs to the null handle
    std::vector<uint32_t> m_free;
    std::vector<Handle> m_deferred;
    std::vector<std::string> m_typeNames;  // index = type id; 0 is no type
    std::unordered_map<std::string, TypeId> m_typeIds;
    GarbageNotice m_notice;
    size_t m_live = 0;
    int m_callbackDepth = 0;
};

}  // namespace cm::host

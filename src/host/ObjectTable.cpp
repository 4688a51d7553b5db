/*
 * Owns host objects in reusable slots and hands out handles of index and generation, which go
 * stale once the object is destroyed. Lookups by handle pass through slotOf, so a stale handle
 * finds nothing. The last release and an explicit destroy both end in destroyNow, at once or,
 * inside a callback, through m_deferred and flushDeferred. Objects marked by initScriptID also
 * raise the garbage notice.
 */
#include "host/ObjectTable.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace cm::host {

namespace {
const std::string kNoName;
}

// Entry 0 of both lists is a placeholder: index 0 is never a live handle, and type id 0 stands for
// no type and has an empty name.
ObjectTable::ObjectTable() : m_slots(1), m_typeNames(1) {}

ObjectTable::~ObjectTable() {
    // Objects may reach the table from their destructors; forget the notice so nothing calls out.
    m_notice = nullptr;
    clear();
}

ObjectTable& ObjectTable::shared() {
    static ObjectTable table;
    return table;
}

TypeId ObjectTable::typeIdFor(std::string_view typeName) {
    std::string name(typeName);
    if (auto it = m_typeIds.find(name); it != m_typeIds.end()) {
        return it->second;
    }
    auto id = static_cast<TypeId>(m_typeNames.size());
    m_typeNames.push_back(name);
    m_typeIds.emplace(std::move(name), id);
    return id;
}

const std::string& ObjectTable::typeNameOf(TypeId id) const {
    return id < m_typeNames.size() ? m_typeNames[id] : kNoName;
}

Handle ObjectTable::add(std::unique_ptr<HostObject> object, std::string_view typeName) {
    if (!object) {
        throw std::invalid_argument("ObjectTable::add: no object");
    }
    TypeId type = typeIdFor(typeName);
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.object = std::move(object);
    slot.type = type;
    // The count starts at one, so a single release with no retain in between destroys the object.
    slot.retains = 1;
    slot.scriptID = false;
    slot.pending = false;
    ++m_live;
    return Handle{index, slot.generation};
}

const ObjectTable::Slot* ObjectTable::slotOf(Handle h) const {
    if (h.index == 0 || h.index >= m_slots.size()) {
        return nullptr;
    }
    const Slot& slot = m_slots[h.index];
    // The generation tells a reused slot from its former user: after 3:5 is destroyed the slot
    // moves on to 6, and 3:5 no longer matches.
    if (slot.generation != h.generation || !slot.object) {
        return nullptr;
    }
    return &slot;
}

bool ObjectTable::contains(Handle h) const {
    return slotOf(h) != nullptr;
}

HostObject* ObjectTable::find(Handle h) const {
    const Slot* slot = slotOf(h);
    return slot ? slot->object.get() : nullptr;
}

HostObject& ObjectTable::require(Handle h) const {
    HostObject* object = find(h);
    if (!object) {
        throw std::logic_error(fmt::format("no live host object for handle {}:{}", h.index, h.generation));
    }
    return *object;
}

TypeId ObjectTable::typeId(Handle h) const {
    const Slot* slot = slotOf(h);
    return slot ? slot->type : 0;
}

const std::string& ObjectTable::typeName(Handle h) const {
    return typeNameOf(typeId(h));
}

void ObjectTable::initScriptID(Handle h) {
    if (Slot* slot = slotOf(h)) {
        slot->scriptID = true;
    }
}

bool ObjectTable::hasScriptID(Handle h) const {
    const Slot* slot = slotOf(h);
    return slot && slot->scriptID;
}

void ObjectTable::setGarbageNotice(GarbageNotice notice) {
    m_notice = std::move(notice);
}

void ObjectTable::retain(Handle h) {
    if (Slot* slot = slotOf(h)) {
        ++slot->retains;
    }
}

void ObjectTable::release(Handle h) {
    Slot* slot = slotOf(h);
    if (!slot || slot->retains <= 0) {
        return;
    }
    if (--slot->retains == 0) {
        destroy(h);
    }
}

int ObjectTable::retainCount(Handle h) const {
    const Slot* slot = slotOf(h);
    return slot ? slot->retains : 0;
}

// Ignores the retain count, so other holders are left with a stale handle. While deferred, the
// object can still be found, and a retain does not call the destruction off.
void ObjectTable::destroy(Handle h) {
    Slot* slot = slotOf(h);
    if (!slot || slot->pending) {
        return;
    }
    if (inCallback()) {
        slot->pending = true;
        m_deferred.push_back(h);
        return;
    }
    destroyNow(h);
}

bool ObjectTable::isDestroyPending(Handle h) const {
    const Slot* slot = slotOf(h);
    return slot && slot->pending;
}

void ObjectTable::destroyNow(Handle h) {
    Slot& slot = m_slots[h.index];
    // Retire the slot before the destructor runs: it may destroy other objects, which can grow
    // m_slots, and the handle must read as stale from here on.
    std::unique_ptr<HostObject> object = std::move(slot.object);
    bool notify = slot.scriptID;
    slot.scriptID = false;
    slot.pending = false;
    slot.retains = 0;
    slot.type = 0;
    if (slot.generation == std::numeric_limits<uint32_t>::max()) {
        // Every generation of this slot was handed out: never use it again.
    } else {
        ++slot.generation;
        m_free.push_back(h.index);
    }
    --m_live;
    // The slot reference must not be used past this point, as the destructor may have moved
    // m_slots. The notice comes last and gets the old handle, which no longer resolves.
    object.reset();
    if (notify && m_notice) {
        m_notice(h);
    }
}

void ObjectTable::flushDeferred() {
    // Destructors and notices may defer more; take them too, in order.
    for (size_t i = 0; i < m_deferred.size(); ++i) {
        // Copied by value and reached by index, because destroyNow may append to m_deferred and
        // move its storage. An entry whose object is already gone fails the slot check.
        Handle h = m_deferred[i];
        if (Slot* slot = slotOf(h); slot && slot->pending) {
            destroyNow(h);
        }
    }
    m_deferred.clear();
}

void ObjectTable::clear() {
    m_deferred.clear();
    // The size is read anew on each pass, and slots emptied by an earlier object's destructor are
    // skipped.
    for (uint32_t i = 1; i < m_slots.size(); ++i) {
        if (m_slots[i].object) {
            destroyNow(Handle{i, m_slots[i].generation});
        }
    }
    m_notice = nullptr;
}

}  // namespace cm::host

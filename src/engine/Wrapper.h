#pragma once
// The system's own object for an engine object. It holds the object's native
// handle (slot 0 of the wrapper); the handle turns to 0 when the wrapper dies
// (the host destroyed the object, or the node left its parent), and a dead
// wrapper is never passed to the host again. Holders keep a Ref and test alive().

#include <memory>
#include <vector>

#include "core/UpdateList.h"
#include "host/Handle.h"

namespace cm {

template <class T>
using Ref = std::shared_ptr<T>;

class NodeClass;

class Wrapper : public virtual Identity {
public:
    Wrapper() = default;
    explicit Wrapper(host::Handle handle) : m_handle(handle) {}
    ~Wrapper() override = default;

    host::Handle handle() const { return m_handle; }
    void setHandle(host::Handle handle) { m_handle = handle; }
    bool alive() const { return !m_handle.isNull(); }

    // The node class it was made for; null for a wrapper without one (a touch record).
    const NodeClass* nodeClass() const { return m_nodeClass; }
    void setNodeClass(const NodeClass* nodeClass) { m_nodeClass = nodeClass; }

    // The update list the node is in; null when none, and once that list is gone.
    UpdateList* schedule() const { return m_scheduleLife.expired() ? nullptr : m_schedule; }
    void setSchedule(UpdateList* list) {
        m_schedule = list;
        m_scheduleLife = list ? list->lifeToken() : std::weak_ptr<const void>{};
    }
    // Engine actions the node retains and steps itself; each holds one host reference.
    std::vector<host::Handle> _actions;

private:
    host::Handle m_handle;
    const NodeClass* m_nodeClass = nullptr;
    UpdateList* m_schedule = nullptr;
    std::weak_ptr<const void> m_scheduleLife;
};

}  // namespace cm

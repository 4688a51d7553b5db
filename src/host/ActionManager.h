#pragma once
// Runs host actions on scene-graph nodes. Each running action holds one
// reference on its action (not on its node): an action whose node is gone is
// dropped, one whose node is out of the running scene or paused waits. The
// frame loop calls update(delta) once a frame; it runs inside the table's
// callback scope, so nodes that actions free live until the end of the frame.
//
// Nodes that step their own actions use startUnstepped and stepAction instead,
// holding their own reference (retain and release on the table).

#include <cstddef>
#include <vector>

#include "host/Handle.h"
#include "host/ObjectTable.h"

namespace cm::host {

class ActionManager {
public:
    explicit ActionManager(ObjectTable& table = ObjectTable::shared()) : m_table(table) {}
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // The manager of the shared object table, stepped by the host's frame.
    static ActionManager& shared();

    // Starts the action on the node; false (logged) for a handle that names no action or no node, or
    // an action running already. It is first stepped by the next update.
    bool addAction(Handle action, Handle target);
    // Stops it; nothing when it is not running.
    void removeAction(Handle action);
    void removeAllActionsFromTarget(Handle target);
    // Actions running on the node.
    size_t numberOfRunningActionsInTarget(Handle target) const;
    size_t size() const;
    // Stops every action (between tests, and when the host stops).
    void clear();

    // Steps every action that was running when the update began, on running and unpaused nodes.
    void update(float delta);

    // Starts the action on the node without the manager stepping it; false (logged) when a handle is
    // not live.
    static bool startUnstepped(ObjectTable& table, Handle action, Handle target);
    // Steps an action started that way; true when it has ended (then it has left its node). A handle
    // that names no action counts as ended.
    static bool stepAction(ObjectTable& table, Handle action, float delta);

private:
    struct Entry {
        Handle action;
        Handle target;
        bool removed = false;
    };
    void drop(size_t index);
    void compact();

    ObjectTable& m_table;
    std::vector<Entry> m_entries;
    int m_updating = 0;
};

}  // namespace cm::host

/*
 * Keeps the list of actions running on nodes and advances them by the time of each update. An
 * entry pairs an action handle with a node handle and holds one reference on the action from
 * addAction until drop. Removal has two stages: drop marks the entry and releases it, and compact
 * erases marked entries once no pass over the list is running. The m_updating depth counter links
 * the two, so indexes stay valid while callbacks add or remove actions. startUnstepped and
 * stepAction run an action outside the list, with the caller supplying the time.
 */
#include "host/ActionManager.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "core/Log.h"
#include "host/Action.h"
#include "host/Node.h"

namespace cm::host {

ActionManager::~ActionManager() {
    clear();
}

ActionManager& ActionManager::shared() {
    static ActionManager manager(ObjectTable::shared());
    return manager;
}

bool ActionManager::addAction(Handle action, Handle target) {
    auto* a = m_table.get<Action>(action);
    if (!a) {
        logError(fmt::format("runAction: handle {}:{} names no action", action.index, action.generation));
        return false;
    }
    if (!m_table.get<Node>(target)) {
        logError(fmt::format("runAction: handle {}:{} names no node", target.index, target.generation));
        return false;
    }
    // An action has one progress and one target, so a second live entry would restart it and step
    // it twice per update. An entry already marked removed does not block a new start.
    for (const Entry& e : m_entries) {
        if (e.action == action && !e.removed) {
            logError(
                fmt::format("runAction: action {}:{} is running already", action.index, action.generation));
            return false;
        }
    }
    m_table.retain(action);
    a->startWithTarget(target);
    m_entries.push_back({action, target});
    return true;
}

void ActionManager::drop(size_t index) {
    Entry& e = m_entries[index];
    e.removed = true;
    m_table.release(e.action);
    if (m_updating == 0) {
        compact();
    }
}

void ActionManager::compact() {
    std::erase_if(m_entries, [](const Entry& e) { return e.removed; });
}

void ActionManager::removeAction(Handle action) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].action == action && !m_entries[i].removed) {
            if (auto* a = m_table.get<Action>(action)) {
                a->stop();
            }
            // Outside a pass this erases the entry and shifts the later ones, so the loop must not
            // go on; addAction allows just one live entry per action.
            drop(i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Handle target) {
    // Holds off compaction inside drop. Otherwise, with matches at 0 and 1, dropping 0 would move
    // the second to 0 while i went on to 1, skipping it.
    ++m_updating;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].target == target && !m_entries[i].removed) {
            if (auto* a = m_table.get<Action>(m_entries[i].action)) {
                a->stop();
            }
            drop(i);
        }
    }
    if (--m_updating == 0) {
        compact();
    }
}

size_t ActionManager::numberOfRunningActionsInTarget(Handle target) const {
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return !e.removed && e.target == target && m_table.contains(e.action);
    }));
}

size_t ActionManager::size() const {
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return !e.removed && m_table.contains(e.action);
    }));
}

// Unlike the removals, this releases the actions without calling stop() on them.
void ActionManager::clear() {
    ++m_updating;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].removed) {
            drop(i);
        }
    }
    if (--m_updating == 0) {
        compact();
    }
}

void ActionManager::update(float delta) {
    ObjectTable::CallbackScope scope(m_table);
    ++m_updating;
    // Actions added by a callback land beyond this count and get their first step in the next
    // update.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because a callback that adds an action can reallocate the vector.
        const Entry e = m_entries[i];
        if (e.removed) {
            continue;
        }
        auto* action = m_table.get<Action>(e.action);
        if (!action) {
            drop(i);
            continue;
        }
        const Node* node = m_table.get<Node>(e.target);
        if (!node) {
            action->stop();
            drop(i);
            continue;
        }
        // The entry stays and this delta is not saved up, so the action resumes where it was.
        if (!node->isRunning() || node->isPaused()) {
            continue;
        }
        // Held through its step, in which a callback may stop it.
        m_table.retain(e.action);
        try {
            action->step(delta);
        } catch (const std::exception& ex) {
            logError(fmt::format("action on node {}: {}", e.target.value(), ex.what()));
            action->stop();
            // Reads the list again, not the copy, since the callback may have removed the action
            // before throwing; a second drop would release it twice.
            if (!m_entries[i].removed) {
                drop(i);
            }
        }
        if (!m_entries[i].removed && action->isDone()) {
            action->stop();
            drop(i);
        }
        m_table.release(e.action);
    }
    if (--m_updating == 0) {
        compact();
    }
}

bool ActionManager::startUnstepped(ObjectTable& table, Handle action, Handle target) {
    auto* a = table.get<Action>(action);
    if (!a || !table.get<Node>(target)) {
        logError(fmt::format("start of action {}:{} on {}:{}: not a live action and node", action.index,
                             action.generation, target.index, target.generation));
        return false;
    }
    a->startWithTarget(target);
    return true;
}

bool ActionManager::stepAction(ObjectTable& table, Handle action, float delta) {
    auto* a = table.get<Action>(action);
    if (!a) {
        // A dead handle counts as done, so a caller stepping until true comes to an end.
        return true;
    }
    ObjectTable::CallbackScope scope(table);
    table.retain(action);
    // Stays true when step throws, so a failed action is stopped and reported as done.
    bool done = true;
    try {
        a->step(delta);
        done = a->isDone();
    } catch (const std::exception& ex) {
        logError(fmt::format("action {}: {}", action.value(), ex.what()));
    }
    if (done) {
        a->stop();
    }
    table.release(action);
    return done;
}

}  // namespace cm::host

/*
 * Runs actions on nodes, handing them to the host's action manager or, for a node in self-stepped
 * mode, stepping them from an object that also drives the shake. These step objects sit in a table
 * keyed by node id, made at a node's first shake or switch to self-stepping and swept out once the
 * node is gone. A step object follows its node into an update list, so the node must be scheduled
 * before followNode runs. In self-stepped mode runAction retains what it starts in the node's
 * _actions, and finishing or stopping an action releases it. Canned animations go through
 * runAction too, so they obey the node's current mode.
 */
#include "engine/NodeAnimation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "core/MathExt.h"
#include "engine/Node.h"
#include "host/ActionManager.h"
#include "host/ObjectTable.h"

namespace cm {

namespace {

host::ObjectTable& objects() {
    return host::ObjectTable::shared();
}

host::ActionManager& manager() {
    return host::ActionManager::shared();
}

// One function shared by the shakes of all nodes. It is empty, and so tests false in drawBetween,
// until setShakeRandom installs one.
std::function<double(double, double)>& shakeRandom() {
    static std::function<double(double, double)> random;
    return random;
}

// The seeded random source, so that a run replays from its seed.
double drawBetween(double low, double high) {
    if (shakeRandom()) {
        return shakeRandom()(low, high);
    }
    return mathx::randomFloat(low, high);
}

// While a step runs, no entry is swept: a callback must not free the step it runs in.
int& stepsRunning() {
    static int running = 0;
    return running;
}

// Holds off sweeps for the scope it lives in and lets go on each way out, early returns included.
// It counts rather than sets a flag, so an inner step that ends does not open the table to a sweep
// while an outer one still runs.
struct SweepGuard {
    SweepGuard() { ++stepsRunning(); }
    ~SweepGuard() { --stepsRunning(); }
    SweepGuard(const SweepGuard&) = delete;
    SweepGuard& operator=(const SweepGuard&) = delete;
};

struct ShakeEntry {
    double x;
    double y;
    double elapsed;
    double duration;
};

// What a node's shake and self-stepped mode add to its update: one step in the update list the node
// is in, after the node's own update there.
class NodeSteps : public Updatable {
public:
    explicit NodeSteps(Node& node) : m_node(&node), m_nodeLife(node.lifeToken()) {}
    ~NodeSteps() override { leaveList(); }
    NodeSteps(const NodeSteps&) = delete;
    NodeSteps& operator=(const NodeSteps&) = delete;

    bool nodeGone() const { return m_nodeLife.expired(); }

    void update(float delta) override {
        // The life token is tested first because m_node is a plain pointer that dangles once the
        // node is gone. A node that has since moved to another list, or to none, is skipped until
        // followNode catches up.
        if (nodeGone() || m_node->scheduledList() != m_list) {
            return;
        }
        const SweepGuard guard;
        if (m_shaking) {
            shakeStep(delta);
        }
        // Tested again because the shake step calls out to the installed random function and to
        // setPosition before this point.
        if (selfStepped && !nodeGone()) {
            stepActions(delta);
        }
    }

    // Into the list the node is in now, out of the one before.
    void followNode() {
        // Reads the list the node is scheduled in at this moment, so callers schedule or
        // unschedule the node first. Joining after the node has joined is also what puts this step
        // behind the node's own update. An unchanged list returns early, which keeps the step from
        // being added twice.
        UpdateList* now = m_node->scheduledList();
        if (now == m_list) {
            return;
        }
        leaveList();
        m_list = now;
        if (now) {
            m_listLife = now->lifeToken();
            now->add(*this);
        }
    }

    void addShake(double x, double y, double duration) {
        // Only the first shake takes the rest position. Taking it again during a shake would
        // record a displaced position as the centre.
        if (!m_shaking) {
            m_shaking = true;
            const XY rest = m_node->getPosition();
            m_initX = rest.x;
            m_initY = rest.y;
        }
        ++m_shakeCount;
        ++m_shakeKey;
        m_shakeList[m_shakeKey] = {x, y, 0, duration};
    }
    bool isShaking() const { return m_shaking; }

    bool selfStepped = false;

private:
    void leaveList() {
        // The list may be destroyed before this object, so its token decides whether the pointer
        // may still be used.
        if (m_list && !m_listLife.expired()) {
            m_list->remove(*this);
        }
        m_list = nullptr;
        m_listLife.reset();
    }

    void shakeStep(float delta) {
        if (m_shakeCount <= 0 || m_shakeList.empty()) {
            return;
        }
        double maxX = -1;
        double maxY = -1;
        for (auto it = m_shakeList.begin(); it != m_shakeList.end();) {
            ShakeEntry& e = it->second;
            e.elapsed += delta;
            // Expired entries go before the fade is worked out, so a duration of zero never
            // reaches the division below.
            if (e.elapsed >= e.duration) {
                it = m_shakeList.erase(it);
                --m_shakeCount;
                continue;
            }
            // The strongest faded amplitude wins on each axis; amplitudes are not added up. With x
            // = 10 and a duration of 1, at elapsed 0.25 the fade is 0.75 and the amplitude 7.5; a
            // second shake that has faded to 2 changes nothing, and the offset is drawn from -7.5
            // to 7.5.
            const double fade = std::clamp((e.duration - e.elapsed) / e.duration, 0.0, 1.0);
            maxX = std::max(maxX, e.x * fade);
            maxY = std::max(maxY, e.y * fade);
            ++it;
        }
        if (maxX > 0 && maxY > 0) {
            // Offsets are taken from the stored rest position, not from the current one, so
            // successive draws do not add up to a drift.
            m_node->setPosition(m_initX + drawBetween(-maxX, maxX), m_initY + drawBetween(-maxY, maxY));
        }
    }

    // One walk over the actions held when it starts: a finished one is released and the next moves
    // up into its place; one started during the walk waits for the next update.
    void stepActions(float delta) {
        std::vector<host::Handle>& actions = m_node->_actions;
        const size_t places = actions.size();
        size_t i = 0;
        // The number of rounds is fixed at the start while i moves only past unfinished actions.
        // With A, B and C held and A finishing, B slides to index 0 and is stepped in round two, C
        // in round three; an action appended meanwhile gets no round.
        for (size_t walked = 0; walked < places; ++walked) {
            if (nodeGone() || i >= actions.size()) {
                return;  // the node left the scene or was destroyed: its actions went with it
            }
            const host::Handle h = actions[i];
            const bool done = host::ActionManager::stepAction(objects(), h, delta);
            // A step can run a callback that destroys the node, and the actions reference dies
            // with it, so this comes before the vector is touched again.
            if (nodeGone()) {
                return;
            }
            // The handle is compared because a callback may have stopped this action already.
            // dropRetained has then removed and released it, and a second release here would drop
            // a reference the node no longer holds.
            if (done && i < actions.size() && actions[i] == h) {
                actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
                objects().release(h);
            } else {
                ++i;
            }
        }
    }

    // Valid only while m_nodeLife has not expired; check nodeGone() before using it.
    Node* m_node;
    std::weak_ptr<const void> m_nodeLife;
    UpdateList* m_list = nullptr;
    std::weak_ptr<const void> m_listLife;

    bool m_shaking = false;
    std::map<int, ShakeEntry> m_shakeList;
    int m_shakeKey = 0;
    int m_shakeCount = 0;
    double m_initX = 0;
    double m_initY = 0;
};

// By node identity (never reused), so an entry of a gone node is never found again; such entries
// are swept once the table has doubled since the last sweep, which keeps lookups free of sweeps.
std::map<uint64_t, std::unique_ptr<NodeSteps>>& allSteps() {
    static std::map<uint64_t, std::unique_ptr<NodeSteps>> steps;
    return steps;
}

void sweepGoneSteps() {
    static size_t sizeAfterSweep = 0;
    auto& steps = allSteps();
    // The 64 keeps small tables from being swept over and over. The first sweep comes at 64
    // entries; if 100 survive a sweep, the next waits for 264.
    if (stepsRunning() != 0 || steps.size() < 2 * sizeAfterSweep + 64) {
        return;
    }
    std::erase_if(steps, [](const auto& entry) { return entry.second->nodeGone(); });
    sizeAfterSweep = steps.size();
}

// Returns null for a node that has never shaken or been self-stepped and adds no entry, so
// runAction can ask about ordinary nodes without filling the table.
NodeSteps* findSteps(const Node& node) {
    auto& steps = allSteps();
    auto it = steps.find(node.objectId());
    return it == steps.end() ? nullptr : it->second.get();
}

NodeSteps& stepsOf(Node& node) {
    if (NodeSteps* found = findSteps(node)) {
        return *found;
    }
    // Sweeping comes before the insertion, so no reference to the new entry is held across it.
    // Entries are held by pointer because update lists refer to the step objects by address.
    sweepGoneSteps();
    auto& entry = allSteps()[node.objectId()];
    entry = std::make_unique<NodeSteps>(node);
    return *entry;
}

// Releases the retained actions that match (all of them for a null handle).
void dropRetained(Node& node, host::Handle only) {
    std::vector<host::Handle> kept;
    std::vector<host::Handle> dropped;
    for (host::Handle h : node._actions) {
        (only.isNull() || h == only ? dropped : kept).push_back(h);
    }
    // The node's list is rewritten before the first release, so code that a release sets off no
    // longer finds the dropped handles in it.
    node._actions = std::move(kept);
    for (host::Handle h : dropped) {
        objects().release(h);
    }
}

// ---- Canned animations

void startCanned(Node& node, std::string_view id, double p, double q, bool hasP, bool hasQ) {
    // Tells a missing number from a given zero: with no p, pOr(1) yields 1, but a p of 0 stays 0.
    const auto pOr = [&](double fallback) { return hasP ? p : fallback; };
    const auto qOr = [&](double fallback) { return hasQ ? q : fallback; };
    const auto start = [&](double opacity, double scale) {
        node.setOpacity(static_cast<int>(opacity));
        node.setScale(scale);
    };
    if (id == "ZoomInOut") {
        // p is the resting scale. With the default of 1 the node pulses between 1 and 0.9, one
        // round lasting 0.5 + 0.1 + 0.5 + 0.15 = 1.25.
        const double s = pOr(1);
        start(0, s);
        runAction(node, FadeIn(0.2));
        runAction(node, RepeatForever(Sequence(ScaleTo(0.5, s - 0.1), DelayTime(0.1), ScaleTo(0.5, s),
                                               DelayTime(0.15))));
    } else if (id == "Appear") {
        start(0, 0.1);
        runAction(node, FadeIn(0.4));
        runAction(node, ScaleTo(0.5, pOr(1), "BackOut"));
    } else if (id == "Disappear") {
        start(255, 1);
        runAction(node, FadeOut(0.4));
        // p is the scale it shrinks to. The closing Hide is one reason runActionByID makes the
        // node visible before it starts an animation.
        runAction(node, Sequence(ScaleTo(0.3, pOr(0.6), "BackIn"), Hide()));
    } else if (id == "Appear2") {
        start(50, 1.2);
        runAction(node, FadeIn(0.2));
        runAction(node, ScaleTo(0.2, pOr(1), "BackIn"));
    } else if (id == "AppearThenDisappear") {
        start(0, 0.1);
        runAction(node, FadeIn(0.2));
        runAction(node, Sequence(ScaleTo(0.3, 1, "BackOut"), DelayTime(pOr(1)),
                                 Spawn(ScaleTo(0.3, 1, "BackIn"), FadeOut(0.2)), RemoveAction()));
    } else if (id == "Select") {
        start(50, 1.2);
        const Ref<Node> self = node.self();
        runAction(node, Sequence(Spawn(FadeIn(0.2), ScaleTo(0.2, pOr(1), "BackIn")), DelayTime(0.1),
                                 CallFunc<Node>(self, [](Node& n) {
                                     runAction(n, RepeatForever(Sequence(ScaleTo(0.5, 1.1), DelayTime(0.1),
                                                                         ScaleTo(0.5, 1), DelayTime(0.1))));
                                 })));
    } else if (id == "Blink") {
        runAction(node, Blink(0.3, 3));
    } else if (id == "ListAppear") {
        start(0, 0.1);
        // Here p is the wait before the node appears and q the final scale.
        runAction(node, Sequence(DelayTime(pOr(0.1)), Spawn(FadeIn(0.2), ScaleTo(0.3, qOr(1), "BackOut"))));
    } else if (id == "Rock") {
        // Works around the scale the node has now. The scale loop lasts 1.6 and the rotation loop
        // 1.0, so the two shift against each other and line up again after 8.
        const double s = node.getScale();
        runAction(node, RepeatForever(Sequence(DelayTime(0.1), ScaleTo(0.5, s + 0.05), DelayTime(0.1),
                                               ScaleTo(0.5, s), DelayTime(0.4))));
        runAction(node, RepeatForever(Sequence(DelayTime(0.1), RotateTo(0.2, -4), RotateTo(0.1, 5),
                                               RotateTo(0.1, -2), RotateTo(0.1, 0), DelayTime(0.4))));
    } else if (id == "Smash") {
        start(50, 3);
        runAction(node, FadeIn(0.2));
        runAction(node, ScaleTo(0.3, pOr(1), "BackIn"));
    } else if (id == "WaftUpDown") {
        const double d = pOr(14);
        runAction(node, RepeatForever(Sequence(DelayTime(0.05), MoveBy(1, 0, d), DelayTime(0.05),
                                               MoveBy(1, 0, -d), DelayTime(0.05))));
    }
}

bool isCannedID(std::string_view id) {
    // Keep in step with the branches of startCanned. An id missing here is never started, and one
    // listed only here would stop the node's actions and show it without animating it.
    static constexpr std::string_view kIds[] = {
        "ZoomInOut", "Appear",     "Disappear", "Appear2", "AppearThenDisappear", "Select",
        "Blink",     "ListAppear", "Rock",      "Smash",   "WaftUpDown"};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

}  // namespace

HostAction runAction(Node& node, const HostAction& action) {
    if (!node.alive() || !action) {
        return action;
    }
    const NodeSteps* steps = findSteps(node);
    if (steps && steps->selfStepped) {
        // Only an action the host agreed to start is retained. That one reference is given back by
        // stepActions when it finishes or by dropRetained when it is stopped.
        if (host::ActionManager::startUnstepped(objects(), action.handle(), node.handle())) {
            node._actions.push_back(action.handle());
            objects().retain(action.handle());
        }
        return action;
    }
    manager().addAction(action.handle(), node.handle());
    return action;
}

// Looks in both places whatever the mode is now, since switching modes leaves actions with whoever
// was running them.
void stopAction(Node& node, const HostAction& action) {
    if (!node.alive() || !action) {
        return;
    }
    manager().removeAction(action.handle());
    // A retained action stops too, or the node would go on stepping it.
    dropRetained(node, action.handle());
}

void stopAllActions(Node& node) {
    if (!node.alive()) {
        return;
    }
    manager().removeAllActionsFromTarget(node.handle());
    dropRetained(node, host::kNullHandle);
}

void runActionByID(Node& node, std::string_view actionID, std::optional<double> p, std::optional<double> q) {
    if (!isCannedID(actionID)) {
        return;
    }
    stopAllActions(node);
    node.setVisible(true);
    startCanned(node, actionID, p.value_or(0), q.value_or(0), p.has_value(), q.has_value());
}

bool shake(Node& node, double x, double y, double shakeTime) {
    NodeSteps& steps = stepsOf(node);
    // Must be read before addShake, which sets the flag.
    const bool first = !steps.isShaking();
    steps.addShake(x, y, shakeTime);
    if (!first) {
        return true;
    }
    // The first shake schedules the node, and its shake step with it.
    const bool scheduled = node.scheduleUpdate();
    steps.followNode();
    return scheduled;
}

void setActionRunWith(Node& node, UpdateList* target) {
    NodeSteps& steps = stepsOf(node);
    steps.selfStepped = true;
    // Scheduling comes first because followNode reads the resulting list. Actions the host already
    // runs stay with the host; the mode affects only later runAction calls.
    node.scheduleUpdate(target);
    steps.followNode();
}

void setActionRunWith(Node& node, std::nullopt_t) {
    NodeSteps* steps = findSteps(node);
    // Leaving early when the mode is off spares the schedule of a node that was put in a list for
    // other reasons.
    if (!steps || !steps->selfStepped) {
        return;
    }
    steps->selfStepped = false;
    node.unscheduleUpdate();
    steps->followNode();
}

bool isActionRunWith(const Node& node) {
    const NodeSteps* steps = findSteps(node);
    return steps && steps->selfStepped;
}

void setShakeRandom(std::function<double(double low, double high)> random) {
    shakeRandom() = std::move(random);
}

}  // namespace cm

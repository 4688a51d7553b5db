/*
 * Turns player data into badges. A rule works out a yes or no from the player and sets a leaf
 * topic; the leaf passes the change up through its ancestors' counts; a topic whose flag flips
 * tells its bound nodes through the manager. Topics list their nodes and the manager's binding
 * table points back at the topics, so binding and unbinding must change both sides. init must run
 * before the rules can find a player.
 */
#include "player/RedDotManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "core/TableExt.h"
#include "player/Player.h"

namespace cm {

namespace {

// The topic as a table for the log: its count, its flag, its parent and bound
// nodes by their identity text, and its children under their keys.
Value asTable(const RedDotState& state) {
    TablePtr t = Table::make();
    t->set("_n", state.count());
    t->set("_dot", state.dot());
    t->set("_parent", state.parent() ? fmt::format("topic: {}", fmt::ptr(state.parent())) : "false");
    t->set("_nodes", fmt::format("nodes: {}", state.nodeCount()));
    for (const auto& [key, child] : state.children()) {
        t->set(key, asTable(*child));
    }
    return Value(t);
}

}  // namespace

// ---------------------------------------------------------------- topics

RedDotState& RedDotState::child(const Key& key) {
    for (auto& [k, c] : m_children) {
        if (k == key) {
            return *c;
        }
    }
    // Children sit behind unique_ptr, so a topic's address survives the growth of this list;
    // parent pointers, bindings and the references handed out by state() count on that.
    m_children.emplace_back(key, std::make_unique<RedDotState>(this));
    return *m_children.back().second;
}

const RedDotState* RedDotState::find(const Key& key) const {
    for (const auto& [k, c] : m_children) {
        if (k == key) {
            return c.get();
        }
    }
    return nullptr;
}

void RedDotState::set(bool value) {
    // Setting the same value twice must change nothing: rules set their topics on every run, and
    // counting one leaf twice would keep its ancestors lit after it went dark.
    if (_dot == value) {
        return;
    }
    if (value) {
        if (_n == 0) {
            setDot(true);
            // Each ancestor gains one per lit leaf and flips only on leaving 0. With chest topics
            // 121 and 122 the only lit ones, "chest", "depot" and the root each count 2; darkening
            // 121 leaves 1 and they stay lit, darkening 122 brings 0 and they go dark.
            for (RedDotState* up = _parent; up != nullptr; up = up->_parent) {
                if (up->_n == 0) {
                    up->setDot(true);
                }
                up->_n += 1;
            }
        }
        _n += 1;
    } else {
        _n -= 1;
        if (_n == 0) {
            setDot(false);
            for (RedDotState* up = _parent; up != nullptr; up = up->_parent) {
                up->_n -= 1;
                if (up->_n == 0) {
                    up->setDot(false);
                }
            }
        }
    }
}

void RedDotState::setDot(bool value) {
    if (_dot == value) {
        return;
    }
    _dot = value;
    if (_nodes.empty()) {
        return;
    }
    RedDotManager& manager = RedDotManager::instance();
    // A node's showRedDot may bind or unbind nodes, so the walk uses a copy and looks each id up
    // again; one unbound meanwhile is skipped.
    const std::map<uint64_t, RedDotNode*> nodes = _nodes;
    for (const auto& [id, node] : nodes) {
        auto binding = manager.m_bindings.find(id);
        if (binding != manager.m_bindings.end() && binding->second.shown != value) {
            manager.showNode(binding->second, value);
        }
    }
}

// ---------------------------------------------------------------- the manager

RedDotManager& RedDotManager::instance() {
    return InstanceSlot<RedDotManager>::get();
}

void RedDotManager::reset() {
    InstanceSlot<RedDotManager>::destroy();
}

void RedDotManager::init(Player& player) {
    m_player = &player;
    m_updateEvents.clear();
    m_appUpdates = &PlayerEnv::current().appLink().updateList();
    // Bindings point into the old tree, so they must go together with it.
    m_bindings.clear();
    m_states = std::make_unique<RedDotState>();
}

RedDotState& RedDotManager::state(const KeyList& keyList) {
    RedDotState* at = m_states.get();
    for (const Key& key : keyList) {
        at = &at->child(key);
    }
    return *at;
}

std::optional<bool> RedDotManager::hasRedDot(const KeyList& keyList) const {
    const RedDotState* at = m_states.get();
    for (const Key& key : keyList) {
        at = at->find(key);
        if (at == nullptr) {
            return std::nullopt;
        }
    }
    return at->dot();
}

void RedDotManager::showNode(Binding& binding, bool isShow) {
    if (binding.shown == isShow) {
        return;
    }
    binding.shown = isShow;
    binding.node->showRedDot(isShow, binding.info);
}

void RedDotManager::addBind(const KeyList& keyList, RedDotNode& node, std::optional<RedDotInfo> info) {
    // A node carries one binding at a time; moving it to another topic first takes down the old
    // badge.
    if (isBound(node)) {
        unbind(node, true);
    }
    RedDotState& topic = state(keyList);
    topic._nodes[node.objectId()] = &node;
    Binding& binding = m_bindings[node.objectId()];
    binding = Binding{&node, &topic, std::move(info), false};
    // A new binding starts as not shown, so only a lit topic needs a call; later changes come
    // through setDot.
    if (topic.dot()) {
        showNode(binding, true);
    }
}

void RedDotManager::unbind(RedDotNode& node, bool hide) {
    auto found = m_bindings.find(node.objectId());
    if (found == m_bindings.end()) {
        return;
    }
    if (hide) {
        showNode(found->second, false);
    }
    found->second.state->_nodes.erase(node.objectId());
    m_bindings.erase(found);
}

void RedDotManager::removeBind(RedDotNode& node) {
    unbind(node, true);
}

void RedDotManager::onNodeExit(RedDotNode& node) {
    // The picture is a child of the node and leaves the screen with it.
    unbind(node, false);
}

// ---------------------------------------------------------------- rules

void RedDotManager::addUpdateEvent(const std::string& key) {
    if (m_appUpdates != nullptr) {
        m_appUpdates->add(*this);
    }
    m_updateEvents.insert(key);
}

void RedDotManager::update(float /*delta*/) {
    if (m_appUpdates != nullptr) {
        // Leaves the update set, so the queue costs nothing until addUpdateEvent joins it again.
        m_appUpdates->remove(*this);
    }
    // The queue is emptied before the rules run, so a key queued by a rule waits for a later pass.
    // The clear() is needed because a moved-from set has no promised content.
    const std::set<std::string> queued = std::move(m_updateEvents);
    m_updateEvents.clear();
    for (const std::string& key : queued) {
        runRule(key);
    }
}

void RedDotManager::updateAllState() {
    for (const auto& [key, rule] : rules()) {
        rule(*this);
    }
}

void RedDotManager::runRule(const std::string& key) {
    auto rule = rules().find(key);
    if (rule != rules().end()) {
        rule->second(*this);
    }
}

bool RedDotManager::canOpenChest(int chestID) const {
    // Needs one item of the given id and one of the id 4 higher: 121 goes with 125, 124 with 128.
    // Without a player the answer is no.
    return m_player != nullptr && m_player->hasItem(chestID, BigInt(1)) &&
           m_player->hasItem(chestID + 4, BigInt(1));
}

void RedDotManager::printStates() const {
    print(tablex::dump(asTable(*m_states)));
}

const std::map<std::string, RedDotManager::Rule>& RedDotManager::rules() {
    // Only "heroHeart" and "chest" read data this game holds; the other rules
    // read records the player does not keep (sign-in, quests, equipment, roles,
    // weapons, runes, dungeon, arena, draws) and so set nothing.
    static const std::map<std::string, Rule> table = [] {
        std::map<std::string, Rule> t;
        const Rule none = [](RedDotManager&) {};
        for (const char* key : {"dailySign", "dailyQuest", "storyQuest", "equip", "role", "activity",
                                "weapon", "rune", "wujin", "arena", "shop"}) {
            t[key] = none;
        }
        t["chest"] = [](RedDotManager& m) {
            for (int id = 121; id <= 124; ++id) {
                m.state({"depot", "chest", id}).set(m.canOpenChest(id));
            }
            m.state({"depot", "chest", 133})
                .set(m.m_player != nullptr && m.m_player->hasItem(133, BigInt(1)));
        };
        t["heroHeart"] = [](RedDotManager& m) {
            // Without a player these topics keep their state, whereas the chest rule darkens its
            // own.
            if (m.m_player == nullptr) {
                return;
            }
            // Each topic has its own threshold: a player who has 100 gold but not 1000, and no
            // diamonds, lights only "goldBless1", and "heroHeart" counts 1.
            m.state({"heroHeart", "goldBless1"}).set(m.m_player->hasGold(BigInt(100)));
            m.state({"heroHeart", "goldBless10"}).set(m.m_player->hasGold(BigInt(1000)));
            m.state({"heroHeart", "diamondBless1"}).set(m.m_player->hasDiamond(BigInt(1)));
            m.state({"heroHeart", "diamondBless10"}).set(m.m_player->hasDiamond(BigInt(10)));
        };
        return t;
    }();
    return table;
}

}  // namespace cm

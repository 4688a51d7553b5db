#pragma once
// The badge tree: topics addressed by key paths, made on first read. A leaf is
// lit or dark; an inner topic counts the lit leaves beneath it and is lit while
// the count is above 0. Screen nodes bound to a topic show or hide their badge
// as it changes; rules queued by key turn the player's data into lit and dark
// topics at the next application update.
//
// The badge picture itself (the sprite "Icons/Item/reddot.png" placed on the
// node) and the node's exit hook belong to the node layer, reached through
// `RedDotNode`.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/UpdateList.h"
#include "core/Value.h"

namespace cm {

class Player;

// Placement of a node's badge: offset from the node's top-right corner, drawing order, scale.
struct RedDotInfo {
    double x = 0;
    double y = 0;
    std::optional<int> zorder;
    std::optional<double> scale;
};

// A screen node that can carry a badge.
class RedDotNode : public virtual Identity {
public:
    // Shows the badge picture (made on first show, at the placement given) or removes it.
    virtual void showRedDot(bool isShow, const std::optional<RedDotInfo>& info) = 0;
};

class RedDotState {
public:
    explicit RedDotState(RedDotState* parent = nullptr) : _parent(parent) {}

    // The child under `key`, made empty and dark when missing.
    RedDotState& child(const Key& key);
    // The child under `key`, or nullptr; makes nothing.
    const RedDotState* find(const Key& key) const;
    // Lights or darkens this topic and counts it in its ancestors; no value darkens.
    void set(bool value = false);

    bool dot() const { return _dot; }
    int count() const { return _n; }
    const RedDotState* parent() const { return _parent; }
    size_t nodeCount() const { return _nodes.size(); }
    const std::vector<std::pair<Key, std::unique_ptr<RedDotState>>>& children() const { return m_children; }

private:
    friend class RedDotManager;
    void setDot(bool value);

    RedDotState* _parent;
    int _n = 0;
    bool _dot = false;
    // Bound nodes by object identity.
    std::map<uint64_t, RedDotNode*> _nodes;
    std::vector<std::pair<Key, std::unique_ptr<RedDotState>>> m_children;
};

class RedDotManager : public Updatable {
public:
    using KeyList = std::vector<Key>;
    using Rule = std::function<void(RedDotManager&)>;

    static RedDotManager& instance();
    static void reset();

    // Keeps the player, empties the queue, makes a dark root.
    void init(Player& player);
    // The application's update set the queue runs in (none: rules wait for updateAllState).
    void setUpdateList(UpdateList* appUpdates) { m_appUpdates = appUpdates; }

    // The topic at the path, made as needed.
    RedDotState& state(const KeyList& keyList);
    // Lit or not, or nothing when the path does not exist; makes nothing. An empty
    // path asks the root.
    std::optional<bool> hasRedDot(const KeyList& keyList) const;

    void addBind(const KeyList& keyList, RedDotNode& node, std::optional<RedDotInfo> info = {});
    void removeBind(RedDotNode& node);
    // The bound node leaves the screen: the binding ends without hiding the badge.
    void onNodeExit(RedDotNode& node);
    bool isBound(const RedDotNode& node) const { return m_bindings.count(node.objectId()) != 0; }

    void addUpdateEvent(const std::string& key);
    void update(float delta) override;
    void updateAllState();
    void printStates() const;
    bool canOpenChest(int chestID) const;

    const RedDotState& root() const { return *m_states; }

private:
    struct Binding {
        RedDotNode* node;
        RedDotState* state;
        std::optional<RedDotInfo> info;
        bool shown = false;
    };
    friend class RedDotState;
    void showNode(Binding& binding, bool isShow);
    void unbind(RedDotNode& node, bool hide);
    void runRule(const std::string& key);
    static const std::map<std::string, Rule>& rules();

    Player* m_player = nullptr;
    std::unique_ptr<RedDotState> m_states = std::make_unique<RedDotState>();
    std::set<std::string> m_updateEvents;
    UpdateList* m_appUpdates = nullptr;
    std::unordered_map<uint64_t, Binding> m_bindings;
};

}  // namespace cm

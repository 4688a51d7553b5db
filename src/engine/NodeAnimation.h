#pragma once
// Actions on nodes: running and stopping engine actions (engine/Action.h), the
// canned animations chosen by an id text, the fading shake, and the mode in
// which a node steps its own actions from an update list instead of the host.
//
// Shake and the self-stepped mode add a step after the node's own update in the
// list that shake or setActionRunWith scheduled the node into; like the node's
// update it pauses while the node is out of that list (it left the scene) and
// goes on when the node is scheduled there again.

#include <functional>
#include <optional>
#include <string_view>

#include "core/UpdateList.h"
#include "engine/Action.h"

namespace cm {

class Node;

// The host runs the action on the node (in the self-stepped mode: the node retains it, the host
// starts it and the node steps it). Returns the action. A dead node runs nothing.
HostAction runAction(Node& node, const HostAction& action);
// The action no longer runs on the node; nothing when it does not.
void stopAction(Node& node, const HostAction& action);
void stopAllActions(Node& node);

// A canned animation: "ZoomInOut", "Appear", "Disappear", "Appear2", "AppearThenDisappear",
// "Select", "Blink", "ListAppear", "Rock", "Smash", "WaftUpDown"; p and q are the optional numbers
// each gives a meaning. Each stops the node's actions and shows it first; any other id does nothing.
void runActionByID(Node& node, std::string_view actionID, std::optional<double> p = std::nullopt,
                   std::optional<double> q = std::nullopt);

// Adds a shake of amplitudes x and y (position units) fading out over shakeTime seconds, around the
// position the node had at its first shake. False (logged) when the node can be put in no update
// list (no running scene).
bool shake(Node& node, double x, double y, double shakeTime);

// On: the node steps its own actions from `target` (the running scene's list when null).
void setActionRunWith(Node& node, UpdateList* target);
// Off: host-run actions again; the node leaves its update list. Actions it retains stay until it
// leaves the scene.
void setActionRunWith(Node& node, std::nullopt_t);
bool isActionRunWith(const Node& node);

// The random draw of the shake: a number in [low, high]. Null restores the draw from the seeded
// random source (mathx::randomFloat).
void setShakeRandom(std::function<double(double low, double high)> random);

}  // namespace cm

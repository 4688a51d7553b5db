#pragma once
// The operations that dialogs and panels share: calls bound to a node that do
// nothing once it is gone, the date listener, dropping what a screen listens
// to, and the error-code check.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Node.h"
#include "player/DateManager.h"

namespace cm {

// fn called with the node as T, while the node lives.
template <class T, class... Args>
auto whileNode(Node& node, std::function<void(T&, Args...)> fn) {
    return [weak = node.weak_from_this(), fn = std::move(fn)](Args... args) {
        if (auto live = std::static_pointer_cast<T>(weak.lock()); live && live->alive()) {
            fn(*live, std::forward<Args>(args)...);
        }
    };
}

// Registers one date listener of the owner in `slot` on first use, then stores the call under
// "onSecondTick", "onNewDay" or "onNewWeek", replacing an earlier one; another name throws
// std::invalid_argument.
void addDateCall(const Identity& owner, std::shared_ptr<DateListener>& slot, const std::string& eventID,
                 DateListener::Call call);
// Drops every event listener of the owner and its date listener.
void dropScreenListeners(const Identity& owner, std::shared_ptr<DateListener>& slot);
// A false result has the running scene show the error code when it is a game scene (an empty code
// shows nothing); answers the result.
bool checkScreenResult(bool ret, std::string_view errorCode);

}  // namespace cm

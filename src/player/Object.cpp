/*
 * Gives records their way to the player, the dispatcher and the other shared objects. Both event
 * methods put the dirty key in front of the caller's arguments through withRecord().
 */
#include "player/Object.h"

#include <vector>

#include "core/EventDispatcher.h"
#include "player/Metadata/Metadata.h"
#include "player/Player.h"
#include "player/RedDotManager.h"

namespace cm {

namespace {

EventArgs withRecord(const std::string& dirtyKey, std::initializer_list<Value> args, size_t most) {
    std::vector<Value> values{Value(dirtyKey)};
    for (const Value& v : args) {
        // The list already holds the dirty key, so stopping once its size exceeds `most` leaves
        // room for exactly that many arguments: with 3, it ends at four values and drops the rest
        // silently.
        if (values.size() > most) {
            break;
        }
        values.push_back(v);
    }
    return EventArgs(std::move(values));
}

}  // namespace

void Object::setDirty(bool isSaveOnFrame) const {
    player().setDirty(m_dirtyKey, isSaveOnFrame);
}

void Object::addEvent(const std::string& key, std::initializer_list<Value> args) const {
    EventDispatcher::instance().addEvent(key, withRecord(m_dirtyKey, args, 3));
}

void Object::addStackEvent(const std::string& key, std::initializer_list<Value> args) const {
    EventDispatcher::instance().addStackEvent(key, withRecord(m_dirtyKey, args, 5));
}

Player& Object::player() {
    return Player::instance();
}

Metadata& Object::meta() {
    return Metadata::instance();
}

RedDotManager& Object::redDotManager() {
    return RedDotManager::instance();
}

}  // namespace cm

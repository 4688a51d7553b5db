/*
 * Does the date-listener, clean-up and error work that screens share. The caller's slot holds its
 * one DateListener: addDateCall fills it on first use and dropScreenListeners empties it, so a
 * later call registers a fresh one.
 */
#include "screen/ScreenOps.h"

#include <stdexcept>

#include "core/EventDispatcher.h"
#include "engine/SceneManager.h"
#include "screen/Scene.h"

namespace cm {

void addDateCall(const Identity& owner, std::shared_ptr<DateListener>& slot, const std::string& eventID,
                 DateListener::Call call) {
    // The field is chosen before anything is registered, so an unknown name throws with the slot
    // unchanged.
    DateListener::Call DateListener::*field = nullptr;
    if (eventID == "onSecondTick") {
        field = &DateListener::onSecondTick;
    } else if (eventID == "onNewDay") {
        field = &DateListener::onNewDay;
    } else if (eventID == "onNewWeek") {
        field = &DateListener::onNewWeek;
    } else {
        throw std::invalid_argument("addDateListener: no date event \"" + eventID + "\"");
    }
    if (!slot) {
        DateListener listener;
        listener.m_owner = &owner;
        slot = DateManager::instance().addListener(std::move(listener));
    }
    (*slot).*field = std::move(call);
}

void dropScreenListeners(const Identity& owner, std::shared_ptr<DateListener>& slot) {
    EventDispatcher::instance().removeAllListener(owner);
    if (slot) {
        // The instance is asked for only while the manager runs; the slot is emptied either way,
        // so a screen can also leave after the manager has stopped.
        if (DateManager::started()) {
            DateManager::instance().removeListener(slot);
        }
        slot->m_owner = nullptr;
        slot = nullptr;
    }
}

bool checkScreenResult(bool ret, std::string_view errorCode) {
    if (!ret && !errorCode.empty()) {
        // With no running scene, or one that is not a Scene, the cast gives null and the code is
        // dropped.
        if (auto* scene = dynamic_cast<Scene*>(g_scene().get())) {
            scene->handleErrorCode(errorCode);
        }
    }
    return ret;
}

}  // namespace cm

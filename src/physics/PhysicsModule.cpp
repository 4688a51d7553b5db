/*
 * Registers the static contact entry points of Physics once; the flag is set last, after
 * registration has returned.
 */
#include "physics/PhysicsModule.h"

#include "physics/Physics.h"

namespace cm::physics {

namespace {
bool g_loaded = false;
}

void loadModule() {
    if (g_loaded) {
        return;
    }
    Physics::registerContactCallbacks(&Physics::beginContact, &Physics::endContact);
    g_loaded = true;
}

bool isModuleLoaded() {
    return g_loaded;
}

}  // namespace cm::physics

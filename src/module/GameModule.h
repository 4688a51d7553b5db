#pragma once
// The game's one module face: it enters every scene, dialog, panel and skill
// maker by name in one place, and tears them down. The desktop program, the
// tests and the benchmarks all start the same system through it.

#include "core/Main.h"

namespace cm {

class BridgeHost;

class GameModule {
public:
    // The start-up steps of the whole system: the engine and physics layers, load(), the application,
    // then the analytics service on its timer set.
    // A null bridge: the desktop without a native side.
    static StartupSteps startupSteps(BridgeHost* bridge);
    // The tables, every scene, dialog, panel and skill by name.
    static void load();
    // Ends the game's services and forgets every maker; then stops the engine. Each step on its own,
    // so one that fails does not keep the rest from running.
    static void unload();
};

}  // namespace cm

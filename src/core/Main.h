#pragma once
// The system's entry point: start-up in one protected call whose handler is
// logError. The core runtime runs its own steps; the steps of the layers above
// it come in as functions.

#include <functional>

#include "core/NativeCall.h"

namespace cm {

struct StartupSteps {
    // The host's bridge (platform flags, the bridge call, the callback entry); null: the desktop
    // without a native side.
    BridgeHost* bridge = nullptr;
    // The engine layer's base module, which loads its modules in their order.
    std::function<void()> loadEngineBase;
    // The physics layer's base module, right after it.
    std::function<void()> loadPhysicsBase;
    // The game's own modules: scenes and panels entered in their registries, tables found.
    std::function<void()> loadGameModules;
    // init of the application object.
    std::function<void()> initApplication;
};

// Settings, the log decision, the remote-parameter defaults, the layers' base modules, the bridge's
// callback entry, the game's modules, then the application. A failing step is reported once and the rest do
// not run; answers false then.
bool startup(const StartupSteps& steps);

}  // namespace cm

#include "core/Main.h"

#include <string_view>

#include "core/Log.h"
#include "core/Setting.h"

namespace cm {

bool startup(const StartupSteps& steps) {
    return protectedCall([&] {
        // The bridge call and the platform flags serve from here on (a failure on a phone is reported
        // through the bridge); the callback entry waits for its own step.
        NativeCall::attachHost(steps.bridge);
        initSetting(NativeCall::platform());

        // Decided once: a later change of isLogDebug brings no ordinary line back. The error logger
        // keeps the unfiltered writer.
        if (!g_setting().isLogDebug) {
            setPrintWriter([](std::string_view) {});
        }

        // The remote-parameter defaults and server ids came with the settings record; the value
        // records and library extensions are compiled in.
        if (steps.loadEngineBase) {
            steps.loadEngineBase();
        }
        if (steps.loadPhysicsBase) {
            steps.loadPhysicsBase();
        }

        NativeCall::install(steps.bridge);

        if (steps.loadGameModules) {
            steps.loadGameModules();
        }
        if (steps.initApplication) {
            steps.initApplication();
        }
    });
}

}  // namespace cm

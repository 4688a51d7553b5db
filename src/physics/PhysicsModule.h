#pragma once
// The physics layer's load step for start-up: registers the two contact
// callbacks with the world platform. It creates no world and may run again
// (later calls change nothing). A world cannot be made before it has run.

namespace cm::physics {

void loadModule();
bool isModuleLoaded();

}  // namespace cm::physics

#pragma once
// Ends the player's services together, before the engine stops (a reload or the
// end of the program): the clock first (it listens to the application), then the
// player, its badge tree and the language texts.

namespace cm {

void resetPlayerModule();

}  // namespace cm

/*
 * Tears down the four single instances of the player layer through their static resets, in
 * sequence.
 */
#include "player/PlayerModule.h"

#include "player/DateManager.h"
#include "player/Metadata/Metadata.h"
#include "player/Player.h"
#include "player/RedDotManager.h"

namespace cm {

void resetPlayerModule() {
    DateManager::reset();
    Player::reset();
    RedDotManager::reset();
    Metadata::reset();
}

}  // namespace cm

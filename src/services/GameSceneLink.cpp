/*
 * Finds the main screen by dynamic_cast, which turns another kind of scene, or none, into null.
 */
#include "services/GameSceneLink.h"

#include "engine/SceneManager.h"

namespace cm {

GameSceneLink* g_gameScene() {
    return dynamic_cast<GameSceneLink*>(g_scene().get());
}

}  // namespace cm

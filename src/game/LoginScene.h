#pragma once
// A scene that nothing of the game starts; only a sceneName given in the host's
// configuration text could.

#include <string_view>

#include "screen/Scene.h"

namespace cm {

class LoginScene : public Scene {
public:
    static constexpr std::string_view kModuleName = "LoginScene";
    static Ref<LoginScene> create() { return SceneNode::create<LoginScene>(); }
    void onEnter() override { Scene::onEnter(); }
};

}  // namespace cm

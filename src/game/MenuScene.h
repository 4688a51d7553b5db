#pragma once
// A scene that nothing of the game starts. This build carries no editor's menu
// class; in editor mode the scene still loads its resources at once, unless they
// are the last ones loaded.

#include <optional>
#include <string_view>

#include "core/Setting.h"
#include "core/Value.h"
#include "screen/Scene.h"
#include "services/ResourceLoad.h"

namespace cm {

class MenuScene : public Scene {
public:
    static constexpr std::string_view kModuleName = "MenuScene";
    static Ref<MenuScene> create(std::optional<Value> info = std::nullopt) {
        return SceneNode::create<MenuScene>(std::move(info));
    }
    void init(std::optional<Value> info = std::nullopt) {
        Scene::init(std::move(info));
        if (g_setting().isForEditor && ResourceLoad::getLastSceneType() != "MenuScene") {
            ResourceLoad::forceLoad("MenuScene");
        }
    }
    void onEnter() override { Scene::onEnter(); }
};

}  // namespace cm

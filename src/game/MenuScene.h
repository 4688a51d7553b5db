#pragma once
// A scene that nothing of the game starts. This build carries no editor, so its
// editor mode is off.

#include <optional>
#include <string_view>

#include "core/Value.h"
#include "screen/Scene.h"

namespace cm {

class MenuScene : public Scene {
public:
    static constexpr std::string_view kModuleName = "MenuScene";
    static Ref<MenuScene> create(std::optional<Value> info = std::nullopt) {
        return SceneNode::create<MenuScene>(std::move(info));
    }
    void init(std::optional<Value> info = std::nullopt) { Scene::init(std::move(info)); }
    void onEnter() override { Scene::onEnter(); }
};

}  // namespace cm

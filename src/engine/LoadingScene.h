#pragma once
// The splash scene, first on phones: 3 s after it comes on stage it switches to
// "GameScene" and asks the bridge for the app-open ad.

#include <string_view>

#include "engine/SceneNode.h"

namespace cm {

class LoadingScene : public SceneNode {
public:
    static constexpr std::string_view kModuleName = "LoadingScene";
    static constexpr double kShowTime = 3;

    static Ref<LoadingScene> create() { return SceneNode::create<LoadingScene>(); }
    void onEnter() override;
};

}  // namespace cm

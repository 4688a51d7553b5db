#pragma once
// The splash scene, first on phones: it shows the splash layout fading in and
// out, and 3 s after it comes on stage switches to "GameScene" and asks the
// bridge for the app-open ad. It derives from SceneNode, not from Scene.

#include <string_view>

#include "engine/SceneNode.h"

namespace cm {

class LoadingScene : public SceneNode {
public:
    static constexpr std::string_view kModuleName = "LoadingScene";
    static constexpr const char* kLayout = "GameScene/NodeUI/LoadingScene";
    static constexpr double kShowTime = 3;

    static Ref<LoadingScene> create() { return SceneNode::create<LoadingScene>(); }
    void init() { SceneNode::init(); }
    void onEnter() override;
};

}  // namespace cm

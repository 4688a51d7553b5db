#pragma once
// A scene that nothing of the game starts: a skeleton character standing in
// the corner. Its module also holds generateBlockPosition, which nothing calls.

#include <string_view>
#include <vector>

#include "core/Vec.h"
#include "screen/Scene.h"

namespace cm {

class TestScene : public Scene {
public:
    static constexpr std::string_view kModuleName = "TestScene";
    static constexpr const char* kCharacter = "monster_27_x";

    static Ref<TestScene> create() { return SceneNode::create<TestScene>(); }
    void onEnter() override;
    void onExit() override { Scene::onExit(); }
};

// 15 whole-number points on the design screen, four to a quarter in list order, each at least 100
// from the others, drawn from the random source.
struct BlockPoint {
    int x = 0;
    int y = 0;
};
std::vector<BlockPoint> generateBlockPosition();

}  // namespace cm

#pragma once
// The node world with Label and LabelFrame entered, the build's fonts, a
// running scene and a frame font written at run time.

#include <string>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LabelFrame.h"
#include "engine/NodeFixture.h"
#include "host/SceneGraph.h"
#include "support/FrameFontFixture.h"
#include "support/TempDir.h"

namespace cm::test {

struct LabelFixture : NodeFixture {
    TempDir dir;
    std::string frameFont;
    Ref<Node> scene;

    LabelFixture() {
        loadLabelModule();
        loadLabelFrameModule();
        graph().setAssetRoot(CM_BUILD_ASSET_DIR);
        frameFont = cm::testing::writeFrameFont(dir.path(), "Digits");
        scene = runScene();
    }
};

}  // namespace cm::test

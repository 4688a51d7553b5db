#pragma once
// A render texture that redraws the running scene into itself every frame
// while it is on screen. As a child of the running scene it is the one child
// shown, showing the scene's current picture.

#include "engine/RenderTexture.h"

namespace cm {

class DynamicScreenshot : public RenderTexture {
public:
    static constexpr std::string_view kModuleName = "DynamicScreenshot";

    static Ref<DynamicScreenshot> create(std::optional<double> width = std::nullopt,
                                         std::optional<double> height = std::nullopt, int stencil = 0) {
        return createAs<DynamicScreenshot>(width, height, stencil);
    }
    // The host calls update every frame from now on (the host runs no update priorities).
    void onEnter() override;
    void update(float delta) override;
    void stopRender();
};

}  // namespace cm

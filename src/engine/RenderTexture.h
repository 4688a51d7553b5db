#pragma once
// An off-screen picture (32-bit RGBA) that nodes, or the running scene, are
// drawn into between beginRender and endRender; its sprite shows it. Drawing
// needs the gl backend: on the null path the passes draw nothing.

#include <optional>
#include <string>

#include "engine/Node.h"

namespace cm {

class RenderTexture : public Node {
public:
    static constexpr std::string_view kModuleName = "RenderTexture";

    // Width and height default to the visible area's; stencil is the depth-stencil format number,
    // 0 for none (clipping nodes drawn into such a picture do not clip).
    static Ref<RenderTexture> create(std::optional<double> width = std::nullopt,
                                     std::optional<double> height = std::nullopt, int stencil = 0);
    static host::Handle createNode(std::optional<double> width, std::optional<double> height, int stencil);
    void init(std::optional<double>, std::optional<double>, int) {}

    // What visit draws in between goes into the picture.
    void beginRender();
    void endRender();
    // The sprite showing the picture, wrapped by its registered class.
    Ref<Node> getSprite() const;
    // A relative name is under the writable folder. False (logged) when nothing can be written.
    bool saveToFile(const std::string& name);
    // Applies the id to the sprite and returns the sprite's current shader.
    Ref<Shader> setShaderByID(const std::optional<ShaderID>& shaderID) override;
    // Draws the running scene, without this node, into the picture.
    void updateRender();

protected:
    // The running scene drawn into the picture.
    void renderScene();
    static Ref<Node> runningScene();
};

}  // namespace cm

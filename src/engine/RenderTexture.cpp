/*
 * Redirects node visits into an off-screen host target. beginRender pushes the target's handle on
 * a stack shared by all render textures and installs a visit hook on Node; the hook adds visited
 * nodes to the target on top. endRender pops the handle and restores the outer pass, or removes
 * the hook when none is left, so passes may nest but must close in reverse order.
 */
#include "engine/RenderTexture.h"

#include <filesystem>
#include <vector>

#include "core/Log.h"
#include "engine/FileUtils.h"
#include "engine/Visible.h"
#include "host/RenderTarget.h"

namespace cm {

namespace {

// Open passes, innermost last: visit draws into the last.
std::vector<host::Handle>& openPasses() {
    static std::vector<host::Handle> passes;
    return passes;
}

void installVisitPass(host::SceneGraph& graph) {
    if (openPasses().empty()) {
        Node::setVisitPass(nullptr);
        return;
    }
    // The hook reads the top of the stack at each visit and looks the handle up anew, so it holds
    // no pointer to a target; a lookup that gives null skips the node. The graph is captured by
    // reference and must outlive the hook.
    Node::setVisitPass([&graph](host::Node& n) {
        if (auto* target = graph.nodeAs<host::RenderTarget>(openPasses().back())) {
            target->add(n);
        }
    });
}

}  // namespace

Ref<RenderTexture> RenderTexture::create(std::optional<double> width, std::optional<double> height,
                                         int stencil) {
    return createAs<RenderTexture>(width, height, stencil);
}

host::Handle RenderTexture::createNode(std::optional<double> width, std::optional<double> height,
                                       int stencil) {
    // Fractions are cut off, not rounded: a width of 100.9 makes a target 100 wide.
    return makeHost<host::RenderTarget>(static_cast<int>(width.value_or(visible().width)),
                                        static_cast<int>(height.value_or(visible().height)), stencil);
}

void RenderTexture::beginRender() {
    auto* target = nativeAs<host::RenderTarget>();
    if (!target) {
        return;
    }
    target->begin();
    openPasses().push_back(target->handle());
    installVisitPass(hostGraph());
}

void RenderTexture::endRender() {
    auto* target = nativeAs<host::RenderTarget>();
    // With A begun and then B, ending A first is logged and leaves both passes open; B has to end
    // before A can.
    if (!target || openPasses().empty() || openPasses().back() != target->handle()) {
        logError("endRender: this render texture's pass is not the one open");
        return;
    }
    openPasses().pop_back();
    // The hook is switched before the target ends, so visits made from then on no longer go to
    // this picture.
    installVisitPass(hostGraph());
    target->end();
}

Ref<Node> RenderTexture::getSprite() const {
    const auto* target = nativeAs<host::RenderTarget>();
    const host::Sprite* sprite = target ? target->sprite() : nullptr;
    return sprite ? Node::castNode(sprite->handle()) : nullptr;
}

bool RenderTexture::saveToFile(const std::string& name) {
    auto* target = nativeAs<host::RenderTarget>();
    if (!target) {
        return false;
    }
    std::filesystem::path path(name);
    // An absolute path is used as given.
    if (path.is_relative()) {
        path = std::filesystem::path(FileUtils::getInstance().getWritablePath()) / path;
    }
    return target->saveToFile(path.string());
}

Ref<Shader> RenderTexture::setShaderByID(const std::optional<ShaderID>& shaderID) {
    Ref<Node> sprite = getSprite();
    if (!sprite) {
        return nullptr;
    }
    // The shader goes on the sprite that shows the picture, not on this node, so the return value
    // is read from the sprite as well.
    sprite->setShaderByID(shaderID);
    return sprite->m_shader;
}

Ref<Node> RenderTexture::runningScene() {
    host::Node* scene = hostGraph().runningScene();
    return scene ? Node::castNode(scene->handle()) : nullptr;
}

void RenderTexture::renderScene() {
    beginRender();
    // Without a running scene the pass is still opened and closed, with nothing visited in
    // between.
    if (Ref<Node> scene = runningScene()) {
        scene->visit();
    }
    endRender();
}

void RenderTexture::updateRender() {
    // Hidden while the scene is visited, since this node may be part of that scene and would
    // otherwise be drawn into its own picture.
    setVisible(false);
    renderScene();
    setVisible(true);
}

}  // namespace cm

/*
 * Connects the engine's scene calls to a host scene graph and the host's frame loop.
 * loadDirectorModule makes the host call stepScene, which drives whichever graph sceneGraph
 * returns; that graph passes events and updates back through the handlers set by installHandlers.
 * m_graph is the graph in use and m_ownGraph is filled only when the director made it, which
 * decides who cleans up. GLView handles share a host view with the director, and the window size
 * is read from the director's view.
 */
#include "engine/Director.h"

#include <fmt/format.h>

#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "core/Setting.h"
#include "engine/Application.h"
#include "engine/Node.h"
#include "engine/Visible.h"
#include "host/ActionManager.h"
#include "host/HostApp.h"
#include "host/Node.h"
#include "host/ObjectTable.h"
#include "host/SceneGraph.h"

namespace cm {

namespace {

host::HostApp& hostApp() {
    return host::HostApp::instance();
}

std::shared_ptr<host::View> defaultView() {
    auto view = std::make_shared<host::View>();
    // Frame and design size are equal, so the default view starts without scaling.
    view->setFrameSize(AppCofing.designSize.width, AppCofing.designSize.height);
    view->setDesignResolution(AppCofing.designSize.width, AppCofing.designSize.height,
                              host::ResolutionPolicy::FixedHeight);
    return view;
}

// Gives null after logging when the wrapper no longer has a host node; callers then skip the
// operation.
host::Node* sceneNode(Node& scene, std::string_view operation) {
    host::Node* n = scene.native();
    if (!n) {
        logError(fmt::format("{}: the scene is gone", operation));
    }
    return n;
}

}  // namespace

// ---- GLView

GLView::GLView(host::View& view) : m_view(std::shared_ptr<host::View>(), &view) {}

GLView GLView::createWithRect(const std::string&, double, double, double width, double height, double) {
    auto view = std::make_shared<host::View>();
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    return GLView(std::move(view));
}

int GLView::policyNumber(std::string_view name) {
    // The index becomes a host::ResolutionPolicy by a cast in setDesignResolutionSize, so the
    // order of the names must not change.
    static constexpr std::string_view names[] = {"ExactFit",    "NoBorder",   "ShowAll",
                                                 "FixedHeight", "FixedWidth", "Unknown"};
    for (int i = 0; i < 6; ++i) {
        if (names[i] == name) {
            return i;
        }
    }
    return 2;
}

void GLView::setDesignResolutionSize(double width, double height, std::string_view resolutionPolicy) {
    int policy = policyNumber(resolutionPolicy);
    if (policy == 5) {
        logError("setDesignResolutionSize: the host has no policy \"Unknown\"; \"ShowAll\" is used");
        policy = 2;
    }
    m_view->setDesignResolution(static_cast<float>(width), static_cast<float>(height),
                                static_cast<host::ResolutionPolicy>(policy));
}

double GLView::getScaleX() const {
    return m_view->scaleX();
}

double GLView::getScaleY() const {
    return m_view->scaleY();
}

Size GLView::getFrameSize() const {
    return Size(m_view->frameSize().width, m_view->frameSize().height);
}

void GLView::setFrameSize(double width, double height) {
    m_view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

void GLView::initVisible() const {
    const host::Rect2 r = m_view->visibleRect();
    // Taken from the director's view, which may differ from this one, so pass this view to
    // setOpenGLView first if the window size should match it.
    const Size win = Director::getInstance().getWinSize();
    // The qualifier is needed: inside this member the plain name would find the member itself,
    // which takes no arguments.
    cm::initVisible({r.x, r.y, r.width, r.height, m_view->frameSize().width, m_view->frameSize().height,
                     m_view->scaleX(), m_view->scaleY(), AppCofing.designSize.width,
                     AppCofing.designSize.height, win.width, win.height});
}

// ---- Director

Director& Director::getInstance() {
    return InstanceSlot<Director>::get();
}

void Director::destroyInstance() {
    InstanceSlot<Director>::destroy();
}

Director::Director() : m_view(defaultView()) {}

Director::~Director() {
    // An attached graph lives on after the director, so its handlers are taken out. A graph of the
    // director's own goes with m_ownGraph.
    if (m_graph && !m_ownGraph) {
        m_graph->setNodeEventHandler(nullptr);
        m_graph->setUpdateHandler(nullptr);
    }
}

host::SceneGraph& Director::sceneGraph() {
    // Even a query such as hasRunningScene creates the graph when there is none yet.
    if (!m_graph) {
        m_ownGraph = std::make_unique<host::SceneGraph>(host::ObjectTable::shared(), hostApp().assetPath());
        m_graph = m_ownGraph.get();
        installHandlers(*m_graph);
    }
    return *m_graph;
}

void Director::attachSceneGraph(host::SceneGraph& graph) {
    // Destroys a graph the director made earlier. Its scenes are not carried over, so attach
    // before running a scene.
    m_ownGraph.reset();
    m_graph = &graph;
    installHandlers(graph);
}

void Director::installHandlers(host::SceneGraph& graph) {
    graph.setNodeEventHandler(Node::dispatchNodeEvent);
    graph.setUpdateHandler(Node::dispatchUpdate);
}

void Director::stepScene(float delta) {
    // The reference is used up to endFrame, so attachSceneGraph must not be called from a node's
    // update: it could destroy the graph being stepped.
    host::SceneGraph& graph = sceneGraph();
    graph.beginFrame();
    graph.update(delta);
    // The host's actions run in the same frame pass as the nodes' updates.
    host::ActionManager::shared().update(delta);
    graph.endFrame();
}

void Director::runWithScene(Node& scene) {
    if (host::Node* n = sceneNode(scene, "runWithScene")) {
        sceneGraph().runWithScene(*n);
    }
}

void Director::replaceScene(Node& scene) {
    if (host::Node* n = sceneNode(scene, "replaceScene")) {
        sceneGraph().replaceScene(*n);
    }
}

void Director::releaseScenes() {
    // Reads m_graph rather than calling sceneGraph, which would create a graph just to empty it.
    if (!m_graph) {
        return;
    }
    m_graph->popScene();
    // A frame without an update between its two ends: deferred releases run, but no node or action
    // advances.
    m_graph->beginFrame();
    m_graph->endFrame();
}

bool Director::hasRunningScene() {
    return sceneGraph().hasRunningScene();
}

void Director::popScene() {
    sceneGraph().popScene();
}

std::optional<GLView> Director::getOpenGLView() const {
    if (!m_view) {
        return std::nullopt;
    }
    return GLView(m_view);
}

void Director::setOpenGLView(const GLView& glView) {
    // Shares ownership only if the GLView has it. One built from a plain host::View reference
    // keeps nothing alive, so that view must outlive its use here.
    m_view = glView.viewRef();
}

void Director::setAnimationInterval(double interval) {
    hostApp().setAnimationInterval(interval);
}

void Director::setDisplayStats(bool isShow) {
    hostApp().setDisplayStats(isShow);
}

void Director::mainLoop() {
    if (host::ObjectTable::shared().inCallback()) {
        logError("mainLoop: a frame cannot run inside a host callback");
        return;
    }
    // Passes the configured interval, not a measured time, so each call advances by the same step
    // until the interval is changed.
    hostApp().frame(static_cast<float>(hostApp().animationInterval()));
}

void Director::exit() {
    hostApp().requestExit();
}

Size Director::getWinSize() const {
    const host::Size2 size = m_view->designSize();
    return Size(size.width, size.height);
}

void Director::setProjection(std::string_view projection) {
    if (projection == "2d") {
        m_projection = 0;
    } else if (projection == "3d") {
        m_projection = 1;
    }
}

bool Director::captureScreen(const std::string& fileName) {
    return hostApp().captureScreen(fileName);
}

host::TextureCache& Director::getTextureCache() {
    // Belongs to the current graph, so fetch it again after attachSceneGraph.
    return sceneGraph().textures();
}

void loadDirectorModule() {
    // This lambda and the hooks below look the director up on each call, so none of them holds a
    // reference to an instance that destroyInstance has ended.
    hostApp().setSceneStepper([](float delta) { Director::getInstance().stepScene(delta); });
    ApplicationHooks& hooks = Application::getInstance().hooks();
    hooks.initVisible = [] {
        if (std::optional<GLView> view = Director::getInstance().getOpenGLView()) {
            view->initVisible();
        }
    };
    hooks.captureScreen = [](const std::string& path) { Director::getInstance().captureScreen(path); };
    // A full reload reads its fonts anew.
    hooks.clearCaches = [earlier = std::move(hooks.clearCaches)](bool full) {
        // The hook installed before was moved into this closure and still runs, ahead of the font
        // clearing.
        if (earlier) {
            earlier(full);
        }
        if (full) {
            Director::getInstance().sceneGraph().fonts().clear();
        }
    };
}

void unloadDirectorModule() {
    Director::getInstance().releaseScenes();
    // With the stepper left in place, a later host frame would call stepScene, which makes a new
    // graph when there is none.
    hostApp().setSceneStepper(nullptr);
}

}  // namespace cm

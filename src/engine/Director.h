#pragma once
// The director: the one object that runs scenes on the host's scene graph and
// sets frame-wide options; and GLView, a plain (unregistered) wrapper of a
// host view, from which start-up builds the visible area.
//
// The director works on one scene graph over the shared object table: the one
// the host attaches (the gl backend draws it), else one of its own made on
// first use. It routes the graph's enter, exit and update calls to the node
// wrappers by handle.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Size.h"
#include "host/View.h"

namespace cm {

namespace host {
class SceneGraph;
class TextureCache;
}  // namespace host

class Node;

class GLView {
public:
    // Over a view that another owner keeps alive.
    explicit GLView(host::View& view);
    explicit GLView(std::shared_ptr<host::View> view) : m_view(std::move(view)) {}

    // A new view of that frame; the host's views have no name, origin or zoom of their own.
    static GLView createWithRect(const std::string& name, double x, double y, double width, double height,
                                 double frameZoomFactor = 1);

    // "ExactFit" 0, "NoBorder" 1, "ShowAll" 2, "FixedHeight" 3, "FixedWidth" 4, "Unknown" 5; any other
    // name 2.
    static int policyNumber(std::string_view resolutionPolicy);
    // The host has no policy 5 ("Unknown"): it is logged and "ShowAll" is used.
    void setDesignResolutionSize(double width, double height, std::string_view resolutionPolicy = {});
    double getScaleX() const;
    double getScaleY() const;
    Size getFrameSize() const;
    void setFrameSize(double width, double height);
    // Builds the shared visible area from this view, the design size and the window size.
    void initVisible() const;

    host::View& view() const { return *m_view; }
    const std::shared_ptr<host::View>& viewRef() const { return m_view; }

private:
    std::shared_ptr<host::View> m_view;
};

class Director {
public:
    static Director& getInstance();
    // Ends the instance and the scene graph it made (between tests).
    static void destroyInstance();

    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The graph the engine layer works on; made over the shared object table when none is attached.
    host::SceneGraph& sceneGraph();
    // The host's own graph (over the shared table); it must outlive its use here.
    void attachSceneGraph(host::SceneGraph& graph);
    // One host frame of the graph: a replaced scene takes over, scheduled nodes update, new nodes that
    // nothing took are released, deferred destruction runs.
    void stepScene(float delta);
    // Ends the running scene and any waiting one, and lets go of new nodes that nothing took.
    void releaseScenes();

    // Dead or non-node wrappers are logged and change nothing.
    void runWithScene(Node& scene);
    void replaceScene(Node& scene);
    bool hasRunningScene();
    void popScene();

    // Over the view set last, else the director's default: a 540 x 960 frame, design size fixed height.
    std::optional<GLView> getOpenGLView() const;
    void setOpenGLView(const GLView& glView);

    void setAnimationInterval(double interval);
    void setDisplayStats(bool isShow);
    // The host's frame loop keeps drawing; these only keep the state for isAnimating.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // One host frame at the animation interval; refused (logged) from inside a host callback.
    void mainLoop();
    void exit();
    // The view's design size as its policy made it.
    Size getWinSize() const;
    // "2d" sends 0, "3d" 1; any other text (also "2D") does nothing.
    void setProjection(std::string_view projection);
    int projection() const { return m_projection; }
    // False (logged by the backend) when no screenshot could be written.
    bool captureScreen(const std::string& fileName);
    // The host keeps no image-scale list: nothing to reset.
    void restImageScaleList() {}
    // Kept for the host's scheduler, which runs at real time.
    void setSchedulerTimeScale(double timeScale) { m_timeScale = timeScale; }
    double schedulerTimeScale() const { return m_timeScale; }
    host::TextureCache& getTextureCache();

private:
    void installHandlers(host::SceneGraph& graph);

    std::unique_ptr<host::SceneGraph> m_ownGraph;
    host::SceneGraph* m_graph = nullptr;
    std::shared_ptr<host::View> m_view;
    bool m_animating = true;
    int m_projection = 0;
    double m_timeScale = 1;
};

// The director's part of the engine layer's load: the host steps the director's scene graph each
// frame, start-up builds the visible area from the director's view, and screenshots go through the
// director.
void loadDirectorModule();
// Before the object table is emptied: the running and waiting scenes and the new nodes that nothing
// took are let go, so the trees come down parent first while they are whole.
void unloadDirectorModule();

}  // namespace cm

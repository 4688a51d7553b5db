#pragma once
// The host's scene graph: it makes nodes into the object table, runs one scene
// at a time, tells the engine layer when registered nodes enter and leave the
// running scene, and calls the update handler for scheduled nodes each frame.
//
// A frame is beginFrame() (a scene replacement takes effect), update(delta),
// drawing, endFrame() (new nodes that nothing took are released and deferred
// destruction runs). Hooks and updates run inside the table's callback scope,
// so a node freed from inside one lives until the end of the frame.
//
// The graph outlives its nodes' use: nodes kept alive past it must not be used.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/AssetPath.h"
#include "host/FontCache.h"
#include "host/Handle.h"
#include "host/ObjectTable.h"
#include "host/SpriteFrameCache.h"
#include "host/TextureCache.h"

namespace cm::host {

class Node;
class Sprite;

enum class NodeEvent { Enter, Exit };

class SceneGraph {
public:
    using NodeEventHandler = std::function<void(Handle, NodeEvent)>;
    using UpdateHandler = std::function<void(Handle, float delta)>;

    explicit SceneGraph(ObjectTable& table = ObjectTable::shared(), std::filesystem::path assetRoot = {});
    ~SceneGraph();
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    ObjectTable& table() const { return m_table; }
    TextureCache& textures() { return m_textures; }
    SpriteFrameCache& spriteFrames() { return m_frames; }
    FontCache& fonts() { return m_fonts; }
    // How textures and fonts find read-only resources: one folder, or a resolver such as the file
    // system's search paths.
    void setAssetRoot(const std::filesystem::path& root) { setAssetResolver(rootResolver(root)); }
    void setAssetResolver(const AssetResolver& resolver);
    // The file that a resource name stands for, as textures and fonts find it.
    std::string resolveAsset(std::string_view name) const { return m_resolve(name); }

    // ---- Nodes
    // Makes a node of type T (Node, Sprite, Label, Scale9Sprite, Scene) under T::kTypeName; the frame
    // pool holds its first reference until endFrame().
    template <class T, class... Args>
    T& create(Args&&... args) {
        auto object = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& node = *object;
        adopt(node, m_table.add(std::move(object), T::kTypeName));
        return node;
    }
    // A sprite of an image file; a missing or unreadable file (logged) shows the placeholder.
    Sprite& createSpriteWithFile(const std::string& path);
    // A sprite of a registered frame; an unknown name (logged) shows the placeholder.
    Sprite& createSpriteWithFrameName(const std::string& name);
    // The node of a live handle, or nullptr.
    Node* node(Handle h) const;
    template <class T>
    T* nodeAs(Handle h) const {
        return dynamic_cast<T*>(node(h));
    }

    // ---- Scenes
    // Size given to new scenes.
    void setDesignSize(float width, float height);
    float designWidth() const { return m_designWidth; }
    float designHeight() const { return m_designHeight; }
    // Runs the first scene at once; throws std::logic_error when one is running.
    void runWithScene(Node& scene);
    // Takes the scene's place at the next beginFrame(); the last call before it wins.
    void replaceScene(Node& scene);
    // Ends the running scene at the next beginFrame(), leaving none.
    void popScene();
    Node* runningScene() const;
    bool hasRunningScene() const { return runningScene() != nullptr; }

    // ---- Frame
    void beginFrame();
    void update(float delta);
    void endFrame();

    // ---- Engine-layer hooks (only nodes with a wrapper, see ObjectTable::initScriptID)
    void setNodeEventHandler(NodeEventHandler handler) { m_nodeEvents = std::move(handler); }
    void setUpdateHandler(UpdateHandler handler) { m_update = std::move(handler); }

private:
    friend class Node;
    void adopt(Node& node, Handle h);
    uint64_t nextArrival() { return ++m_arrival; }
    void notify(Node& node, NodeEvent event);
    void addScheduled(Node& node);
    void setRunning(Handle scene);

    ObjectTable& m_table;
    TextureCache m_textures;
    SpriteFrameCache m_frames;
    FontCache m_fonts;
    AssetResolver m_resolve;
    float m_designWidth = 540;
    float m_designHeight = 960;
    uint64_t m_arrival = 0;
    std::vector<Handle> m_pool;
    Handle m_running;
    Handle m_next;
    bool m_nextPending = false;
    std::vector<Handle> m_scheduled;
    std::vector<Handle> m_dueSpare;
    NodeEventHandler m_nodeEvents;
    UpdateHandler m_update;
};

}  // namespace cm::host

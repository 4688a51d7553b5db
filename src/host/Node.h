#pragma once
// A node of the host's scene graph. The object table owns every node; a
// parent holds one reference on each child, the running scene is held by the
// scene graph, and a new node is held by the graph's frame pool until the end
// of the frame (retain it to keep it unparented longer).
//
// Sections: tree, transform, display, running, drawing.
//
// Transform: position in the parent, rotation clockwise in degrees, skew in
// degrees, scale in x and y, all about the anchor point (a fraction of the
// content size). With the anchor ignored for position, the position names the
// lower-left corner while rotation and scale still turn about the anchor.
//
// Children are ordered by local z-order, then by arrival (the latest addition
// or z-order change goes last). Children below z 0 are drawn before their
// parent, the others after it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/Affine.h"
#include "host/Geometry.h"
#include "host/Handle.h"
#include "host/ObjectTable.h"

namespace cm::host {

class SceneGraph;
class DrawList;

class Node : public HostObject {
public:
    static constexpr std::string_view kTypeName = "Node";

    explicit Node(SceneGraph& graph);
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Handle handle() const { return m_handle; }
    SceneGraph& graph() const { return m_graph; }

    // ---- Tree
    // Throws std::logic_error when the child has a parent already or is this node or an ancestor.
    void addChild(Node& child, int localZOrder = 0, std::string_view name = {});
    // A running child leaves the scene (its exit notice comes first); with clean-up its updates stop.
    void removeChild(Node& child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* parent() const { return m_parent; }
    // In drawing order.
    const std::vector<Node*>& children() const;
    size_t childCount() const { return m_children.size(); }
    // The first child in drawing order with the name or tag; nullptr when none.
    Node* childByName(std::string_view name) const;
    Node* childByTag(int tag) const;
    bool isAncestorOf(const Node& other) const;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int localZOrder() const { return m_localZ; }
    void setLocalZOrder(int z);
    // Orders drawing across the whole tree: draws with a higher value come later; 0 keeps tree order.
    float globalZOrder() const { return m_globalZ; }
    void setGlobalZOrder(float z) { m_globalZ = z; }
    uint64_t orderOfArrival() const { return m_arrival; }

    // ---- Transform
    Vec2 position() const { return m_position; }
    void setPosition(Vec2 p);
    Vec2 anchorPoint() const { return m_anchor; }
    void setAnchorPoint(Vec2 a);
    // The anchor in content units: the pivot of rotation, skew and scale.
    Vec2 anchorPointInPoints() const;
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, m_scaleY); }
    void setScaleY(float sy) { setScale(m_scaleX, sy); }
    float rotation() const { return m_rotation; }
    void setRotation(float degreesClockwise);
    float skewX() const { return m_skewX; }
    float skewY() const { return m_skewY; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    Size2 contentSize() const;
    void setContentSize(Size2 size);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }
    void setIgnoreAnchorPointForPosition(bool ignore);

    const Affine& nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // The same with node points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 world) const;
    Vec2 convertToWorldSpaceAR(Vec2 local) const;
    // The scale in world space: the product of the scales of the node and its ancestors.
    Vec2 worldScale() const;
    // The box around the transformed content, in the parent's space.
    Rect2 boundingBox() const;
    // The same in world (scene) space, where touches are given.
    Rect2 worldBoundingBox() const;

    // ---- Display
    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    // This node and every ancestor are visible.
    bool isRootVisible() const;
    uint8_t opacity() const { return m_opacity; }
    void setOpacity(uint8_t o) { m_opacity = o; }
    Color3B color() const { return m_color; }
    void setColor(Color3B c) { m_color = c; }
    // Children take on this node's shown opacity or colour.
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    void setCascadeColorEnabled(bool on) { m_cascadeColor = on; }
    // What is shown after cascading from the ancestors.
    uint8_t displayedOpacity() const;
    Color3B displayedColor() const;
    // The shader program drawn with; 0 is the host's standard textured program.
    uint32_t program() const { return m_program; }
    void setProgram(uint32_t program) { m_program = program; }

    // ---- Running
    // Part of the running scene.
    bool isRunning() const { return m_running; }
    // Paused nodes get no updates; entering the scene resumes a node.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }
    // Once a frame, while running and not paused, the graph's update handler is called with the handle.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const { return m_updateScheduled; }

    // ---- Drawing
    // Emits the node's own quads; `world` maps content to the scene, `shown` is colour and opacity after
    // cascading. The plain node shows nothing.
    virtual void draw(DrawList& out, const Affine& world, Color4B shown);
    // Around the drawing of the node and its children (a clipping node opens and closes its stencil).
    virtual void beginContent(DrawList& /*out*/, const Affine& /*world*/, Color4B /*shown*/) {}
    virtual void endContent(DrawList& /*out*/) {}

protected:
    // Nodes whose content is laid out lazily (text) do it here; called before the size is read.
    virtual void refreshContent() {}
    void markContentDirty() { m_contentDirty = true; }
    ObjectTable& table() const { return m_table; }

private:
    friend class SceneGraph;
    void enterTree();
    void exitTree();
    void cleanupTree();
    void sortChildren() const;
    void ensureContent() const;
    void markTransformDirty() { m_transformDirty = true; }
    // Children held for the length of a walk in which hooks may change the tree.
    std::vector<Node*> retainedChildren() const;
    void releaseAll(const std::vector<Node*>& nodes) const;

    SceneGraph& m_graph;
    ObjectTable& m_table;
    Handle m_handle;
    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;
    mutable bool m_childrenDirty = false;

    std::string m_name;
    int m_tag = -1;
    int m_localZ = 0;
    float m_globalZ = 0;
    uint64_t m_arrival = 0;

    Vec2 m_position;
    Vec2 m_anchor;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    float m_skewX = 0, m_skewY = 0;
    Size2 m_contentSize;
    bool m_ignoreAnchor = false;
    mutable Affine m_transform;
    mutable bool m_transformDirty = true;
    mutable bool m_contentDirty = false;

    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    uint32_t m_program = 0;

    bool m_running = false;
    // Inside its own exit walk: a hook that removes the node again must not start another.
    bool m_exiting = false;
    bool m_paused = false;
    bool m_updateScheduled = false;
    bool m_inScheduleList = false;
};

}  // namespace cm::host

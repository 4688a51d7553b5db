#pragma once
// The base of every node class: a wrapper whose handle names a node of the
// host's scene graph. Each operation is one host call on that node; a dead
// wrapper (handle 0) reaches no host node: its setters do nothing and its
// getters answer the defaults.
//
// Sections: creation, hooks, tree, transform, display, running, seams.
//
// Nodes are often held as Ref<Node> (layout children, castNode): a class that changes one of these
// operations overrides a virtual one and never hides it with a method of the same name.
//
// Life: made (create, a layout file, or wrapped on first contact by castNode)
// -> enters the running scene (onEnter) -> maybe scheduled into an update list
// -> leaves (onExit: off its update list, retained actions dropped) -> removed
// (the wrapper is dead at once) -> destroyed by the host (garbage notice).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Rect.h"
#include "core/Size.h"
#include "core/UpdateList.h"
#include "core/Vec.h"
#include "engine/Color.h"
#include "engine/ObjectRegistry.h"
#include "engine/Shader.h"
#include "host/Node.h"
#include "host/SceneGraph.h"

namespace cm {

namespace host {
class Node;
}

// The class object of a node class T: the one its wrappers carry and castNode and clone use. Its
// module name is T's kModuleName (inherited when T declares none; only entered classes need one).
template <class T>
NodeClass& classOf() {
    static NodeClassOf<T> nodeClass{std::string(T::kModuleName)};
    return nodeClass;
}

class Node : public Wrapper, public Updatable, public std::enable_shared_from_this<Node> {
public:
    static constexpr std::string_view kModuleName = "Node";

    Node() = default;
    ~Node() override = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- Creation
    // T::createNode(args...) makes the host node, the wrapper is registered under its handle with
    // T's class, then T::init(args...) runs. A class that declares an init hides Node's, so arguments
    // that do not fit it fail to compile rather than skip it.
    template <class T, class... Args>
    static Ref<T> createAs(Args&&... args) {
        static_assert(std::is_base_of_v<Node, T>);
        const host::Handle handle = T::createNode(args...);
        Ref<T> object = std::make_shared<T>();
        registerObject<T>(handle, &classOf<T>(), object);
        object->init(std::forward<Args>(args)...);
        return object;
    }
    static Ref<Node> create() { return createAs<Node>(); }
    // A plain host node; the arguments are for the classes that derive.
    template <class... Args>
    static host::Handle createNode(Args&&...) {
        return makeHostNode();
    }
    // A copy of the host node, registered with this object's class; no init runs. The host copies
    // plain nodes and scenes only: other kinds are logged and give null.
    Ref<Node> clone() const;

    // The wrapper of a handle the host handed over (made on first contact, see castNode of the
    // registry); null for no handle or a wrapper that is not a node.
    static Ref<Node> castNode(host::Handle handle, bool isAutoChild = false);
    // This wrapper as a Ref (null while nothing holds it by Ref).
    Ref<Node> self() { return weak_from_this().lock(); }

    // ---- Hooks
    // Set-up after registration, with the arguments of create. Node has none.
    template <class... Args>
    void init(Args&&...) {}
    // The node entered the running scene (on every entry).
    virtual void onEnter() {}
    // The node leaves the running scene, its handle still set: it leaves its update list and drops
    // its retained actions. An override calls Node::onExit() first.
    virtual void onExit();
    // Once a frame from the update list the node is in.
    void update(float /*delta*/) override {}

    // ---- Tree
    // A dead child is logged and not added; one with a parent already throws (a programming error).
    // Classes that keep their children elsewhere (a scroll view's inner container) override it.
    virtual void addChild(Node& child, int zOrder = 0, std::string_view name = {});
    // As addChild, then the child stands at the centre of this node's content size.
    void addChildToCenter(Node& child, int zOrder = 0, std::string_view name = {});
    // The host takes the node out (with clean-up its updates stop); the wrapper is dead from then,
    // even when the host node lives on, and off its update list whether or not it was running.
    void removeFromParent(bool isCleanUp = true);
    // The children's wrappers keep their handles until their garbage notices.
    void removeAllChildren();
    // Moves the node under another parent (z 0, name kept) without losing the wrapper. Nodes of the
    // subtree that are running again after the move keep their update lists and retained actions.
    void switchParent(Node& parent);
    Ref<Node> getParent() const;
    Ref<Node> getChildByName(std::string_view name, bool isAutoChild = false) const;
    Ref<Node> getChildByTag(int tag) const;
    // In the host's child order.
    std::vector<Ref<Node>> getChildren(bool isAutoChild = false) const;
    // By name; of two children of one name the later in child order.
    std::map<std::string, Ref<Node>, std::less<>> getChildrenNames() const;
    int getChildrenCount() const;
    // The named child of a layout node (an auto child); throws std::runtime_error naming the child
    // when there is none, so that a chain child("a")->child("b") stops cleanly.
    Ref<Node> child(std::string_view name) const;
    template <class T>
    Ref<T> childAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(child(name));
    }
    std::string getName() const;
    void setName(std::string_view name);
    int getTag() const;
    void setTag(int tag);
    void setLocalZOrder(int z);
    void setGlobalZOrder(double z);
    // One host reference more or less on the host node.
    void retain();
    void release();

    // ---- Transform (degrees; the host's rotation turns clockwise, the angle counter-clockwise)
    XY getPosition() const;
    double getPositionX() const;
    double getPositionY() const;
    void setPosition(double x, double y);
    void setPositionX(double x);
    void setPositionY(double y);
    void addPosition(double dx = 0, double dy = 0);
    void setRotation(double degrees);
    double getRotation() const;
    virtual void setAngle(double angle);
    double getAngle() const;
    void setSkewX(double degrees);
    void setSkewY(double degrees);
    void setScale(double scale);
    void setScale(double scaleX, double scaleY);
    void setScaleX(double scale);
    void setScaleY(double scale);
    // The x scale stands for the uniform one.
    double getScale() const;
    double getScaleX() const;
    double getScaleY() const;
    // The host has no origin scale: nothing changes.
    void setOriginScale(double /*scaleX*/, double /*scaleY*/) {}
    Vec getAnchorPoint() const;
    void setAnchorPoint(double x, double y);
    // Sets the anchor and shifts the position so that the node stays where it is on screen.
    void applyAnchorPoint(double x, double y);
    void ignoreAnchorPointForPosition(bool flag);
    virtual Size getContentSize() const;
    double getContentWidth() const;
    void setContentSize(double width, double height);
    void setContentWidth(double width);
    XY convertToNodeSpace(double x = 0, double y = 0) const;
    XY convertToWorldSpace(double x = 0, double y = 0) const;
    XY convertToNodeSpaceAR(double x = 0, double y = 0) const;
    // Without arguments: the world position of the anchor.
    XY convertToWorldSpaceAR(double x = 0, double y = 0) const;
    // In scene coordinates, where touch locations are given.
    Rect getBoundingBox() const;
    // The host has one world rectangle, whatever the target: the bounding box in scene coordinates.
    Rect getWorldRect(std::string_view targetName = {}) const;
    // The product of the x scales of the node and its ancestors.
    double getWorldScale() const;
    // A node named "Scene" takes the visible size (and the layout pass); any other node takes the
    // uniform scale of the visible area's fit scale named by mode, else fitMax.
    void fitScreen(std::optional<std::string_view> mode = std::nullopt);

    // ---- Display (opacity and channels 0..255; values outside are clamped)
    void setVisible(bool flag);
    bool isVisible() const;
    bool isRootVisible() const;
    void setChildrenVisible(bool flag);
    void setOpacity(int opacity);
    int getOpacity() const;
    void setCascadeOpacityEnabled(bool flag);
    // Alpha 255.
    Color getColor() const;
    // Label takes its place with the text colour.
    virtual void setColor(int r = 255, int g = 255, int b = 255);
    // A text of "#" and six hexadecimal digits; throws std::invalid_argument for a text that is no
    // colour.
    void setColorHex(std::string_view text);
    // The r, g, b of the id in ColorList; throws std::out_of_range for an absent id.
    void setColorByID(std::string_view id);
    void setColorByID(int id);
    // Kept as m_isSelected; the child "selected" is shown when true, hidden when false.
    virtual void setSelected(bool flag);
    // Draws the node now, into the render pass that is open (see setVisitPass).
    void visit();

    bool m_isSelected = false;

    // ---- Running
    // Into the given owner's update list, else the running scene's (see setSceneUpdateListSource).
    // Already in that list: nothing changes; in another: it moves. False (logged) when no owner is
    // given and no scene list exists.
    virtual bool scheduleUpdate(UpdateList* ownerList = nullptr);
    virtual void unscheduleUpdate();
    // The update list the node is in, or null.
    UpdateList* scheduledList() const;
    bool isRunning() const;
    // False for a dead wrapper.
    virtual bool pause();
    virtual bool resume();

    // ---- Shaders (engine/NodeShader.cpp; the ids are GLProgramState's)
    // Puts the shader's program state on the host node and makes it m_shader; returns it.
    Ref<Shader> setShader(const Ref<Shader>& shader);
    // No id: clearShader. Else the shader of the id (after the normal shader is recorded); null when
    // the node shows that id already, or when the id names no shader.
    virtual Ref<Shader> setShaderByID(const std::optional<ShaderID>& shaderID);
    // On first use records the node's present program state as its normal shader.
    Ref<Shader> getNomalShader();
    void clearShader();
    // Back to the normal shader; a lit node stays lit with the normal shader's light variant.
    void resetToNormalShader();
    // The light variant of the current shader on the host node (m_shader unchanged); nothing when the
    // shader has no light variant.
    void showLightShader();
    void setHueAsNormalShader(const std::string& id, const std::array<int, 3>& rgb);
    void setGLProgramState(uint32_t programState);
    // Ids 1 and 4 (sprites override them with 2 and 5).
    virtual Ref<Shader> setGrayShader();
    virtual Ref<Shader> setBlackShader();

    Ref<Shader> m_normalShader;
    Ref<Shader> m_shader;
    std::optional<uint32_t> m_glProgramState;

    // ---- Seams
    // The running scene's update list, or null when there is none (before the first scene, and
    // after a scene has dropped its list). The scene base installs it.
    static void setSceneUpdateListSource(std::function<UpdateList*()> source);
    // The widget layout pass that fitScreen runs on a resized "Scene" root (layout files install it).
    static void setLayoutPass(std::function<void(Node&)> pass);
    // Where visit draws (render targets install it while their pass is open).
    static void setVisitPass(std::function<void(host::Node&)> pass);

    // The host node of a live wrapper, or null; nativeAs also null when the node is of another kind.
    host::Node* native() const;
    template <class T>
    T* nativeAs() const {
        return dynamic_cast<T*>(native());
    }
    // The graph's enter, exit and update calls, routed by handle through the registry.
    static void dispatchNodeEvent(host::Handle handle, host::NodeEvent event);
    static void dispatchUpdate(host::Handle handle, float delta);

protected:
    // A new host node of kind T (host::Node, host::Sprite, ...) on the director's scene graph.
    template <class T, class... Args>
    static host::Handle makeHost(Args&&... args) {
        return hostGraph().create<T>(std::forward<Args>(args)...).handle();
    }
    static host::Handle makeHostNode() { return makeHost<host::Node>(); }
    static host::SceneGraph& hostGraph();
    // The host's own per-frame call of update (a scene steps its list from it).
    void scheduleHostUpdate();
    void unscheduleHostUpdate();

private:
    void leaveList();
};

// Enters Node under the host's class id of "Node".
void loadNodeModule();

}  // namespace cm

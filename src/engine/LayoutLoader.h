#pragma once
// Layout files made into node trees: the host builds a file's nodes (their
// kinds, names, display fields and timeline), the nodes that the file marks
// with a custom class name become objects of that class, and a node's named
// children are reached through Node::child, wrapped with their own class on
// the first read.
//
// Sections: classes a layout can name, loading, timelines, the module.
//
// The class of a node, for a key (a class name given by the caller, else the
// node's custom class name, else its native kind): the engine class of that
// name, else the class entered for the native kind, else the panel class
// "NodeUI.<key>"; none is the error "no engine class found: <native kind>".

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LayoutFile.h"
#include "engine/Node.h"

namespace cm {

class ActionTimeline;

namespace host {
class Node;
class SceneGraph;
class Sprite;
}  // namespace host

// ---- Classes a layout can name. Entered explicitly at start-up; a key entered twice throws
// "must not be register".

// Runs a custom node's init with no arguments, once every custom node of the file is registered.
using LayoutInit = std::function<void(Node&)>;
void addLayoutClass(const std::string& key, const NodeClass& nodeClass, LayoutInit init);
// An engine class by its name ("Sprite", "Scale9Sprite").
template <class T>
void registerLayoutClass(const std::string& name) {
    addLayoutClass(name, classOf<T>(), [](Node& node) { static_cast<T&>(node).init(); });
}
// A panel class: the module "NodeUI.<name>".
template <class T>
void registerPanelClass(const std::string& name) {
    addLayoutClass("NodeUI." + name, classOf<T>(), [](Node& node) { static_cast<T&>(node).init(); });
}

// A class whose creation takes arguments: it makes its own host node from the node's "args" (the
// node's type is not used), may finish it once the node's children are built, and its init gets the
// node's data. A wrong argument is logged while the file builds and takes its default; the rest of
// the file is kept.
struct LayoutClassMaker {
    std::function<host::Node&(host::SceneGraph&, const LayoutNodeData&)> make;
    std::function<void(host::Node&, const LayoutNodeData&)> finish;
    std::function<void(Node&, const LayoutNodeData&)> init;
};
void addLayoutClass(const std::string& key, const NodeClass& nodeClass, LayoutClassMaker maker);

// Makes the host node of a layout kind; the loader sets the common fields afterwards. The kinds
// Node, Sprite and Scale9Sprite are built in; a kind with no maker stops the load.
using LayoutKindMaker = std::function<host::Node&(host::SceneGraph&, const LayoutNodeData&)>;
// Takes a child that the file puts under a node of the kind. Containers place it in their content
// (a scroll view's inner container, a list's items, a page view's pages); without one, addChild.
using LayoutChildAdder =
    std::function<void(host::Node& parent, host::Node& child, int zOrder, const std::string& name)>;
void addLayoutKind(const std::string& type, LayoutKindMaker maker, LayoutChildAdder adder = {});

// A sprite of a picture: the frame of that name in a loaded atlas, else the image file (an empty name
// is logged and shows the placeholder).
host::Sprite& makeLayoutSprite(host::SceneGraph& graph, const std::string& image, std::string_view nodeName);

// The class for a node: by className when given, else by its custom class name, else by its native
// kind. Throws std::runtime_error "no engine class found: <kind>" when none fits.
const NodeClass& getAutoChildClass(host::Handle node,
                                   std::optional<std::string_view> className = std::nullopt);
// The custom class name the file gave the node; empty for none.
std::string customClassNameOf(host::Handle node);

// ---- Loading. fileName has no extension: the file read is "<fileName>.layout" in the asset folder.

// The root's wrapper. Every custom node other than the root is registered with its class, then each
// gets its init (no arguments); the root is registered last, with the class of className when given
// (else by its custom class name or kind), and its init is left to the caller. A missing or malformed
// file is logged and gives a placeholder sprite as the root. A node with no class stops the load
// (std::runtime_error).
Ref<Node> createFromCSFile(std::string_view fileName,
                           std::optional<std::string_view> className = std::nullopt);

// The root registered with T itself (wrapped with no members); the file's custom nodes are left
// alone and no init runs.
host::Handle loadLayoutTree(std::string_view fileName, std::vector<host::Handle>* customNodes);
template <class T>
Ref<T> createFromCSFileAs(std::string_view fileName) {
    const host::Handle root = loadLayoutTree(fileName, nullptr);
    return registerObject<T>(root, &classOf<T>(), std::make_shared<T>());
}

// Forgets the parsed files (before a reload).
void clearLayoutCache();

// The layout pass: every node under `root` that the file gave placement rules takes its place (and
// size) in its parent again, parents before children. Node::fitScreen runs it on a resized "Scene".
void doLayout(Node& root);

// ---- Timelines (the root's m_actionTimeline; other nodes have none and the calls do nothing)

std::shared_ptr<ActionTimeline> actionTimelineOf(const Node& node);
// With a name: that animation; without: from frame 0 to the end. Then the end listener is set to
// onEndListener, an empty one clearing an earlier one.
void playCSAnimation(Node& node, std::optional<std::string_view> name = std::nullopt, bool isLoop = true,
                     std::function<void()> onEndListener = {});
void gotoFrameAndPause(Node& node, int index);
void setCSAnimationSpeed(Node& node, double speed);
// Steps every timeline whose root runs and is not paused (the application's update set does it).
void stepTimelines(float delta);

// ---- The module

// The auto-child resolver, the classes Node, Sprite and Scale9Sprite by name, the engine classes
// that take creation arguments (FrameSprite, ProgressTimer, Particle, ClippingNode, SkeletonNode), the layout
// pass, the timeline step in the application's update set and the layout cache in the reload's cache
// clearing.
void loadLayoutModule();
// The engine classes a layout names with their creation arguments (docs/layout-format.md).
void loadLayoutArgClasses();
// Forgets the classes, kinds, side records and the cache (between tests).
void resetLayoutModule();

}  // namespace cm

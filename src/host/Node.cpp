/*
 * Keeps the parent and child links of the scene tree and derives from them each node's transform,
 * shown colour and running state. Transform setters only store a value and mark the cached matrix
 * dirty; it is rebuilt when next read, while world matrices, shown colours and visibility are
 * worked out afresh by climbing m_parent. Entering and leaving the running scene walk down the
 * tree and notify the graph, whose hooks may change the tree, so those walks go over retained
 * copies of the child list.
 */
#include "host/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "host/SceneGraph.h"

namespace cm::host {

namespace {

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

}  // namespace

Node::Node(SceneGraph& graph) : m_graph(graph), m_table(graph.table()) {}

Node::~Node() {
    // Destroyed outright (ObjectTable::destroy) while still a child: the parent must not keep it.
    if (m_parent) {
        std::erase(m_parent->m_children, this);
    }
    // Each child is unlinked before its release, so that a child destroyed by that release finds
    // no parent and leaves m_children alone during the loop.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        m_table.release(child->m_handle);
    }
}

// ---- Tree

void Node::addChild(Node& child, int localZOrder, std::string_view name) {
    if (child.m_parent) {
        throw std::logic_error("addChild: the node has a parent already");
    }
    if (&child == this || child.isAncestorOf(*this)) {
        throw std::logic_error("addChild: a node cannot become its own descendant");
    }
    // The parent's own reference, given back in removeChild or the destructor. The links are
    // complete before enterTree below, since its hooks may already look at the tree.
    m_table.retain(child.m_handle);
    child.m_parent = this;
    child.m_localZ = localZOrder;
    child.m_arrival = m_graph.nextArrival();
    if (!name.empty()) {
        child.m_name = std::string(name);
    }
    m_children.push_back(&child);
    m_childrenDirty = true;
    if (m_running) {
        child.enterTree();
    }
}

void Node::removeChild(Node& child, bool cleanup) {
    if (child.m_parent != this) {
        return;
    }
    // Held while its exit hooks run: they may remove or release it themselves.
    m_table.retain(child.m_handle);
    if (child.m_running) {
        child.exitTree();
    }
    if (cleanup) {
        child.cleanupTree();
    }
    // A hook may have removed the child already, in which case that call gave back the parent's
    // reference; releasing it twice would take someone else's.
    if (child.m_parent == this) {
        m_children.erase(std::find(m_children.begin(), m_children.end(), &child));
        child.m_parent = nullptr;
        m_table.release(child.m_handle);
    }
    m_table.release(child.m_handle);
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent) {
        m_parent->removeChild(*this, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    // Works on a copy because removeChild erases from m_children. A child that a hook has already
    // moved elsewhere is skipped by removeChild's parent check.
    std::vector<Node*> held = retainedChildren();
    for (Node* child : held) {
        removeChild(*child, cleanup);
    }
    releaseAll(held);
}

const std::vector<Node*>& Node::children() const {
    sortChildren();
    return m_children;
}

Node* Node::childByName(std::string_view name) const {
    for (Node* child : children()) {
        if (child->m_name == name) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children()) {
        if (child->m_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

bool Node::isAncestorOf(const Node& other) const {
    for (const Node* p = other.m_parent; p; p = p->m_parent) {
        if (p == this) {
            return true;
        }
    }
    return false;
}

void Node::setLocalZOrder(int z) {
    // Setting the same z keeps the place among siblings; a real change takes a new arrival number.
    // With A and B both at 0, moving A to 1 and back to 0 leaves A after B.
    if (z == m_localZ) {
        return;
    }
    m_localZ = z;
    m_arrival = m_graph.nextArrival();
    if (m_parent) {
        m_parent->m_childrenDirty = true;
    }
}

void Node::sortChildren() const {
    if (!m_childrenDirty) {
        return;
    }
    std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        return a->m_localZ != b->m_localZ ? a->m_localZ < b->m_localZ : a->m_arrival < b->m_arrival;
    });
    m_childrenDirty = false;
}

std::vector<Node*> Node::retainedChildren() const {
    std::vector<Node*> held = children();
    for (Node* child : held) {
        m_table.retain(child->m_handle);
    }
    return held;
}

void Node::releaseAll(const std::vector<Node*>& nodes) const {
    for (Node* node : nodes) {
        m_table.release(node->m_handle);
    }
}

// ---- Transform

void Node::setPosition(Vec2 p) {
    m_position = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    m_anchor = a;
    markTransformDirty();
}

Vec2 Node::anchorPointInPoints() const {
    const Size2 size = contentSize();
    return {m_anchor.x * size.width, m_anchor.y * size.height};
}

void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    markTransformDirty();
}

void Node::setRotation(float degreesClockwise) {
    m_rotation = degreesClockwise;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    m_skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    m_skewY = degrees;
    markTransformDirty();
}

Size2 Node::contentSize() const {
    ensureContent();
    return m_contentSize;
}

void Node::setContentSize(Size2 size) {
    m_contentSize = size;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchor = ignore;
    markTransformDirty();
}

void Node::ensureContent() const {
    if (m_contentDirty) {
        // Cleared before the refresh, so a refreshContent that reads contentSize does not come
        // back in here.
        m_contentDirty = false;
        const_cast<Node*>(this)->refreshContent();
    }
}

const Affine& Node::nodeToParentTransform() const {
    // Must precede the dirty check: a lazy layout may call setContentSize, which moves the pivot
    // and marks the matrix dirty.
    ensureContent();
    if (!m_transformDirty) {
        return m_transform;
    }
    // Each new matrix is multiplied on the left and so applies after the earlier ones: pivot to
    // origin, scale, skew, rotation, then placement. For size 100 by 50, anchor (0.5, 0.5), scale
    // 2 and position (200, 100), the corner (0, 0) goes to (-50, -25), then (-100, -50) and
    // finally (100, 50).
    const Vec2 pivot = anchorPointInPoints();
    Affine m = Affine::translation(-pivot.x, -pivot.y);
    m = Affine{m_scaleX, 0, 0, m_scaleY, 0, 0} * m;
    if (m_skewX != 0 || m_skewY != 0) {
        m = Affine{1, std::tan(radians(m_skewY)), std::tan(radians(m_skewX)), 1, 0, 0} * m;
    }
    if (m_rotation != 0) {
        // Clockwise on a y-up screen.
        const float c = std::cos(radians(m_rotation));
        const float s = std::sin(radians(m_rotation));
        m = Affine{c, -s, s, c, 0, 0} * m;
    }
    Vec2 origin = m_position;
    // Adding the pivot back cancels the first translation, so the lower-left corner of an
    // unscaled, unrotated node lands on m_position.
    if (m_ignoreAnchor) {
        origin.x += pivot.x;
        origin.y += pivot.y;
    }
    m_transform = Affine::translation(origin.x, origin.y) * m;
    m_transformDirty = false;
    return m_transform;
}

// Climbs to the root on each call instead of caching, so moving a parent needs no dirty marks on
// its descendants.
Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        m = p->nodeToParentTransform() * m;
    }
    return m;
}

Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
    const Vec2 p = convertToNodeSpace(world);
    const Vec2 a = anchorPointInPoints();
    return {p.x - a.x, p.y - a.y};
}

Vec2 Node::convertToWorldSpaceAR(Vec2 local) const {
    const Vec2 a = anchorPointInPoints();
    return convertToWorldSpace({local.x + a.x, local.y + a.y});
}

Vec2 Node::worldScale() const {
    Vec2 s{1, 1};
    for (const Node* n = this; n; n = n->m_parent) {
        s.x *= n->m_scaleX;
        s.y *= n->m_scaleY;
    }
    return s;
}

Rect2 Node::boundingBox() const {
    const Size2 size = contentSize();
    return nodeToParentTransform().applyToRect({0, 0, size.width, size.height});
}

Rect2 Node::worldBoundingBox() const {
    const Size2 size = contentSize();
    return nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

// ---- Display

bool Node::isRootVisible() const {
    for (const Node* n = this; n; n = n->m_parent) {
        if (!n->m_visible) {
            return false;
        }
    }
    return true;
}

uint8_t Node::displayedOpacity() const {
    unsigned shown = m_opacity;
    // The first ancestor without cascading ends the climb, even if others above it cascade.
    // Division truncates at each level: 128 under a cascading parent at 128 shows 16384 / 255 =
    // 64.
    for (const Node* p = m_parent; p && p->m_cascadeOpacity; p = p->m_parent) {
        shown = shown * p->m_opacity / 255;
    }
    return static_cast<uint8_t>(shown);
}

Color3B Node::displayedColor() const {
    unsigned r = m_color.r, g = m_color.g, b = m_color.b;
    for (const Node* p = m_parent; p && p->m_cascadeColor; p = p->m_parent) {
        r = r * p->m_color.r / 255;
        g = g * p->m_color.g / 255;
        b = b * p->m_color.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// ---- Running

void Node::scheduleUpdate() {
    if (!m_updateScheduled) {
        m_updateScheduled = true;
        m_graph.addScheduled(*this);
    }
}

void Node::unscheduleUpdate() {
    m_updateScheduled = false;
}

void Node::enterTree() {
    // Set before the children are visited, so a child that a hook adds meanwhile is entered by
    // addChild although the held copy lacks it. The node's own Enter notice follows those of its
    // children.
    m_running = true;
    m_paused = false;
    std::vector<Node*> held = retainedChildren();
    for (Node* child : held) {
        // A hook of an earlier child may have taken this node or that child out.
        if (!m_running) {
            break;
        }
        if (child->m_parent == this && !child->m_running) {
            child->enterTree();
        }
    }
    releaseAll(held);
    if (m_running) {
        m_graph.notify(*this, NodeEvent::Enter);
    }
}

void Node::exitTree() {
    if (m_exiting) {
        return;
    }
    m_exiting = true;
    // Unlike on entering, the node is notified before its children, and while it still counts as
    // running.
    m_graph.notify(*this, NodeEvent::Exit);
    std::vector<Node*> held = retainedChildren();
    for (Node* child : held) {
        if (child->m_parent == this && child->m_running) {
            child->exitTree();
        }
    }
    releaseAll(held);
    m_running = false;
    m_exiting = false;
}

void Node::cleanupTree() {
    unscheduleUpdate();
    for (Node* child : m_children) {
        child->cleanupTree();
    }
}

// ---- Drawing

void Node::draw(DrawList&, const Affine&, Color4B) {}

}  // namespace cm::host

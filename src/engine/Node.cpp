/*
 * Carries out node operations by looking up the host node behind the wrapper's handle at each
 * call, mostly through onHost and readHost. Callbacks for the scene's update list, the layout pass
 * and the visit pass sit in one shared record and are installed from outside. The host's enter,
 * exit and update calls arrive by handle and go to the wrapper the registry holds. Leaving the
 * stage takes a node off its update list and releases its retained actions, but while switchParent
 * runs these exits are collected and settled afterwards.
 */
#include "engine/Node.h"

#include <algorithm>
#include <stdexcept>

#include "core/Log.h"
#include "engine/Director.h"
#include "engine/Visible.h"
#include "host/Node.h"
#include "host/ObjectTable.h"
#include "host/Scene.h"

namespace cm {

namespace {

host::ObjectTable& objects() {
    return host::ObjectTable::shared();
}

// Filled by the static setters further down. A callback may be empty, so its caller tests it
// before the call.
struct Seams {
    std::function<UpdateList*()> sceneList;
    std::function<void(Node&)> layout;
    std::function<void(host::Node&)> visit;
};

Seams& seams() {
    static Seams s;
    return s;
}

// Clamping comes before the narrowing, because a bare cast would wrap 300 round to 44; here 300
// gives 255 and -5 gives 0.
uint8_t channel(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Runs f on the host node of a live wrapper; a dead one reaches nothing.
template <class F>
void onHost(const Node& node, F&& f) {
    if (host::Node* n = node.native()) {
        f(*n);
    }
}

// The fallback's type is also the result type, and the answer of f is converted to it: a getter of
// fractions must pass 0.0, since a plain 0 would cut 1.5 down to 1.
template <class R, class F>
R readHost(const Node& node, R fallback, F&& f) {
    if (const host::Node* n = node.native()) {
        return f(*n);
    }
    return fallback;
}

XY xy(host::Vec2 p) {
    return {p.x, p.y};
}

host::Vec2 vec2(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Lets a missing parent or child travel on as the null handle, which castNode answers with null.
host::Handle handleOf(const host::Node* n) {
    return n ? n->handle() : host::kNullHandle;
}

}  // namespace

// ---- Creation

host::SceneGraph& Node::hostGraph() {
    return Director::getInstance().sceneGraph();
}

// Compares the host's type name to choose what to create, then carries the properties over one by
// one. A property added to the host node is missing from copies until it gets a line here.
// Children, the update list, retained actions and wrapper fields such as m_shader and m_isSelected
// are not carried over, and the copy is not added to a parent.
Ref<Node> Node::clone() const {
    const host::Node* from = native();
    if (!from) {
        return nullptr;
    }
    host::SceneGraph& graph = hostGraph();
    const std::string& kind = objects().typeName(handle());
    host::Node* copy = nullptr;
    if (kind == host::Node::kTypeName) {
        copy = &graph.create<host::Node>();
    } else if (kind == host::Scene::kTypeName) {
        copy = &graph.create<host::Scene>();
    } else {
        logError("clone: the host cannot copy a node of the kind " + kind);
        return nullptr;
    }
    copy->setName(from->name());
    copy->setTag(from->tag());
    copy->setLocalZOrder(from->localZOrder());
    copy->setGlobalZOrder(from->globalZOrder());
    copy->setContentSize(from->contentSize());
    copy->setAnchorPoint(from->anchorPoint());
    copy->setIgnoreAnchorPointForPosition(from->isIgnoreAnchorPointForPosition());
    copy->setPosition(from->position());
    copy->setScale(from->scaleX(), from->scaleY());
    copy->setRotation(from->rotation());
    copy->setSkewX(from->skewX());
    copy->setSkewY(from->skewY());
    copy->setVisible(from->isVisible());
    copy->setOpacity(from->opacity());
    copy->setColor(from->color());
    copy->setCascadeOpacityEnabled(from->isCascadeOpacityEnabled());
    copy->setCascadeColorEnabled(from->isCascadeColorEnabled());
    copy->setProgram(from->program());
    // A wrapper that carries no class object is copied as a plain Node.
    const NodeClass* nodeClass = this->nodeClass() ? this->nodeClass() : &classOf<Node>();
    return std::dynamic_pointer_cast<Node>(
        registerObject(copy->handle(), nodeClass, nodeClass->makeWrapper()));
}

Ref<Node> Node::castNode(host::Handle handle, bool isAutoChild) {
    return std::dynamic_pointer_cast<Node>(::cm::castNode(handle, isAutoChild));
}

// ---- Hooks

namespace {

// While a move runs: the nodes whose exit it caused, settled once the move is done.
std::vector<std::weak_ptr<Node>>* movingExits = nullptr;

}  // namespace

// During a move only this base part is put off; the code of an override still runs at once. A
// wrapper that no Ref holds cannot be noted for later, so it is settled immediately.
void Node::onExit() {
    if (movingExits && !weak_from_this().expired()) {
        movingExits->push_back(weak_from_this());
        return;
    }
    leaveList();
    // The member is emptied before the first release, so a release that leads back here finds
    // nothing to release twice.
    for (host::Handle action : std::exchange(_actions, {})) {
        objects().release(action);
    }
}

// ---- Tree

void Node::addChild(Node& child, int zOrder, std::string_view name) {
    host::Node* c = child.native();
    if (!c) {
        logError("addChild: the child node is gone");
        return;
    }
    onHost(*this, [&](host::Node& n) { n.addChild(*c, zOrder, name); });
}

// Both addChild and getContentSize are virtual, so a class that overrides them decides where the
// child goes and which size is halved: 200 by 100 puts it at (100, 50). With a dead child both
// steps do nothing beyond the log line.
void Node::addChildToCenter(Node& child, int zOrder, std::string_view name) {
    addChild(child, zOrder, name);
    const Size size = getContentSize();
    child.setPosition(size.width / 2, size.height / 2);
}

void Node::removeFromParent(bool isCleanUp) {
    // The exit hook and the garbage notice may drop the last other holders of this wrapper.
    const Ref<Node> keep = self();
    onHost(*this, [&](host::Node& n) { n.removeFromParent(isCleanUp); });
    // This must follow the host call: the exit hook is routed only to a wrapper that still has its
    // handle.
    setHandle(host::kNullHandle);
    // Off the stage no exit hook ran: a removed node must not be stepped again, even while the host
    // keeps its node.
    leaveList();
}

void Node::removeAllChildren() {
    onHost(*this, [](host::Node& n) { n.removeAllChildren(true); });
}

// Takes the node out and adds it again under a host reference of its own, with the exit work of
// the subtree held back until its final place is known. If the new parent is on stage, the nodes
// that run again keep their lists and actions; if it is not, they lose them in the loop at the
// end.
void Node::switchParent(Node& parent) {
    host::Node* n = native();
    host::Node* p = parent.native();
    if (!n) {
        return;
    }
    // The null test must come first, as isAncestorOf needs a real node. Moving a node below itself
    // or one of its descendants would close a loop in the tree.
    if (!p || p == n || n->isAncestorOf(*p)) {
        logError(p ? "switchParent: a node cannot move under itself"
                   : "switchParent: the new parent is gone");
        return;
    }
    const Ref<Node> keep = self();
    const host::Handle h = handle();
    // Between the two parents no parent holds the node, so this reference keeps it alive until it
    // has been added again and its exits are settled.
    objects().retain(h);
    // The moved subtree leaves the scene and comes back: what re-enters keeps its update lists and
    // retained actions; what ends off the stage drops them as any exit does.
    std::vector<std::weak_ptr<Node>> exits;
    {
        // The destructor puts the outer list back even when addChild throws. A hook may start
        // another move inside this one, and that inner move then collects into its own list
        // without losing the outer one.
        struct Moving {
            std::vector<std::weak_ptr<Node>>* outer;
            ~Moving() { movingExits = outer; }
        } moving{std::exchange(movingExits, &exits)};
        // Without clean-up, so that the host's own updates of the subtree are not stopped by the
        // move.
        n->removeFromParent(false);
        // The handle must be in place before addChild, since the enter hook is routed only to a
        // wrapper whose handle matches.
        setHandle(h);
        p->addChild(*n, 0);
    }
    // movingExits has its outer value again here. For a move inside another, onExit therefore
    // notes the node in the outer list, and it is settled only when the outer move ends.
    for (const std::weak_ptr<Node>& exited : exits) {
        if (Ref<Node> node = exited.lock(); node && !node->isRunning()) {
            // The qualified call runs the base part alone; an override has already had its turn
            // when the host reported the exit. A node noted twice does no harm, as the second call
            // finds no list and no actions.
            node->Node::onExit();
        }
    }
    objects().release(h);
}

Ref<Node> Node::getParent() const {
    return castNode(
        readHost(*this, host::kNullHandle, [](const host::Node& n) { return handleOf(n.parent()); }));
}

Ref<Node> Node::getChildByName(std::string_view name, bool isAutoChild) const {
    return castNode(readHost(*this, host::kNullHandle,
                             [&](const host::Node& n) { return handleOf(n.childByName(name)); }),
                    isAutoChild);
}

Ref<Node> Node::getChildByTag(int tag) const {
    return castNode(
        readHost(*this, host::kNullHandle, [&](const host::Node& n) { return handleOf(n.childByTag(tag)); }));
}

std::vector<Ref<Node>> Node::getChildren(bool isAutoChild) const {
    // The handles are gathered first so that castNode, which may make wrappers, does not run while
    // the host's child list is being walked. An entry of the result is null when the handle's
    // wrapper is not a node, so callers must test for it as getChildrenNames does.
    std::vector<host::Handle> handles;
    onHost(*this, [&](const host::Node& n) {
        for (const host::Node* c : n.children()) {
            handles.push_back(c->handle());
        }
    });
    std::vector<Ref<Node>> children;
    children.reserve(handles.size());
    for (host::Handle h : handles) {
        children.push_back(castNode(h, isAutoChild));
    }
    return children;
}

std::map<std::string, Ref<Node>, std::less<>> Node::getChildrenNames() const {
    std::map<std::string, Ref<Node>, std::less<>> byName;
    for (const Ref<Node>& c : getChildren()) {
        if (c) {
            byName[c->getName()] = c;
        }
    }
    return byName;
}

int Node::getChildrenCount() const {
    return readHost(*this, 0, [](const host::Node& n) { return static_cast<int>(n.childCount()); });
}

// Looks among what getChildByName finds and treats a dead wrapper like a missing child: both
// throw, so the result needs no null test.
Ref<Node> Node::child(std::string_view name) const {
    Ref<Node> found = getChildByName(name, true);
    if (!found) {
        throw std::runtime_error("no child named \"" + std::string(name) + "\"");
    }
    return found;
}

std::string Node::getName() const {
    return readHost(*this, std::string(), [](const host::Node& n) { return n.name(); });
}

void Node::setName(std::string_view name) {
    onHost(*this, [&](host::Node& n) { n.setName(std::string(name)); });
}

int Node::getTag() const {
    return readHost(*this, -1, [](const host::Node& n) { return n.tag(); });
}

void Node::setTag(int tag) {
    onHost(*this, [&](host::Node& n) { n.setTag(tag); });
}

void Node::setLocalZOrder(int z) {
    onHost(*this, [&](host::Node& n) { n.setLocalZOrder(z); });
}

void Node::setGlobalZOrder(double z) {
    onHost(*this, [&](host::Node& n) { n.setGlobalZOrder(static_cast<float>(z)); });
}

// The references are not counted here. Pair each retain with a release made before
// removeFromParent, because that call clears the handle and release then does nothing.
void Node::retain() {
    if (alive()) {
        objects().retain(handle());
    }
}

void Node::release() {
    if (alive()) {
        objects().release(handle());
    }
}

// ---- Transform

XY Node::getPosition() const {
    return readHost(*this, XY{}, [](const host::Node& n) { return xy(n.position()); });
}

double Node::getPositionX() const {
    return getPosition().x;
}

double Node::getPositionY() const {
    return getPosition().y;
}

void Node::setPosition(double x, double y) {
    onHost(*this, [&](host::Node& n) { n.setPosition(vec2(x, y)); });
}

void Node::setPositionX(double x) {
    onHost(*this, [&](host::Node& n) { n.setPosition({static_cast<float>(x), n.position().y}); });
}

void Node::setPositionY(double y) {
    onHost(*this, [&](host::Node& n) { n.setPosition({n.position().x, static_cast<float>(y)}); });
}

void Node::addPosition(double dx, double dy) {
    // The sum is made in double and narrowed to float once, on the way to the host.
    onHost(*this, [&](host::Node& n) { n.setPosition(vec2(n.position().x + dx, n.position().y + dy)); });
}

void Node::setRotation(double degrees) {
    onHost(*this, [&](host::Node& n) { n.setRotation(static_cast<float>(degrees)); });
}

double Node::getRotation() const {
    return readHost(*this, 0.0, [](const host::Node& n) { return double{n.rotation()}; });
}

// The sign flips between the two directions of turning: an angle of 30 is stored as a rotation of
// -30, and getAngle turns it back into 30.
void Node::setAngle(double angle) {
    setRotation(-angle);
}

double Node::getAngle() const {
    return -getRotation();
}

void Node::setSkewX(double degrees) {
    onHost(*this, [&](host::Node& n) { n.setSkewX(static_cast<float>(degrees)); });
}

void Node::setSkewY(double degrees) {
    onHost(*this, [&](host::Node& n) { n.setSkewY(static_cast<float>(degrees)); });
}

void Node::setScale(double scale) {
    setScale(scale, scale);
}

void Node::setScale(double scaleX, double scaleY) {
    onHost(*this, [&](host::Node& n) { n.setScale(static_cast<float>(scaleX), static_cast<float>(scaleY)); });
}

void Node::setScaleX(double scale) {
    onHost(*this, [&](host::Node& n) { n.setScaleX(static_cast<float>(scale)); });
}

void Node::setScaleY(double scale) {
    onHost(*this, [&](host::Node& n) { n.setScaleY(static_cast<float>(scale)); });
}

double Node::getScale() const {
    return getScaleX();
}

double Node::getScaleX() const {
    return readHost(*this, 1.0, [](const host::Node& n) { return double{n.scaleX()}; });
}

double Node::getScaleY() const {
    return readHost(*this, 1.0, [](const host::Node& n) { return double{n.scaleY()}; });
}

Vec Node::getAnchorPoint() const {
    return readHost(*this, Vec(),
                    [](const host::Node& n) { return Vec(n.anchorPoint().x, n.anchorPoint().y); });
}

void Node::setAnchorPoint(double x, double y) {
    onHost(*this, [&](host::Node& n) { n.setAnchorPoint(vec2(x, y)); });
}

// Measures how far the new anchor shifts the content origin and takes that shift back through the
// position. For a 100 by 50 node without scale or rotation at (200, 100), going from anchor (0, 0)
// to (0.5, 0.5) moves the origin to (150, 75), so the position becomes (250, 125).
void Node::applyAnchorPoint(double x, double y) {
    onHost(*this, [&](host::Node& n) {
        // The content origin's place in the parent, before and after, whatever the transform.
        const host::Vec2 before = n.nodeToParentTransform().apply({0, 0});
        n.setAnchorPoint(vec2(x, y));
        const host::Vec2 after = n.nodeToParentTransform().apply({0, 0});
        n.setPosition({n.position().x + before.x - after.x, n.position().y + before.y - after.y});
    });
}

void Node::ignoreAnchorPointForPosition(bool flag) {
    onHost(*this, [&](host::Node& n) { n.setIgnoreAnchorPointForPosition(flag); });
}

Size Node::getContentSize() const {
    return readHost(*this, Size(),
                    [](const host::Node& n) { return Size(n.contentSize().width, n.contentSize().height); });
}

// Goes through the virtual getContentSize, so an override's width is the one reported.
double Node::getContentWidth() const {
    return getContentSize().width;
}

void Node::setContentSize(double width, double height) {
    onHost(*this, [&](host::Node& n) {
        n.setContentSize({static_cast<float>(width), static_cast<float>(height)});
    });
}

void Node::setContentWidth(double width) {
    onHost(*this, [&](host::Node& n) {
        // The height kept is the host node's own, not that of an overridden getContentSize.
        n.setContentSize({static_cast<float>(width), n.contentSize().height});
    });
}

namespace {

// A point through one of the host node's space conversions; a dead wrapper gives it back as it is.
XY convertPoint(const Node& node, host::Vec2 (host::Node::*conversion)(host::Vec2) const, double x,
                double y) {
    return readHost(node, XY{x, y}, [&](const host::Node& n) { return xy((n.*conversion)(vec2(x, y))); });
}

}  // namespace

XY Node::convertToNodeSpace(double x, double y) const {
    return convertPoint(*this, &host::Node::convertToNodeSpace, x, y);
}

XY Node::convertToWorldSpace(double x, double y) const {
    return convertPoint(*this, &host::Node::convertToWorldSpace, x, y);
}

XY Node::convertToNodeSpaceAR(double x, double y) const {
    return convertPoint(*this, &host::Node::convertToNodeSpaceAR, x, y);
}

XY Node::convertToWorldSpaceAR(double x, double y) const {
    return convertPoint(*this, &host::Node::convertToWorldSpaceAR, x, y);
}

Rect Node::getBoundingBox() const {
    return readHost(*this, Rect(), [](const host::Node& n) {
        const host::Rect2 r = n.worldBoundingBox();
        return Rect(r.x, r.y, r.width, r.height);
    });
}

Rect Node::getWorldRect(std::string_view) const {
    return getBoundingBox();
}

// Walks up to the root, the node itself included: scales of 2, 0.5 and 3 give 3. The y scales play
// no part, and one mirrored node (a negative x scale) on the way makes the result negative.
double Node::getWorldScale() const {
    return readHost(*this, 1.0, [](const host::Node& n) {
        double scale = 1;
        for (const host::Node* p = &n; p; p = p->parent()) {
            scale *= p->scaleX();
        }
        return scale;
    });
}

void Node::fitScreen(std::optional<std::string_view> mode) {
    host::Node* n = native();
    if (!n) {
        return;
    }
    const Visible& v = visible();
    if (n->name() == "Scene") {
        n->setContentSize({static_cast<float>(v.width), static_cast<float>(v.height)});
        // Runs after the resize so that the pass finds the new size on the node.
        if (seams().layout) {
            seams().layout(*this);
        }
        return;
    }
    // A missing mode and a mode for which fitScale has no value both end at fitMax, and the second
    // case is not logged.
    std::optional<double> scale = mode ? v.fitScale(*mode) : std::nullopt;
    const auto s = static_cast<float>(scale.value_or(v.fitMax));
    n->setScale(s, s);
}

// ---- Display

void Node::setVisible(bool flag) {
    onHost(*this, [&](host::Node& n) { n.setVisible(flag); });
}

bool Node::isVisible() const {
    return readHost(*this, false, [](const host::Node& n) { return n.isVisible(); });
}

bool Node::isRootVisible() const {
    return readHost(*this, false, [](const host::Node& n) { return n.isRootVisible(); });
}

// Reaches direct children only; deeper nodes keep their own flags.
void Node::setChildrenVisible(bool flag) {
    onHost(*this, [&](host::Node& n) {
        for (host::Node* c : n.children()) {
            c->setVisible(flag);
        }
    });
}

void Node::setOpacity(int opacity) {
    onHost(*this, [&](host::Node& n) { n.setOpacity(channel(opacity)); });
}

int Node::getOpacity() const {
    return readHost(*this, 0, [](const host::Node& n) { return int{n.opacity()}; });
}

void Node::setCascadeOpacityEnabled(bool flag) {
    onHost(*this, [&](host::Node& n) { n.setCascadeOpacityEnabled(flag); });
}

Color Node::getColor() const {
    return readHost(*this, Color::WHITE, [](const host::Node& n) {
        const host::Color3B c = n.color();
        return Color(c.r, c.g, c.b, 255);
    });
}

void Node::setColor(int r, int g, int b) {
    onHost(*this, [&](host::Node& n) { n.setColor({channel(r), channel(g), channel(b)}); });
}

void Node::setColorHex(std::string_view text) {
    // A text that is no colour throws here, before anything is set, so the node keeps its old
    // colour. The virtual setColor then does the work, which lets an override such as a label's
    // receive this colour too.
    const RGB c = Color::hexToRGB(text);
    setColor(c.r, c.g, c.b);
}

void Node::setColorByID(std::string_view id) {
    const Color& c = ColorList().at(id);
    setColor(c.r, c.g, c.b);
}

void Node::setColorByID(int id) {
    const Color& c = ColorList().at(id);
    setColor(c.r, c.g, c.b);
}

// The flag is stored first, so m_isSelected changes even when the wrapper is dead or the child is
// missing.
void Node::setSelected(bool flag) {
    m_isSelected = flag;
    onHost(*this, [&](host::Node& n) {
        if (host::Node* selected = n.childByName("selected")) {
            selected->setVisible(flag);
        } else {
            logError("setSelected: the node has no child named \"selected\"");
        }
    });
}

void Node::visit() {
    onHost(*this, [](host::Node& n) {
        if (seams().visit) {
            seams().visit(n);
        } else {
            logError("visit: no render pass is open");
        }
    });
}

// ---- Running

bool Node::scheduleUpdate(UpdateList* ownerList) {
    if (!alive()) {
        return false;
    }
    UpdateList* list = ownerList ? ownerList : (seams().sceneList ? seams().sceneList() : nullptr);
    if (!list) {
        logError("scheduleUpdate: no owner's list given and no running scene's update list");
        return false;
    }
    if (scheduledList() == list) {
        return true;
    }
    leaveList();
    list->add(*this);
    setSchedule(list);
    return true;
}

void Node::unscheduleUpdate() {
    leaveList();
}

UpdateList* Node::scheduledList() const {
    return schedule();
}

// Can be called at any time: without a list it only clears a record that is already empty, which
// lets onExit and removeFromParent both call it for one removal.
void Node::leaveList() {
    if (UpdateList* list = scheduledList()) {
        list->remove(*this);
    }
    setSchedule(nullptr);
}

bool Node::isRunning() const {
    return readHost(*this, false, [](const host::Node& n) { return n.isRunning(); });
}

// Acts on the host node alone and leaves the node's place in its update list as it is.
bool Node::pause() {
    host::Node* n = native();
    if (n) {
        n->pause();
    }
    return n != nullptr;
}

bool Node::resume() {
    host::Node* n = native();
    if (n) {
        n->resume();
    }
    return n != nullptr;
}

// This is separate from scheduleUpdate: the host's calls come in through dispatchUpdate, so a node
// that uses both ways gets update from each of them.
void Node::scheduleHostUpdate() {
    onHost(*this, [](host::Node& n) { n.scheduleUpdate(); });
}

void Node::unscheduleHostUpdate() {
    onHost(*this, [](host::Node& n) { n.unscheduleUpdate(); });
}

// ---- Seams and routing

void Node::setSceneUpdateListSource(std::function<UpdateList*()> source) {
    seams().sceneList = std::move(source);
}

void Node::setLayoutPass(std::function<void(Node&)> pass) {
    seams().layout = std::move(pass);
}

void Node::setVisitPass(std::function<void(host::Node&)> pass) {
    seams().visit = std::move(pass);
}

// Looks the node up afresh on each call. Do not keep the pointer across a call that may remove or
// destroy the node.
host::Node* Node::native() const {
    return alive() ? objects().get<host::Node>(handle()) : nullptr;
}

namespace {

// The live node wrapper of the handle; a dead one gets no more hooks.
Ref<Node> registeredNode(host::Handle handle) {
    auto it = objectRegistry().find(handle);
    Ref<Node> node = it == objectRegistry().end() ? nullptr : std::dynamic_pointer_cast<Node>(it->second);
    // The registry can still hold a wrapper whose handle removeFromParent has cleared, so being
    // found there is not enough: the handles must agree.
    return node && node->handle() == handle ? node : nullptr;
}

}  // namespace

void Node::dispatchNodeEvent(host::Handle handle, host::NodeEvent event) {
    // The local Ref keeps the wrapper alive through the hook, even when the hook removes the node
    // and drops its last other holder.
    if (Ref<Node> node = registeredNode(handle)) {
        event == host::NodeEvent::Enter ? node->onEnter() : node->onExit();
    }
}

void Node::dispatchUpdate(host::Handle handle, float delta) {
    if (Ref<Node> node = registeredNode(handle)) {
        node->update(delta);
    }
}

void loadNodeModule() {
    // Enters the same class object that createAs gives to plain nodes and clone falls back on.
    addCppNodeClass(classOf<Node>());
}

}  // namespace cm

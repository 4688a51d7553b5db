// Layout files made into node trees (LayoutLoader.h).
//
// Sections: building (node kinds, properties, children, custom classes); classes (layout sprites and
// the class table); loading (the cache and file reads); timelines (playing and stepping layout
// animations); the module (entering the kinds and the timeline stepper, and its reset).

#include "engine/LayoutLoader.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/ActionTimeline.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "host/FileSystem.h"
#include "host/Node.h"
#include "host/ObjectTable.h"
#include "host/Scale9Sprite.h"
#include "host/SceneGraph.h"
#include "host/Sprite.h"

namespace cm {

namespace {

// What a class name stands for. One overload of addLayoutClass fills init and the other fills
// maker, leaving the other member empty. nodeClass is a plain pointer, so the class description
// must outlive the table.
struct ClassEntry {
    const NodeClass* nodeClass;
    LayoutInit init;
    LayoutClassMaker maker;
};

// What the host keeps of a node made from a layout file.
struct NodeRecord {
    // Empty when the record exists only for placement rules or for a timeline.
    std::string customClass;
    std::optional<LayoutRelative> relative;
    // Set on the root of a loaded tree. This is the hold that keeps the timeline going:
    // LayoutState::timelines has only weak pointers, so erasing the record ends it unless a caller
    // of actionTimelineOf kept a copy.
    std::shared_ptr<ActionTimeline> timeline;
    // The node's data in its parsed file, for a class whose init takes it.
    std::shared_ptr<const LayoutNodeData> data;
};

// How one "type" of the file is made. An empty adopt means that children are attached with a plain
// addChild.
struct LayoutKind {
    LayoutKindMaker make;
    LayoutChildAdder adopt;
};

// The state shared by building, loading and stepping. records is keyed by handle and isn't told
// when a node dies, so stale entries stay until purgeRecords or stepTimelines removes them.
// documents is keyed by the path that layoutPath gives.
struct LayoutState {
    std::map<std::string, ClassEntry, std::less<>> classes;
    std::map<std::string, LayoutKind, std::less<>> kinds;
    std::unordered_map<host::Handle, NodeRecord, host::HandleHash> records;
    size_t recordsAfterPurge = 0;
    std::map<std::string, std::shared_ptr<const LayoutDocument>, std::less<>> documents;
    std::vector<std::weak_ptr<ActionTimeline>> timelines;
};

LayoutState& state() {
    static LayoutState s;
    return s;
}

host::ObjectTable& objects() {
    return host::ObjectTable::shared();
}

host::SceneGraph& graph() {
    return Director::getInstance().sceneGraph();
}

// Records of destroyed nodes go once the table has grown to twice its size after the last purge.
void purgeRecords() {
    // After a purge that left 100 records the next one runs at 264, and the first one runs at 64.
    // Growing the limit with the table keeps the cost of the full scans small for each record
    // added.
    LayoutState& s = state();
    if (s.records.size() < 2 * s.recordsAfterPurge + 64) {
        return;
    }
    std::erase_if(s.records, [](const auto& entry) { return !objects().contains(entry.first); });
    s.recordsAfterPurge = s.records.size();
}

// The pointer stays good while other records are added, since std::unordered_map doesn't move its
// elements, but not after this record is erased by a purge.
const NodeRecord* recordOf(host::Handle node) {
    auto it = state().records.find(node);
    return it == state().records.end() ? nullptr : &it->second;
}

const ClassEntry* classEntry(std::string_view key) {
    auto it = state().classes.find(key);
    return it == state().classes.end() ? nullptr : &it->second;
}

// "menu" and "menu.layout" both give "menu.layout", so the two spellings share one entry in the
// document cache.
std::string layoutPath(std::string_view fileName) {
    std::string path(fileName);
    if (!path.ends_with(".layout")) {
        path += ".layout";
    }
    return path;
}

// Returns the cached document or reads and parses the file. A failure is logged and not cached, so
// the next call tries the file again.
std::shared_ptr<const LayoutDocument> documentOf(std::string_view fileName) {
    const std::string path = layoutPath(fileName);
    auto& documents = state().documents;
    if (auto it = documents.find(path); it != documents.end()) {
        return it->second;
    }
    // The full path serves only the log messages; the read itself takes the relative path.
    const std::string file = host::FileSystem::instance().fullPathForFilename(path);
    const std::optional<std::string> text = host::FileSystem::instance().readFile(path);
    if (!text) {
        logError(fmt::format("cannot read layout file \"{}\"", file));
        return nullptr;
    }
    std::string error;
    std::optional<LayoutDocument> doc = parseLayout(*text, &error);
    if (!doc) {
        logError(fmt::format("malformed layout file \"{}\": {}", file, error));
        return nullptr;
    }
    // The document moves to its final place before any node is built from it. Records later point
    // at node data inside it, so it must not be moved or changed afterwards.
    auto shared = std::make_shared<const LayoutDocument>(std::move(*doc));
    documents.emplace(path, shared);
    return shared;
}

// ---- Building

host::Rect2 insetsOf(const LayoutNodeData& data) {
    if (!data.capInsets) {
        return {};
    }
    const auto& c = *data.capInsets;
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
            static_cast<float>(c[3])};
}

host::Node& makePlainNode(host::SceneGraph& g, const LayoutNodeData&) {
    return g.create<host::Node>();
}

host::Node& makeSprite(host::SceneGraph& g, const LayoutNodeData& data) {
    host::Sprite& sprite = makeLayoutSprite(g, data.image, data.name);
    sprite.setFlippedX(data.flipX.value_or(false));
    sprite.setFlippedY(data.flipY.value_or(false));
    return sprite;
}

// The image is looked up as an atlas frame first and only then loaded as a texture. The cap insets
// go along in both cases, and without an image the texture is null.
host::Node& makeScale9(host::SceneGraph& g, const LayoutNodeData& data) {
    host::Scale9Sprite& sprite = g.create<host::Scale9Sprite>();
    if (SpriteFrameCache::Frame frame = SpriteFrameCache::getInstance().frame(data.image)) {
        sprite.setSpriteFrame(frame, insetsOf(data));
    } else {
        sprite.setTexture(data.image.empty() ? nullptr : TextureCache::getInstance().addImage(data.image),
                          insetsOf(data));
    }
    sprite.setFlippedX(data.flipX.value_or(false));
    return sprite;
}

host::Vec2 vec2(const std::array<double, 2>& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1])};
}

// Only fields given in the file are set, so the others keep what the node's maker left, such as a
// size taken from a picture. zOrder isn't handled here: buildNode passes it on when the node is
// added to its parent.
void applyFields(host::Node& node, const LayoutNodeData& d) {
    node.setName(d.name);
    if (d.size) {
        node.setContentSize({static_cast<float>((*d.size)[0]), static_cast<float>((*d.size)[1])});
    }
    if (d.anchor) {
        node.setAnchorPoint(vec2(*d.anchor));
    }
    if (d.position) {
        node.setPosition(vec2(*d.position));
    }
    if (d.scale) {
        node.setScale(static_cast<float>((*d.scale)[0]), static_cast<float>((*d.scale)[1]));
    }
    if (d.rotation) {
        node.setRotation(static_cast<float>(*d.rotation));
    }
    if (d.skewX) {
        node.setSkewX(static_cast<float>(*d.skewX));
    }
    if (d.skewY) {
        node.setSkewY(static_cast<float>(*d.skewY));
    }
    if (d.visible) {
        node.setVisible(*d.visible);
    }
    if (d.opacity) {
        // parseLayout has limited opacity and the colour parts to 0 to 255, so these casts to
        // uint8_t lose nothing.
        node.setOpacity(static_cast<uint8_t>(*d.opacity));
    }
    if (d.color) {
        const auto& c = *d.color;
        node.setColor({static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])});
    }
    if (d.cascadeOpacity) {
        node.setCascadeOpacityEnabled(*d.cascadeOpacity);
    }
    if (d.cascadeColor) {
        node.setCascadeColorEnabled(*d.cascadeColor);
    }
    if (d.tag) {
        node.setTag(*d.tag);
    }
}

// Gathered over the whole recursion of one load. customNodes lists a parent before its
// descendants, and the tracks of all the nodes end up in the root's single timeline.
struct Build {
    std::shared_ptr<const LayoutDocument> document;
    std::vector<host::Handle> customNodes;
    std::vector<ActionTimeline::Track> tracks;
};

// The class of a custom class name that makes its own node; null for the others.
const LayoutClassMaker* classMaker(const std::string& customClass) {
    // A class entered with a plain init has no make and gives null as well; its node is then made
    // by the file's type.
    if (customClass.empty()) {
        return nullptr;
    }
    const ClassEntry* entry = classEntry(customClass);
    return entry && entry->maker.make ? &entry->maker : nullptr;
}

// Makes the node, sets its fields, then builds and attaches the children, each with its own
// subtree already complete. Throws when neither a class nor a kind can make the node.
host::Node& buildNode(const LayoutNodeData& data, Build& build) {
    auto& kinds = state().kinds;
    auto kind = kinds.find(data.type);
    const LayoutClassMaker* maker = classMaker(data.customClass);
    // An unknown type is an error only when no class makes the node. With a maker, kind may
    // therefore be the end iterator and must not be dereferenced.
    if (!maker && kind == kinds.end()) {
        throw std::runtime_error("no engine class found: " + data.type);
    }
    // "Node" is also the default, so a file that leaves the type out logs nothing.
    if (maker && data.type != "Node") {
        logError(
            fmt::format("layout node \"{}\": the class {} makes its own node; the type \"{}\" is not used",
                        data.name, data.customClass, data.type));
    }
    if (!maker && !data.args.isNil()) {
        logError(fmt::format("layout node \"{}\": its class takes no creation arguments; args is not used",
                             data.name));
    }
    host::Node& node = maker ? maker->make(graph(), data) : kind->second.make(graph(), data);
    // Runs after the maker, so the fields in the file win over what the maker set.
    applyFields(node, data);
    if (!data.customClass.empty() || data.relative) {
        purgeRecords();
        NodeRecord& record = state().records[node.handle()];
        record.customClass = data.customClass;
        record.relative = data.relative;
        if (maker) {
            // Shares ownership of the whole document while pointing at this one node's data. The
            // data therefore outlives clearLayoutCache, and createFromCSFile can pass it to the
            // class's init.
            record.data = std::shared_ptr<const LayoutNodeData>(build.document, &data);
        }
    }
    if (!data.customClass.empty()) {
        build.customNodes.push_back(node.handle());
    }
    for (const auto& [property, keys] : data.tracks) {
        build.tracks.push_back({node.handle(), property, keys});
    }
    for (const LayoutNodeData& child : data.children) {
        host::Node& c = buildNode(child, build);
        // The test of maker comes first because kind is known to be valid only without one.
        if (!maker && kind->second.adopt) {
            kind->second.adopt(node, c, child.zOrder.value_or(0), child.name);
        } else {
            node.addChild(c, child.zOrder.value_or(0), child.name);
        }
    }
    // Must follow the children: the clipping node's finish looks up its stencil among them by
    // name.
    if (maker && maker->finish) {
        maker->finish(node, data);
    }
    return node;
}

// A visible marker for a file that could not be loaded.
host::Handle placeholderRoot(std::string_view fileName) {
    // The caller still gets a node when a load fails. No record is made for it, so the animation
    // functions find no timeline and do nothing.
    host::Sprite& sprite = graph().create<host::Sprite>();
    sprite.setSpriteFrame(nullptr);
    sprite.setName(std::string(fileName));
    return sprite.handle();
}

host::Handle buildTree(std::string_view fileName, std::vector<host::Handle>* customNodes) {
    std::shared_ptr<const LayoutDocument> doc = documentOf(fileName);
    if (!doc) {
        return placeholderRoot(fileName);
    }
    // The atlases must be in before any node is built, because sprites look up their frames as
    // they are made and would otherwise try the name as a texture file.
    for (const std::string& plist : doc->plists) {
        SpriteFrameCache::getInstance().addPlist(plist);
    }
    Build build{doc, {}, {}};
    host::Node& root = buildNode(doc->root, build);
    purgeRecords();
    // The root gets a timeline even when the file has no tracks. operator[] creates the record
    // here if buildNode made none, with an empty class name.
    state().records[root.handle()].timeline = std::make_shared<ActionTimeline>(
        root.handle(), doc->fps, doc->animations, doc->lastFrame, std::move(build.tracks));
    state().timelines.push_back(state().records[root.handle()].timeline);
    // Replaces what the caller's list held. After a failed load the list is left as it was.
    if (customNodes) {
        *customNodes = std::move(build.customNodes);
    }
    return root.handle();
}

// A plain pointer for use within one call. Null for a destroyed node and for one that isn't the
// root of a loaded layout.
ActionTimeline* timelineOf(const Node& node) {
    const NodeRecord* record = node.alive() ? recordOf(node.handle()) : nullptr;
    return record ? record->timeline.get() : nullptr;
}

// Places a node by its rules in a parent of the given size.
void place(host::Node& node, const LayoutRelative& r, host::Size2 parent) {
    // The size comes first, because the positions below are worked out from the node's new extent.
    if (r.percentSize) {
        node.setContentSize({static_cast<float>((*r.percentSize)[0] * parent.width),
                             static_cast<float>((*r.percentSize)[1] * parent.height)});
    }
    const host::Size2 size = node.contentSize();
    const host::Vec2 anchor = node.anchorPoint();
    // The node's extent left of (below) its anchor, and right of (above) it, in the parent.
    const double w = size.width * node.scaleX(), h = size.height * node.scaleY();
    // Such a node is positioned by its lower left corner, which is the same as an anchor of 0.
    const double ax = node.isIgnoreAnchorPointForPosition() ? 0 : anchor.x;
    const double ay = node.isIgnoreAnchorPointForPosition() ? 0 : anchor.y;
    // Starts from the present position, so an axis without a rule stays where it is.
    host::Vec2 p = node.position();
    if (r.left) {
        p.x = static_cast<float>(*r.left + ax * w);
    } else if (r.right) {
        // In a parent 800 wide, a node 100 wide with anchor 0.5 and right 20 gets 800 - 20 - 50 =
        // 730, which puts its right edge at 780.
        p.x = static_cast<float>(parent.width - *r.right - (1 - ax) * w);
    } else if (r.centerX) {
        // The anchor point lands here whatever its value, so the node's width plays no part.
        p.x = static_cast<float>(parent.width / 2 + *r.centerX);
    }
    if (r.bottom) {
        p.y = static_cast<float>(*r.bottom + ay * h);
    } else if (r.top) {
        p.y = static_cast<float>(parent.height - *r.top - (1 - ay) * h);
    } else if (r.centerY) {
        p.y = static_cast<float>(parent.height / 2 + *r.centerY);
    }
    node.setPosition(p);
}

// Places a child before going into it, so sizes pass down in one run: in a parent 800 wide a child
// of 0.5 becomes 400, and its own child of 0.5 becomes 200. Nodes without rules are left alone,
// but their children are still visited.
void layoutChildren(host::Node& parent) {
    for (host::Node* child : parent.children()) {
        if (const NodeRecord* record = recordOf(child->handle()); record && record->relative) {
            place(*child, *record->relative, parent.contentSize());
        }
        layoutChildren(*child);
    }
}

// The timeline step in the application's update set.
struct TimelineStepper : Updatable {
    void update(float delta) override { stepTimelines(delta); }
};

}  // namespace

// ---- Classes

host::Sprite& makeLayoutSprite(host::SceneGraph& graph, const std::string& image, std::string_view nodeName) {
    host::Sprite& sprite = graph.create<host::Sprite>();
    // An atlas frame wins over an image file of the same name.
    if (SpriteFrameCache::Frame frame = SpriteFrameCache::getInstance().frame(image)) {
        sprite.setSpriteFrame(frame);
    } else {
        if (image.empty()) {
            logError(fmt::format("layout sprite \"{}\" names no image", nodeName));
        }
        // An empty name gets no texture instead of an attempt to load one.
        sprite.setTexture(image.empty() ? nullptr : TextureCache::getInstance().addImage(image));
    }
    return sprite;
}

void addLayoutClass(const std::string& key, const NodeClass& nodeClass, LayoutInit init) {
    // try_emplace leaves an existing entry untouched, so a name entered twice throws and the first
    // class stays.
    auto [it, inserted] = state().classes.try_emplace(key, ClassEntry{&nodeClass, std::move(init), {}});
    if (!inserted) {
        throw std::logic_error("must not be register");
    }
}

void addLayoutClass(const std::string& key, const NodeClass& nodeClass, LayoutClassMaker maker) {
    auto [it, inserted] = state().classes.try_emplace(key, ClassEntry{&nodeClass, {}, std::move(maker)});
    if (!inserted) {
        throw std::logic_error("must not be register");
    }
}

// Unlike a class, a kind entered again replaces the earlier one.
void addLayoutKind(const std::string& type, LayoutKindMaker maker, LayoutChildAdder adder) {
    state().kinds[type] = LayoutKind{std::move(maker), std::move(adder)};
}

// Picks the engine class for a host node: by the name passed in, else by the class name recorded
// from the layout file, else by the native type. Throws when nothing matches.
const NodeClass& getAutoChildClass(host::Handle node, std::optional<std::string_view> className) {
    std::string key;
    if (className) {
        // A name that is given but empty skips the recorded class too and goes on to the native
        // type.
        key = *className;
    } else if (const NodeRecord* record = recordOf(node); record && !record->customClass.empty()) {
        key = record->customClass;
    }
    if (key.empty()) {
        // By the native kind: the class entered for it.
        auto& entered = cppNodeClassList();
        if (auto it = entered.find(objects().typeId(node)); it != entered.end()) {
            return *it->second;
        }
        key = objects().typeName(node);
    }
    // The key is tried as an entered name, then as the class's own name, and last with a prefix,
    // so "Shop" can find "NodeUI.Shop".
    if (const ClassEntry* e = classEntry(key)) {
        return *e->nodeClass;
    }
    for (const auto& [id, entered] : cppNodeClassList()) {
        if (entered->className == key) {
            return *entered;
        }
    }
    if (const ClassEntry* e = classEntry("NodeUI." + key)) {
        return *e->nodeClass;
    }
    throw std::runtime_error("no engine class found: " + objects().typeName(node));
}

std::string customClassNameOf(host::Handle node) {
    const NodeRecord* record = recordOf(node);
    return record ? record->customClass : std::string();
}

// ---- Loading

host::Handle loadLayoutTree(std::string_view fileName, std::vector<host::Handle>* customNodes) {
    // Gives host nodes only: no engine wrappers are made and no init runs. The list of custom
    // nodes includes the root if it names a class.
    return buildTree(fileName, customNodes);
}

Ref<Node> createFromCSFile(std::string_view fileName, std::optional<std::string_view> className) {
    std::vector<host::Handle> customs;
    const host::Handle root = buildTree(fileName, &customs);
    // Held by the frame pool until the frame ends; kept here through the inits, which may take
    // the tree elsewhere.
    objects().retain(root);
    // A destructor does the release so that it also happens when a class lookup or an init throws.
    struct Release {
        host::Handle h;
        ~Release() { objects().release(h); }
    } release{root};
    std::vector<Ref<Node>> wrappers;
    for (host::Handle h : customs) {
        // The root's wrapper is made at the end, where className may choose its class.
        if (h == root) {
            continue;
        }
        const NodeClass& nodeClass = getAutoChildClass(h);
        wrappers.push_back(
            std::dynamic_pointer_cast<Node>(registerObject(h, &nodeClass, nodeClass.makeWrapper())));
    }
    // A second pass, because an init may look for other nodes of the tree: the progress timer
    // searches for its text by name and needs the wrapper's real type. The vector keeps the
    // wrappers alive until then.
    for (const Ref<Node>& wrapper : wrappers) {
        const ClassEntry* entry = classEntry(customClassNameOf(wrapper->handle()));
        if (!entry) {
            entry = classEntry("NodeUI." + customClassNameOf(wrapper->handle()));
        }
        // An init casts the node to its own class without a check, so it must not run on a wrapper
        // of another class.
        if (!entry || entry->nodeClass != wrapper->nodeClass()) {
            continue;
        }
        // A plain init takes the node alone; a maker's init also takes the node data, which
        // buildNode recorded only for nodes that a maker made.
        if (entry->init) {
            entry->init(*wrapper);
        } else if (const NodeRecord* record = recordOf(wrapper->handle());
                   entry->maker.init && record && record->data) {
            entry->maker.init(*wrapper, *record->data);
        }
    }
    const NodeClass& rootClass = getAutoChildClass(root, className);
    return std::dynamic_pointer_cast<Node>(registerObject(root, &rootClass, rootClass.makeWrapper()));
}

// Drops only the cache's hold. Nodes already built keep the documents they need, and the next load
// reads the file again.
void clearLayoutCache() {
    state().documents.clear();
}

// Lays out what is below root; the node's own rules aren't applied, since they depend on its
// parent. Does nothing when the native node is gone.
void doLayout(Node& root) {
    if (host::Node* n = root.native()) {
        layoutChildren(*n);
    }
}

// ---- Timelines

std::shared_ptr<ActionTimeline> actionTimelineOf(const Node& node) {
    const NodeRecord* record = node.alive() ? recordOf(node.handle()) : nullptr;
    return record ? record->timeline : nullptr;
}

void playCSAnimation(Node& node, std::optional<std::string_view> name, bool isLoop,
                     std::function<void()> onEndListener) {
    // Without a timeline the listener is dropped and is never called.
    ActionTimeline* timeline = timelineOf(node);
    if (!timeline) {
        return;
    }
    // A name plays that animation of the file; no name plays from frame 0.
    if (name) {
        timeline->play(*name, isLoop);
    } else {
        timeline->gotoFrameAndPlay(0, isLoop);
    }
    timeline->setLastFrameCallFunc(std::move(onEndListener));
}

void gotoFrameAndPause(Node& node, int index) {
    if (ActionTimeline* timeline = timelineOf(node)) {
        timeline->gotoFrameAndPause(index);
    }
}

void setCSAnimationSpeed(Node& node, double speed) {
    if (ActionTimeline* timeline = timelineOf(node)) {
        timeline->setTimeSpeed(speed);
    }
}

// Advances the timelines by the time passed since the last step.
void stepTimelines(float delta) {
    auto& list = state().timelines;
    std::erase_if(list, [](const std::weak_ptr<ActionTimeline>& t) { return t.expired(); });
    // A step may run callbacks that load another layout and so grow the list, which would break a
    // loop over the list itself. Timelines added meanwhile start with the next call.
    const std::vector<std::weak_ptr<ActionTimeline>> snapshot = list;
    host::ObjectTable::CallbackScope scope(objects());
    for (const auto& weak : snapshot) {
        // The lock keeps the timeline alive through its own step, even if a callback erases its
        // record.
        const std::shared_ptr<ActionTimeline> timeline = weak.lock();
        const host::Node* root = timeline ? graph().node(timeline->root()) : nullptr;
        if (!root) {
            if (timeline) {
                // The root has been destroyed. Erasing its record drops the timeline, and the
                // expired entry leaves the list on the next call.
                state().records.erase(timeline->root());
            }
            continue;
        }
        // A tree that is off the scene or paused keeps its frame and takes no time.
        if (!root->isRunning() || root->isPaused()) {
            continue;
        }
        // Caught for each timeline, so that one that throws doesn't stop the others. It stays in
        // the list and is stepped again next time.
        try {
            timeline->step(delta);
        } catch (const std::exception& e) {
            logError(fmt::format("timeline of node {}: {}", timeline->root().value(), e.what()));
        }
    }
}

// ---- The module

void loadLayoutModule() {
    LayoutState& s = state();
    // try_emplace keeps a kind that was entered under the same name before this call.
    s.kinds.try_emplace("Node", LayoutKind{makePlainNode, {}});
    s.kinds.try_emplace("Sprite", LayoutKind{makeSprite, {}});
    s.kinds.try_emplace("Scale9Sprite", LayoutKind{makeScale9, {}});
    // addLayoutClass throws on a repeated name, so "Node" stands for the whole group: if it is
    // there, none of them is entered again.
    if (!classEntry("Node")) {
        registerLayoutClass<Node>("Node");
        registerLayoutClass<Sprite>("Sprite");
        registerLayoutClass<Scale9Sprite>("Scale9Sprite");
        loadLayoutArgClasses();
    }
    Node::setLayoutPass(doLayout);
    setAutoChildClassResolver(
        [](host::Handle handle, const NodeClass&) -> const NodeClass& { return getAutoChildClass(handle); });
    // Layout animations step with the application; its init empties the update set, so the stepper
    // joins again there.
    static TimelineStepper stepper;
    Application& app = Application::getInstance();
    app.addToUpdateList(stepper);
    // The hook set so far is copied and called first, so joining here doesn't cut off other users
    // of it.
    std::function<void(Application&)> joinEarlier = app.hooks().joinUpdateList;
    app.hooks().joinUpdateList = [joinEarlier](Application& application) {
        if (joinEarlier) {
            joinEarlier(application);
        }
        application.addToUpdateList(stepper);
    };
    std::function<void(bool)> earlier = app.hooks().clearCaches;
    app.hooks().clearCaches = [earlier](bool full) {
        if (earlier) {
            earlier(full);
        }
        clearLayoutCache();
        // Frames and textures go only in a full clear; otherwise just the parsed documents are
        // dropped.
        if (full) {
            SpriteFrameCache::getInstance().removeAllPlist();
            TextureCache::getInstance().releaseAllTextures();
        }
    };
}

void resetLayoutModule() {
    // Empties the class and kind tables with the rest, so loadLayoutModule must run again before
    // the next layout is built. The timelines held only by records end here.
    state() = LayoutState{};
    Node::setLayoutPass(doLayout);
    setAutoChildClassResolver(nullptr);
}

}  // namespace cm

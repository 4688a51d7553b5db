/*
 * Owns the running scene and drives it through frames, holding nodes by handle and looking them up
 * again before use. Node creation puts a reference in the frame pool, which endFrame() gives back.
 * Scene changes requested during a frame wait in one pending slot until beginFrame() hands that
 * slot's reference to the running scene. Handlers may alter the graph while it is being walked, so
 * the loops work on copies or swapped-out lists.
 */
#include "host/SceneGraph.h"

#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "core/Log.h"
#include "host/Node.h"
#include "host/Sprite.h"

namespace cm::host {

SceneGraph::SceneGraph(ObjectTable& table, std::filesystem::path assetRoot)
    : m_table(table), m_textures(assetRoot), m_fonts(assetRoot), m_resolve(rootResolver(assetRoot)) {}

SceneGraph::~SceneGraph() {
    // With both handlers cleared first, leaving the tree below calls nothing in the engine layer.
    m_nodeEvents = nullptr;
    m_update = nullptr;
    if (Node* scene = runningScene(); scene && scene->isRunning()) {
        scene->exitTree();
    }
    m_table.release(m_running);
    // A replacement that never took effect still holds the reference taken in replaceScene().
    if (m_nextPending) {
        m_table.release(m_next);
    }
    for (Handle h : m_pool) {
        m_table.release(h);
    }
    m_table.flushDeferred();
}

void SceneGraph::setAssetResolver(const AssetResolver& resolver) {
    m_textures.setAssetResolver(resolver);
    m_fonts.setAssetResolver(resolver);
    m_resolve = resolver;
}

void SceneGraph::adopt(Node& node, Handle h) {
    node.m_handle = h;
    // The pool takes over the node's first reference and doesn't add one, so endFrame() releases
    // it exactly once.
    m_pool.push_back(h);
}

Sprite& SceneGraph::createSpriteWithFile(const std::string& path) {
    Sprite& sprite = create<Sprite>();
    sprite.setTexture(m_textures.addImage(path));
    return sprite;
}

Sprite& SceneGraph::createSpriteWithFrameName(const std::string& name) {
    Sprite& sprite = create<Sprite>();
    auto frame = m_frames.find(name);
    if (!frame) {
        logError(fmt::format("no sprite frame named \"{}\"", name));
    }
    sprite.setSpriteFrame(std::move(frame));
    return sprite;
}

Node* SceneGraph::node(Handle h) const {
    return m_table.get<Node>(h);
}

// ---- Scenes

void SceneGraph::setDesignSize(float width, float height) {
    m_designWidth = width;
    m_designHeight = height;
}

void SceneGraph::runWithScene(Node& scene) {
    if (runningScene()) {
        throw std::logic_error("runWithScene: a scene is running already");
    }
    // The running scene needs its own reference, since the pool's goes at endFrame().
    m_table.retain(scene.handle());
    setRunning(scene.handle());
}

void SceneGraph::replaceScene(Node& scene) {
    // Retained before the pending one is released, so that passing the same scene twice can't drop
    // its last reference in between.
    m_table.retain(scene.handle());
    if (m_nextPending) {
        m_table.release(m_next);
    }
    m_next = scene.handle();
    m_nextPending = true;
}

void SceneGraph::popScene() {
    if (m_nextPending) {
        m_table.release(m_next);
    }
    // A null handle with the pending flag set means "change to no scene", unlike a cleared flag,
    // which means no change.
    m_next = kNullHandle;
    m_nextPending = true;
}

Node* SceneGraph::runningScene() const {
    return node(m_running);
}

void SceneGraph::setRunning(Handle scene) {
    // The scope keeps the old scene's nodes alive while its exit hooks run. The caller's reference
    // to the new scene passes to m_running, so nothing is retained here.
    ObjectTable::CallbackScope scope(m_table);
    if (Node* old = runningScene()) {
        if (old->isRunning()) {
            old->exitTree();
        }
        old->cleanupTree();
    }
    m_table.release(m_running);
    m_running = scene;
    if (Node* now = runningScene()) {
        now->enterTree();
    }
}

// ---- Frame

void SceneGraph::beginFrame() {
    if (m_nextPending) {
        // The slot is emptied before the switch, so a scene change asked for by an enter or exit
        // hook stays queued for the next frame.
        m_nextPending = false;
        Handle next = m_next;
        m_next = kNullHandle;
        // A scene that died while it waited (a stale handle) leaves no scene running.
        setRunning(m_table.contains(next) ? next : kNullHandle);
    }
}

void SceneGraph::addScheduled(Node& node) {
    // The flag allows one entry per node, so scheduling twice doesn't update it twice a frame.
    if (!node.m_inScheduleList) {
        node.m_inScheduleList = true;
        m_scheduled.push_back(node.handle());
    }
}

void SceneGraph::update(float delta) {
    // Drop entries of freed or unscheduled nodes; a node scheduled again is entered again.
    std::erase_if(m_scheduled, [this](Handle h) {
        Node* n = node(h);
        if (n && !n->isUpdateScheduled()) {
            n->m_inScheduleList = false;
        }
        return !n || !n->m_inScheduleList;
    });
    if (!m_update) {
        return;
    }
    ObjectTable::CallbackScope scope(m_table);
    // Stepped from a copy, since updates schedule and unschedule; the copy's storage is reused
    // from frame to frame (a nested update takes a fresh one).
    std::vector<Handle> due = std::move(m_dueSpare);
    due.assign(m_scheduled.begin(), m_scheduled.end());
    for (Handle h : due) {
        // Looked up anew at each step, because an earlier update may have freed, unscheduled or
        // paused this node.
        const Node* n = node(h);
        if (!n || !n->isUpdateScheduled() || !n->isRunning() || n->isPaused()) {
            continue;
        }
        try {
            m_update(h, delta);
        } catch (const std::exception& e) {
            logError(fmt::format("update of node {}: {}", h.value(), e.what()));
        }
    }
    m_dueSpare = std::move(due);
}

void SceneGraph::endFrame() {
    std::vector<Handle> pool;
    // Swapped out first, so a node made while these are released joins the next pool and not the
    // list being walked.
    pool.swap(m_pool);
    for (Handle h : pool) {
        m_table.release(h);
    }
    m_table.flushDeferred();
}

void SceneGraph::notify(Node& node, NodeEvent event) {
    if (!m_nodeEvents || !m_table.hasScriptID(node.handle())) {
        return;
    }
    ObjectTable::CallbackScope scope(m_table);
    // An exception from the handler is logged here, so it doesn't cut short the walk that enters
    // or leaves the tree.
    try {
        m_nodeEvents(node.handle(), event);
    } catch (const std::exception& e) {
        logError(fmt::format("{} of node {}: {}", event == NodeEvent::Enter ? "onEnter" : "onExit",
                             node.handle().value(), e.what()));
    }
}

}  // namespace cm::host

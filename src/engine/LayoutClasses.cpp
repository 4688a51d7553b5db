// The engine classes whose creation takes arguments, named by a layout file
// with their arguments in the node's "args" (docs/layout-format.md). Each makes
// its host node as its own create would, and its init takes the same
// arguments. A wrong argument is logged once, while the file builds, and takes
// its default; the node and the rest of the file are kept.

#include <cmath>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/ClippingNode.h"
#include "engine/FrameSprite.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Particle.h"
#include "engine/ProgressTimer.h"
#include "engine/SkeletonNode.h"
#include "engine/UI.h"
#include "host/Clipping.h"
#include "host/ProgressTimer.h"
#include "host/SceneGraph.h"
#include "host/SkeletonNode.h"
#include "host/Sprite.h"

namespace cm {

namespace {

void complain(const LayoutNodeData& data, std::string_view key, std::string_view what) {
    logError(fmt::format("layout node \"{}\" ({}): args.{}: {}", data.name, data.customClass, key, what));
}

// Reads one node's arguments. With `report` each wrong, missing (when required) or unknown argument
// is logged; the build reports, init reads the same arguments again quietly.
class Args {
public:
    Args(const LayoutNodeData& data, bool report) : m_data(data), m_report(report) {}
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;
    ~Args() {
        if (!m_report || !m_data.args.isTable()) {
            return;
        }
        for (const auto& [key, value] : m_data.args.asTable()->entries()) {
            if (!key.isText() || !m_read.contains(key.text())) {
                complain(key.toValue().toDisplayString(), "an unknown argument");
            }
        }
    }

    // Empty when absent or wrong.
    std::string text(const char* key, bool required) {
        const Value& v = get(key);
        if (v.isText()) {
            return v.asText();
        }
        if (!v.isNil()) {
            complain(key, "a text is expected");
        } else if (required) {
            complain(key, "is required");
        }
        return {};
    }
    int whole(const char* key, int fallback, int low, int high) {
        const Value& v = get(key);
        if (v.isNil()) {
            return fallback;
        }
        const double n = v.numberOr(NAN);
        if (!(n == std::floor(n) && n >= low && n <= high)) {
            complain(key, fmt::format("a whole number from {} to {} is expected; {} is used", low, high,
                                      fallback));
            return fallback;
        }
        return static_cast<int>(n);
    }
    double positive(const char* key, double fallback) {
        const Value& v = get(key);
        if (v.isNil()) {
            return fallback;
        }
        const double n = v.numberOr(NAN);
        if (!(std::isfinite(n) && n > 0)) {
            complain(key, fmt::format("a number above 0 is expected; {} is used", fallback));
            return fallback;
        }
        return n;
    }
    void complain(std::string_view key, std::string_view what) const {
        if (m_report) {
            cm::complain(m_data, key, what);
        }
    }

private:
    const Value& get(const char* key) {
        m_read.insert(key);
        return m_data.args[key];
    }
    const LayoutNodeData& m_data;
    bool m_report;
    std::set<std::string, std::less<>> m_read;
};

host::Node& nodeOf(host::SceneGraph& graph, host::Handle handle) {
    host::Node* node = graph.node(handle);
    if (!node) {
        throw std::logic_error("a layout class made no node");
    }
    return *node;
}

// ---- FrameSprite: "frames" (the name before "_<n>.png"), "first", "last", "frameTime", "playCount"

struct FrameArgs {
    std::string name;
    FrameSpriteInfo info;
};

FrameArgs frameArgs(const LayoutNodeData& data, bool report) {
    Args args(data, report);
    FrameArgs out;
    out.name = args.text("frames", true);
    out.info.first = args.whole("first", 1, 0, 1'000'000);
    out.info.last = args.whole("last", out.info.first, out.info.first, 1'000'000);
    out.info.frameTime = args.positive("frameTime", out.info.frameTime);
    out.info.playCount = args.whole("playCount", 0, 0, 1'000'000);
    return out;
}

LayoutClassMaker frameSpriteClass() {
    LayoutClassMaker c;
    c.make = [](host::SceneGraph& graph, const LayoutNodeData& data) -> host::Node& {
        const FrameArgs a = frameArgs(data, true);
        return nodeOf(graph, FrameSprite::createNode(a.name, a.info));
    };
    c.init = [](Node& node, const LayoutNodeData& data) {
        const FrameArgs a = frameArgs(data, false);
        static_cast<FrameSprite&>(node).init(a.name, a.info);
    };
    return c;
}

// ---- ProgressTimer: "sprite" (the picture), "text" (a sibling text node that shows the seconds left)

LayoutClassMaker progressTimerClass() {
    LayoutClassMaker c;
    c.make = [](host::SceneGraph& graph, const LayoutNodeData& data) -> host::Node& {
        Args args(data, true);
        host::Sprite& picture = makeLayoutSprite(graph, args.text("sprite", true), data.name);
        args.text("text", false);
        return graph.create<host::ProgressTimer>(picture);
    };
    c.init = [](Node& node, const LayoutNodeData& data) {
        auto& timer = static_cast<ProgressTimer&>(node);
        const auto* host = timer.nativeAs<host::ProgressTimer>();
        const Ref<Node> picture = host && host->sprite() ? Node::castNode(host->sprite()->handle()) : nullptr;
        if (!picture) {
            return;
        }
        Args args(data, false);
        ProgressText text;
        if (const std::string name = args.text("text", false); !name.empty()) {
            const Ref<Node> parent = timer.getParent();
            const Ref<Node> found = parent ? parent->getChildByName(name, true) : nullptr;
            if (auto label = std::dynamic_pointer_cast<Label>(found)) {
                text = ProgressText(label);
            } else if (auto widget = std::dynamic_pointer_cast<Text>(found)) {
                text = ProgressText(widget);
            } else {
                complain(data, "text", fmt::format("no sibling text node named \"{}\"", name));
            }
        }
        // The file places the timer; init would take the picture's place and scale.
        const XY position = timer.getPosition();
        const double scaleX = timer.getScaleX(), scaleY = timer.getScaleY();
        timer.init(picture, text);
        timer.setPosition(position.x, position.y);
        timer.setScale(scaleX, scaleY);
    };
    return c;
}

// ---- Particle: "file" (the description file)

LayoutClassMaker particleClass() {
    LayoutClassMaker c;
    c.make = [](host::SceneGraph& graph, const LayoutNodeData& data) -> host::Node& {
        return nodeOf(graph, Particle::createNode(Args(data, true).text("file", true), nullptr));
    };
    c.init = [](Node& node, const LayoutNodeData& data) {
        static_cast<Particle&>(node).init(Args(data, false).text("file", true), nullptr);
    };
    return c;
}

// ---- ClippingNode: "stencil" (the name of one of its children in the file, which becomes the stencil
// instead of a child)

LayoutClassMaker clippingNodeClass() {
    LayoutClassMaker c;
    c.make = [](host::SceneGraph& graph, const LayoutNodeData&) -> host::Node& {
        return nodeOf(graph, ClippingNode::createNode(nullptr));
    };
    c.finish = [](host::Node& node, const LayoutNodeData& data) {
        Args args(data, true);
        const std::string name = args.text("stencil", false);
        if (name.empty()) {
            return;
        }
        host::Node* stencil = node.childByName(name);
        if (!stencil) {
            args.complain("stencil", fmt::format("no child named \"{}\"", name));
            return;
        }
        // Held by the clipping node before it leaves its parent's hold.
        auto& clipping = static_cast<host::ClippingNode&>(node);
        clipping.setStencil(stencil);
        stencil->removeFromParent(false);
    };
    c.init = [](Node& node, const LayoutNodeData&) {
        const auto* host = node.nativeAs<host::ClippingNode>();
        if (host && host->stencil()) {
            static_cast<ClippingNode&>(node).init(Node::castNode(host->stencil()->handle(), true));
        }
    };
    return c;
}

// ---- SkeletonNode: "character" or "effect" (the skeleton's name in its cache)

std::shared_ptr<SkeletonData> skeletonArgs(const LayoutNodeData& data, bool report) {
    Args args(data, report);
    const std::string character = args.text("character", false);
    const std::string effect = args.text("effect", false);
    if (character.empty() == effect.empty()) {
        args.complain("character", "one of \"character\" and \"effect\" is expected");
        return nullptr;
    }
    return character.empty() ? SkeletonNode::loadEffectData(effect)
                             : SkeletonNode::loadCharacterData(character);
}

LayoutClassMaker skeletonNodeClass() {
    LayoutClassMaker c;
    c.make = [](host::SceneGraph& graph, const LayoutNodeData& data) -> host::Node& {
        const std::shared_ptr<SkeletonData> record = skeletonArgs(data, true);
        return graph.create<host::SkeletonNode>(record ? record->skeletonData : nullptr);
    };
    c.init = [](Node& node, const LayoutNodeData& data) {
        auto& skeleton = static_cast<SkeletonNode&>(node);
        skeleton.setSkeletonData(skeletonArgs(data, false));
        skeleton.init();
    };
    return c;
}

}  // namespace

void loadLayoutArgClasses() {
    addLayoutClass("FrameSprite", classOf<FrameSprite>(), frameSpriteClass());
    addLayoutClass("ProgressTimer", classOf<ProgressTimer>(), progressTimerClass());
    addLayoutClass("Particle", classOf<Particle>(), particleClass());
    addLayoutClass("ClippingNode", classOf<ClippingNode>(), clippingNodeClass());
    addLayoutClass("SkeletonNode", classOf<SkeletonNode>(), skeletonNodeClass());
}

}  // namespace cm

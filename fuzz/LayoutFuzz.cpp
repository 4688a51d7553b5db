// Arbitrary bytes into the layout reader. A document it accepts must hold what the loader relies
// on: keyframes in frame order with as many numbers as their property takes, channels in 0..255,
// the last frame at or after every keyframe and animation end; and its timeline must step through
// every frame without fault.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "engine/ActionTimeline.h"
#include "engine/LayoutFile.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

size_t valuesOf(std::string_view property) {
    if (property == "position" || property == "scale") {
        return 2;
    }
    return property == "color" ? 3 : 1;
}

void checkNode(const cm::LayoutNodeData& node, const cm::LayoutDocument& doc,
               std::vector<cm::ActionTimeline::Track>& tracks) {
    if (node.opacity && (*node.opacity < 0 || *node.opacity > 255)) {
        fail("opacity out of range");
    }
    for (const auto& [property, keys] : node.tracks) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].value.size() != valuesOf(property)) {
                fail("keyframe value of the wrong size");
            }
            if (i > 0 && keys[i].frame < keys[i - 1].frame) {
                fail("keyframes out of order");
            }
            if (keys[i].frame > doc.lastFrame) {
                fail("a keyframe after the last frame");
            }
            for (double v : keys[i].value) {
                if (!std::isfinite(v)) {
                    fail("a value that is not finite");
                }
            }
        }
        tracks.push_back({cm::host::kNullHandle, property, keys});
    }
    for (const cm::LayoutNodeData& child : node.children) {
        checkNode(child, doc, tracks);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Unknown ease names are logged; the log is not what is under test.
    static const bool quiet = (cm::setErrorWriter([](std::string_view) {}), true);
    (void)quiet;
    const auto doc = cm::parseLayout(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc) {
        return 0;
    }
    std::vector<cm::ActionTimeline::Track> tracks;
    checkNode(doc->root, *doc, tracks);
    for (const cm::LayoutAnimation& a : doc->animations) {
        if (a.start > a.end || a.end > doc->lastFrame) {
            fail("an animation outside the timeline");
        }
    }
    cm::ActionTimeline timeline(cm::host::kNullHandle, doc->fps, doc->animations, doc->lastFrame,
                                std::move(tracks));
    timeline.gotoFrameAndPlay(0, true);
    for (int i = 0; i < 8; ++i) {
        timeline.step(0.25f);
        if (!std::isfinite(timeline.currentFrame()) || timeline.currentFrame() > doc->lastFrame) {
            fail("the timeline left its frames");
        }
    }
    return 0;
}

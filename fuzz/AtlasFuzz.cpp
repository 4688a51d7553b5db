// Arbitrary bytes into the atlas reader. Whatever it keeps must be a frame that can be drawn: a
// name, a rectangle of positive finite size at a place inside the first quadrant, finite offsets
// and a positive untrimmed size.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/SpriteFrameCache.h"

namespace {

void check(bool ok, const char* what, const cm::AtlasFrame& f) {
    if (!ok) {
        std::fprintf(stderr, "frame \"%s\": %s\n", f.name.c_str(), what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    cm::parsePlistRect(input);
    cm::parsePlistPoint(input);
    const auto atlas = cm::parseAtlasPlist(input);
    if (!atlas) {
        return 0;
    }
    for (const cm::AtlasFrame& f : atlas->frames) {
        check(!f.name.empty(), "no name", f);
        check(std::isfinite(f.frame.x) && std::isfinite(f.frame.y) && f.frame.x >= 0 && f.frame.y >= 0,
              "place", f);
        check(std::isfinite(f.frame.width) && std::isfinite(f.frame.height) && f.frame.width > 0 &&
                  f.frame.height > 0,
              "size", f);
        check(std::isfinite(f.offset.x) && std::isfinite(f.offset.y), "offset", f);
        check(f.sourceSize.width > 0 && f.sourceSize.height > 0, "untrimmed size", f);
    }
    return 0;
}

// Arbitrary bytes as a TMX map. Reading never crashes; a map that reads has
// layers whose tiles fill their width times their height, and its polygons
// convert to as many points as they had, with an extent of no negative size.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/TileMap.h"
#include "host/TileMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    cm::host::TmxData map;
    std::string error;
    // An external tileset reads as the input itself, so that its paths are fuzzed as well.
    const bool ok = cm::host::parseTmx(input, map, error, [&](const std::string&) {
        return std::optional<std::string>(std::string(input));
    });
    if (!ok) {
        if (error.empty()) {
            std::fprintf(stderr, "refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    for (const cm::host::TmxLayerData& layer : map.layers) {
        if (static_cast<int64_t>(layer.width) * layer.height != static_cast<int64_t>(layer.gids.size())) {
            std::fprintf(stderr, "layer %s: %zu tiles\n", layer.name.c_str(), layer.gids.size());
            std::abort();
        }
    }
    for (const cm::host::MapObjectGroup& group : map.groups) {
        for (const cm::host::MapObject& object : group.objects) {
            const cm::TiledObject converted = cm::convertTiledObject(object);
            if (!converted.points) {
                continue;
            }
            if (converted.points->size() != object.points.size() / 2 * 2) {
                std::fprintf(stderr, "object %d: points lost\n", object.id);
                std::abort();
            }
            if (!(converted.width >= 0 && converted.height >= 0)) {
                std::fprintf(stderr, "object %d: a negative extent\n", object.id);
                std::abort();
            }
        }
    }
    return 0;
}

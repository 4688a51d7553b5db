/*
 * Reads object groups from the host's tile map and turns them into shared, read-only records
 * indexed by name and id. generateGroup walks the host's groups, converts each object and files it
 * in its group's list and indexes; the lookups then work on that table alone, without going back
 * to the map. The table is built anew at every call, so a caller with many lookups should keep it.
 */
#include "engine/TileMap.h"

#include <algorithm>

#include "engine/UI.h"

namespace cm {

TiledObjectRef TiledObjectGroup::getObjectByName(const Value& name) const {
    // Number and text names live in separate maps, so the kind of the argument matters: an object
    // whose name was converted to the number 12 is found by 12 and not by the text "12". A nil
    // name finds nothing.
    if (name.isNumber()) {
        auto it = objectListByNumber.find(name.asNumber());
        return it == objectListByNumber.end() ? nullptr : it->second;
    }
    if (name.isText()) {
        auto it = objectListByName.find(name.asText());
        return it == objectListByName.end() ? nullptr : it->second;
    }
    return nullptr;
}

TiledObjectRef TiledObjectGroup::getObjectByID(int id) const {
    auto it = objectListByID.find(id);
    return it == objectListByID.end() ? nullptr : it->second;
}

TiledObjectRef TiledGroupTable::getObjectByName(std::string_view groupName, const Value& name) const {
    auto it = groups.find(groupName);
    return it == groups.end() ? nullptr : it->second.getObjectByName(name);
}

TiledObjectRef TiledGroupTable::getObjectByID(std::string_view groupName, int id) const {
    auto it = groups.find(groupName);
    return it == groups.end() ? nullptr : it->second.getObjectByID(id);
}

TiledObject convertTiledObject(const host::MapObject& object) {
    TiledObject out;
    out.id = object.id;
    // An unnamed object gets a nil name, which generateGroup leaves out of both name maps; it can
    // still be reached by id or through the list.
    out.name = object.name.empty() ? Value() : textOrNumber(object.name);
    out.type = object.type;
    out.x = object.x;
    out.y = object.y;
    out.width = object.width;
    out.height = object.height;
    // Other shapes keep the host's size and leave points unset, while a polygon without points
    // gets an empty list.
    if (object.shape != host::MapObjectShape::Polygon && object.shape != host::MapObjectShape::Polyline) {
        return out;
    }
    std::vector<double> p(object.points.begin(), object.points.end());
    const size_t n = p.size() / 2;
    // Only the turn at the second point decides; fewer than three points keep their order.
    if (n >= 3) {
        const double ax = p[2] - p[0], ay = p[3] - p[1];
        const double bx = p[4] - p[2], by = p[5] - p[3];
        // The cross product of the first two edges is negative for a clockwise turn with y up. For
        // (0,0), (0,10), (10,10) it is 0*0 - 10*10 = -100, so the order becomes (0,0), (10,10),
        // (0,10). The first point stays first, and a zero product changes nothing.
        if (ax * by - ay * bx < 0) {
            std::vector<double> turned{p[0], p[1]};
            // The unsigned index stops at 1: point 0 is already in the list, and counting below 0
            // would wrap around.
            for (size_t i = n - 1; i >= 1; --i) {
                turned.push_back(p[2 * i]);
                turned.push_back(p[2 * i + 1]);
            }
            p = std::move(turned);
        }
    }
    // The extent starts from a real point rather than zero, so a shape far from its origin is not
    // measured too large. Without points the host's size stays.
    if (n > 0) {
        double minX = p[0], maxX = p[0], minY = p[1], maxY = p[1];
        for (size_t i = 0; i < n; ++i) {
            minX = std::min(minX, p[2 * i]);
            maxX = std::max(maxX, p[2 * i]);
            minY = std::min(minY, p[2 * i + 1]);
            maxY = std::max(maxY, p[2 * i + 1]);
        }
        out.width = maxX - minX;
        out.height = maxY - minY;
    }
    for (size_t i = 0; i < n; ++i) {
        p[2 * i] += object.x;
        p[2 * i + 1] += object.y;
    }
    // Cuts an odd trailing number, which belongs to no point, so the list holds whole x, y pairs.
    p.resize(2 * n);
    out.points = std::move(p);
    return out;
}

void TiledMap::init(const std::string& /*fileName*/) {
    ignoreAnchorPointForPosition(true);
}

std::vector<host::MapObjectGroup> TiledMap::getGroupList() const {
    const auto* map = nativeAs<host::TileMap>();
    return map ? map->objectGroups() : std::vector<host::MapObjectGroup>{};
}

Size TiledMap::getMapSize() const {
    const auto* map = nativeAs<host::TileMap>();
    return map ? Size(map->mapSize().width, map->mapSize().height) : Size();
}

Size TiledMap::getTileSize() const {
    const auto* map = nativeAs<host::TileMap>();
    return map ? Size(map->tileSize().width, map->tileSize().height) : Size();
}

TiledGroupTable TiledMap::generateGroup() const {
    TiledGroupTable table;
    for (const host::MapObjectGroup& hostGroup : getGroupList()) {
        // Groups that share a name are merged into one entry.
        TiledObjectGroup& group = table.groups[hostGroup.name];
        for (const host::MapObject& o : hostGroup.objects) {
            auto object = std::make_shared<const TiledObject>(convertTiledObject(o));
            group.objectList.push_back(object);
            group.objectListByID[object->id] = object;
            if (object->name.isNumber()) {
                group.objectListByNumber[object->name.asNumber()] = object;
            } else if (object->name.isText()) {
                group.objectListByName[object->name.asText()] = object;
            }
        }
    }
    return table;
}

void loadTileMapModule() {
    const host::TypeId layerType = host::ObjectTable::shared().typeIdFor(host::TileLayer::kTypeName);
    cppNodeClassList()[layerType] = &classOf<Node>();
}

}  // namespace cm

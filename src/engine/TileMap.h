#pragma once
// A tile map from a TMX file, and its object groups turned into records that
// game code looks up by group and by object name or id. Polygon points come
// back counter-clockwise, in the map's space, with the extent of their box.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Size.h"
#include "core/Value.h"
#include "engine/Node.h"
#include "host/TileMap.h"

namespace cm {

// One converted object. The name is a number when its text reads as one; nil when it has none.
struct TiledObject {
    int id = 0;
    Value name;
    std::string type;
    double x = 0;
    double y = 0;
    // Rectangles and ellipses: their size; polygon objects: the extent of their points.
    double width = 0;
    double height = 0;
    // x1, y1, x2, y2, ... in the map's space; none for objects without points.
    std::optional<std::vector<double>> points;
};
using TiledObjectRef = std::shared_ptr<const TiledObject>;

struct TiledObjectGroup {
    std::vector<TiledObjectRef> objectList;
    // By name (a number or a text, as converted) and by id; a later object takes an earlier one's place.
    std::map<double, TiledObjectRef> objectListByNumber;
    std::map<std::string, TiledObjectRef, std::less<>> objectListByName;
    std::map<int, TiledObjectRef> objectListByID;

    TiledObjectRef getObjectByName(const Value& name) const;
    TiledObjectRef getObjectByID(int id) const;
};

struct TiledGroupTable {
    std::map<std::string, TiledObjectGroup, std::less<>> groups;
    // Null for a group the map lacks, or an object it lacks.
    TiledObjectRef getObjectByName(std::string_view groupName, const Value& name) const;
    TiledObjectRef getObjectByID(std::string_view groupName, int id) const;
};

// The conversion of one object of the host's group.
TiledObject convertTiledObject(const host::MapObject& object);

class TiledMap : public Node {
public:
    static constexpr std::string_view kModuleName = "TiledMap";
    static Ref<TiledMap> create(const std::string& fileName) { return createAs<TiledMap>(fileName); }
    static host::Handle createNode(const std::string& fileName) { return makeHost<host::TileMap>(fileName); }
    // The position names the lower-left corner whatever the anchor.
    void init(const std::string& fileName);

    // Unconverted, as the host reads them.
    std::vector<host::MapObjectGroup> getGroupList() const;
    Size getMapSize() const;
    Size getTileSize() const;
    TiledGroupTable generateGroup() const;
};

// Enters Node for the host's tile layers, so that a map's layers reached as children are plain nodes.
void loadTileMapModule();

}  // namespace cm

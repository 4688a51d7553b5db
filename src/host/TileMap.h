#pragma once
// A tile map read from a TMX file (orthogonal maps): tile layers as child
// nodes that draw their tiles from the map's tilesets, and the object groups
// as plain records. Positions are in the map's space, y up from the map's
// bottom edge: an object's (x, y) is its lower-left corner (its point, for
// polygons and polylines), and polygon points are relative to it, y up.
//
// A file that is missing or malformed is a logged error and gives an empty
// map (no layers, no groups, size 0).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Node.h"

namespace cm::host {

class Texture;

enum class MapObjectShape { Rectangle, Ellipse, Point, Polygon, Polyline };

struct MapObject {
    int id = 0;
    // Empty when the object has none.
    std::string name;
    std::string type;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    MapObjectShape shape = MapObjectShape::Rectangle;
    // Polygons and polylines: x1, y1, x2, y2, ... relative to (x, y).
    std::vector<float> points;
};

struct MapObjectGroup {
    std::string name;
    std::vector<MapObject> objects;
};

struct TmxTilesetData {
    int firstGid = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    int columns = 0;
    int tileCount = 0;
    // Relative to the map file's folder.
    std::string image;
};

// A tileset with its picture.
struct Tileset : TmxTilesetData {
    std::shared_ptr<Texture> texture;
};

class TileLayer : public Node {
public:
    static constexpr std::string_view kTypeName = "TMXLayer";
    TileLayer(SceneGraph& graph, std::string layerName, int width, int height, std::vector<uint32_t> gids,
              std::shared_ptr<const std::vector<Tileset>> tilesets, Size2 tileSize);
    const std::string& layerName() const { return m_layerName; }
    // Row 0 is the top row; 0 for no tile (flip bits removed).
    uint32_t tileGidAt(int column, int row) const;
    void draw(DrawList& out, const Affine& world, Color4B shown) override;

private:
    std::string m_layerName;
    int m_width;
    int m_height;
    std::vector<uint32_t> m_gids;
    std::shared_ptr<const std::vector<Tileset>> m_tilesets;
    Size2 m_tileSize;
};

class TileMap : public Node {
public:
    static constexpr std::string_view kTypeName = "TMXTiledMap";
    TileMap(SceneGraph& graph, const std::string& fileName);

    bool isLoaded() const { return m_loaded; }
    // In tiles, and one tile in points.
    Size2 mapSize() const { return m_mapSize; }
    Size2 tileSize() const { return m_tileSize; }
    const std::vector<MapObjectGroup>& objectGroups() const { return m_groups; }
    TileLayer* layer(std::string_view name) const;

private:
    bool load(const std::string& fileName);
    Size2 m_mapSize;
    Size2 m_tileSize;
    std::vector<MapObjectGroup> m_groups;
    std::shared_ptr<std::vector<Tileset>> m_tilesets;
    bool m_loaded = false;
};

// Reads the TMX text into the parts a map is made of; false with the reason in `error` for text that
// is no map. Used by TileMap and by the fuzz target.
struct TmxLayerData {
    std::string name;
    int width = 0;
    int height = 0;
    bool visible = true;
    float opacity = 1;
    std::vector<uint32_t> gids;
};
struct TmxData {
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::vector<TmxTilesetData> tilesets;
    std::vector<TmxLayerData> layers;
    std::vector<MapObjectGroup> groups;
};
// External tilesets are read through `readFile` (a name relative to the map's folder); without it they
// are an error.
using TmxFileReader = std::function<std::optional<std::string>(const std::string& name)>;
bool parseTmx(std::string_view text, TmxData& out, std::string& error, const TmxFileReader& readFile = {});

}  // namespace cm::host

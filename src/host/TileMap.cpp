/*
 * Turns the text of a TMX map into plain records, then into scene nodes that draw its tiles.
 * TileMap's constructor runs load, which reads the file and hands it to parseTmx together with a
 * reader for tileset files kept beside the map. The node's own sizes, textures, layers and groups
 * are set once parsing has succeeded, so a failed load leaves them as constructed. The layers
 * share one tileset list through a shared pointer and look each tile number up in it when they
 * draw. Heights in the file run downwards; they are turned upwards during parsing for objects and
 * during drawing for tiles.
 */
#include "host/TileMap.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "core/Log.h"
#include "host/DrawList.h"
#include "host/SceneGraph.h"
#include "host/Sprite.h"
#include "host/Texture.h"

namespace cm::host {

namespace {

// The top three bits of a stored tile number are flags, not part of the number: 0x80000005 masked
// with the complement gives tile 5.
constexpr uint32_t kFlipBits = 0xE0000000u;

// Whole numbers and decimals of an attribute; the fallback when it is absent.
float number(const pugi::xml_node& node, const char* name, float fallback = 0) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        return fallback;
    }
    // Text that is no number comes back from pugixml as 0, not as the fallback; the fallback
    // covers an absent attribute and, below, a non-finite value.
    const float v = a.as_float(fallback);
    // Text such as "nan" or "1e999" would otherwise put a non-finite value into positions and
    // opacity.
    return std::isfinite(v) ? v : fallback;
}

// As with number, present but unreadable text gives 0, so tilewidth="abc" ends up at the callers'
// check for a positive tile size.
int whole(const pugi::xml_node& node, const char* name, int fallback = 0) {
    return node.attribute(name) ? node.attribute(name).as_int(fallback) : fallback;
}

// Keeps the trailing slash so that a name can be appended directly: "maps/a.tmx" gives "maps/",
// and "a.tmx" gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Each character adds six bits to a buffer, and a byte is taken from its top as soon as eight are
// pending. "AQAAAA==" gives the bytes 1, 0, 0, 0: after 'A' (0) and 'Q' (16) twelve bits are
// pending, and 16 >> 4 is 1. Bytes are appended to `out`, which keeps those already decoded when a
// bad character makes the result false.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        }
        // Padding ends the data; the fewer than eight bits still pending are dropped.
        if (c == '=') {
            break;
        }
        const int v = value(c);
        if (v < 0) {
            return false;
        }
        // Only the low `bits` bits still matter. Older ones are shifted out of the unsigned word
        // in time, so the buffer needs no clearing.
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return true;
}

// Appends the layer's tile numbers from one of three forms: <tile> elements when no encoding is
// named, comma-separated text, or base64. It doesn't know how many tiles to expect, so a missing
// <data> element succeeds with none, and parseTmx compares the count with the layer's size.
bool readLayerData(const pugi::xml_node& data, std::vector<uint32_t>& gids, std::string& error) {
    const std::string encoding = data.attribute("encoding").as_string();
    if (data.attribute("compression")) {
        error = "compressed layer data is not supported";
        return false;
    }
    if (encoding.empty()) {
        for (const pugi::xml_node& tile : data.children("tile")) {
            // Read wider than int, because a number with its highest flag bit set doesn't fit a
            // signed 32-bit value.
            gids.push_back(static_cast<uint32_t>(tile.attribute("gid").as_ullong(0)));
        }
        return true;
    }
    const std::string_view text = data.child_value();
    if (encoding == "csv") {
        size_t i = 0;
        while (i < text.size()) {
            // Commas and white space both count as separators, in any number, so line breaks and a
            // trailing comma are accepted. The cast matters because std::isspace is undefined for
            // negative char values.
            while (i < text.size() && (text[i] == ',' || std::isspace(static_cast<unsigned char>(text[i])))) {
                ++i;
            }
            if (i == text.size()) {
                break;
            }
            // Parsed in 64 bits so that a number just above 32 bits is seen and refused instead of
            // wrapping. A minus sign is refused too, as the type is unsigned.
            uint64_t v = 0;
            const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
            if (ec != std::errc() || v > 0xFFFFFFFFu) {
                error = "layer data is not a list of tile numbers";
                return false;
            }
            gids.push_back(static_cast<uint32_t>(v));
            // A successful parse consumes at least one digit, so the loop moves forward on each
            // pass.
            i = static_cast<size_t>(end - text.data());
        }
        return true;
    }
    if (encoding == "base64") {
        std::vector<uint8_t> bytes;
        // The loop below reads four bytes at a time, so a length that is no multiple of 4 has to
        // be refused first.
        if (!decodeBase64(text, bytes) || bytes.size() % 4 != 0) {
            error = "layer data is not base64 of 32-bit tile numbers";
            return false;
        }
        for (size_t i = 0; i < bytes.size(); i += 4) {
            // The lowest byte comes first, whatever the machine's own byte order: 01 00 00 80
            // becomes 0x80000001.
            gids.push_back(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                           static_cast<uint32_t>(bytes[i + 2]) << 16 |
                           static_cast<uint32_t>(bytes[i + 3]) << 24);
        }
        return true;
    }
    error = "unknown layer data encoding \"" + encoding + "\"";
    return false;
}

// Splits at white space, then at the comma: "10,5 -3,2" gives 10, -5, -3, -2. Empty text succeeds
// with no points; on failure the pairs read before the bad one stay in `points`.
bool readPoints(const char* text, std::vector<float>& points) {
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        const size_t comma = pair.find(',');
        if (comma == std::string::npos) {
            return false;
        }
        float x = 0, y = 0;
        const auto rx = std::from_chars(pair.data(), pair.data() + comma, x);
        // For "3," this range is empty, which from_chars reports as an error, so a missing y is
        // refused.
        const auto ry = std::from_chars(pair.data() + comma + 1, pair.data() + pair.size(), y);
        if (rx.ec != std::errc() || ry.ec != std::errc() || !std::isfinite(x) || !std::isfinite(y)) {
            return false;
        }
        // The file counts y downwards.
        points.push_back(x);
        points.push_back(-y);
    }
    return true;
}

// `ts` may come from the map itself or from a tileset file, so the first tile number is passed in
// by the caller. Only the tile size is checked here; a column count of 0 is accepted, and draw
// then works it out from the picture.
bool readTileset(pugi::xml_node ts, int firstGid, TmxTilesetData& out, std::string& error) {
    out.firstGid = firstGid;
    out.tileWidth = whole(ts, "tilewidth");
    out.tileHeight = whole(ts, "tileheight");
    out.spacing = whole(ts, "spacing");
    out.margin = whole(ts, "margin");
    out.columns = whole(ts, "columns");
    out.tileCount = whole(ts, "tilecount");
    out.image = ts.child("image").attribute("source").as_string();
    if (out.tileWidth <= 0 || out.tileHeight <= 0) {
        error = "a tileset without a positive tile size";
        return false;
    }
    return true;
}

}  // namespace

// Walks the direct children of <map> in file order, so tilesets, layers and groups keep that
// order; other elements are passed over. `out` is filled along the way and may be partly filled
// when the result is false, so a caller should drop it then.
bool parseTmx(std::string_view text, TmxData& out, std::string& error, const TmxFileReader& readFile) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        error = std::string("not XML: ") + parsed.description();
        return false;
    }
    const pugi::xml_node map = doc.child("map");
    if (!map) {
        error = "no <map> element";
        return false;
    }
    const std::string orientation = map.attribute("orientation").as_string("orthogonal");
    if (orientation != "orthogonal") {
        error = "only orthogonal maps are drawn, not \"" + orientation + "\"";
        return false;
    }
    out.width = whole(map, "width");
    out.height = whole(map, "height");
    out.tileWidth = whole(map, "tilewidth");
    out.tileHeight = whole(map, "tileheight");
    // A map of zero columns or rows is accepted, but a tile needs a real size.
    if (out.width < 0 || out.height < 0 || out.tileWidth <= 0 || out.tileHeight <= 0) {
        error = "the map's size or tile size is not positive";
        return false;
    }
    // The y of the map's top edge, used to turn object heights over: 10 rows of 32 give 320.
    // Multiplying as floats avoids an int overflow.
    const float mapHeight = static_cast<float>(out.height) * static_cast<float>(out.tileHeight);
    for (const pugi::xml_node& child : map.children()) {
        const std::string_view kind = child.name();
        if (kind == "tileset") {
            TmxTilesetData ts;
            const int firstGid = whole(child, "firstgid", 1);
            // A null result means the attribute is absent and the tileset is written out in the
            // map itself.
            if (const char* source = child.attribute("source").as_string(nullptr)) {
                const std::optional<std::string> external = readFile ? readFile(source) : std::nullopt;
                pugi::xml_document tsx;
                if (!external || !tsx.load_buffer(external->data(), external->size()) ||
                    !tsx.child("tileset")) {
                    error = std::string("tileset \"") + source + "\" cannot be read";
                    return false;
                }
                if (!readTileset(tsx.child("tileset"), firstGid, ts, error)) {
                    return false;
                }
                // A tileset file names its picture relative to itself, while the record holds it
                // relative to the map: "tiles/a.tsx" with "a.png" becomes "tiles/a.png".
                ts.image = folderOf(source) + ts.image;
            } else if (!readTileset(child, firstGid, ts, error)) {
                return false;
            }
            out.tilesets.push_back(std::move(ts));
        } else if (kind == "layer") {
            TmxLayerData layer;
            layer.name = child.attribute("name").as_string();
            layer.width = whole(child, "width", out.width);
            layer.height = whole(child, "height", out.height);
            layer.visible = whole(child, "visible", 1) != 0;
            layer.opacity = number(child, "opacity", 1);
            if (!readLayerData(child.child("data"), layer.gids, error)) {
                error = "layer \"" + layer.name + "\": " + error;
                return false;
            }
            // tileGidAt indexes the numbers relying on this count. Negative sizes are refused
            // separately because -2 times -3 would match six tiles, and the product is taken in 64
            // bits so that it can't overflow.
            if (layer.width < 0 || layer.height < 0 ||
                static_cast<int64_t>(layer.width) * layer.height != static_cast<int64_t>(layer.gids.size())) {
                error = "layer \"" + layer.name + "\" holds " + std::to_string(layer.gids.size()) +
                        " tiles, not its width times its height";
                return false;
            }
            out.layers.push_back(std::move(layer));
        } else if (kind == "objectgroup") {
            MapObjectGroup group;
            group.name = child.attribute("name").as_string();
            for (const pugi::xml_node& o : child.children("object")) {
                MapObject object;
                object.id = whole(o, "id");
                object.name = o.attribute("name").as_string();
                // The inner value is the fallback: `class` is used when `type` is absent.
                object.type = o.attribute("type").as_string(o.attribute("class").as_string());
                object.width = number(o, "width");
                object.height = number(o, "height");
                object.x = number(o, "x");
                // In a map 320 high, an object at y 64 gets 256. That stands for points, polygons
                // and polylines; a rectangle or ellipse 32 high is lowered further to 224 below.
                object.y = mapHeight - number(o, "y");
                // A polygon wins when an object holds both kinds of line.
                if (pugi::xml_node poly = o.child("polygon"); poly || o.child("polyline")) {
                    object.shape = poly ? MapObjectShape::Polygon : MapObjectShape::Polyline;
                    const pugi::xml_node line = poly ? poly : o.child("polyline");
                    if (!readPoints(line.attribute("points").as_string(), object.points)) {
                        error = "object " + std::to_string(object.id) + ": points are not x,y pairs";
                        return false;
                    }
                } else if (o.child("point")) {
                    object.shape = MapObjectShape::Point;
                } else {
                    object.shape = o.child("ellipse") ? MapObjectShape::Ellipse : MapObjectShape::Rectangle;
                    // The lower-left corner, as everywhere in the map's space.
                    object.y -= object.height;
                }
                group.objects.push_back(std::move(object));
            }
            out.groups.push_back(std::move(group));
        }
    }
    return true;
}

// ---- Layers

TileLayer::TileLayer(SceneGraph& graph, std::string layerName, int width, int height,
                     std::vector<uint32_t> gids, std::shared_ptr<const std::vector<Tileset>> tilesets,
                     Size2 tileSize)
    : Node(graph),
      m_layerName(std::move(layerName)),
      m_width(width),
      m_height(height),
      m_gids(std::move(gids)),
      m_tilesets(std::move(tilesets)),
      m_tileSize(tileSize) {
    setContentSize(
        {static_cast<float>(width) * tileSize.width, static_cast<float>(height) * tileSize.height});
    // Uses the member because the parameter has already been moved from.
    setName(m_layerName);
}

// Tiles are stored row by row, so in a layer 10 wide column 3 of row 2 is entry 23. Positions
// outside the layer answer 0, the same as an empty cell. The constructor doesn't check that the
// list holds width times height numbers; its caller must see to that.
uint32_t TileLayer::tileGidAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= m_width || row >= m_height) {
        return 0;
    }
    return m_gids[static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(column)] &
           ~kFlipBits;
}

void TileLayer::draw(DrawList& out, const Affine& world, Color4B shown) {
    for (int row = 0; row < m_height; ++row) {
        for (int column = 0; column < m_width; ++column) {
            const uint32_t gid = tileGidAt(column, row);
            if (gid == 0) {
                continue;
            }
            // The tileset with the highest first number not above the tile's.
            const Tileset* set = nullptr;
            // The whole list is searched, so the tilesets needn't be sorted. With first numbers 1
            // and 101, tile 150 belongs to the second and is its local tile 49.
            for (const Tileset& ts : *m_tilesets) {
                if (static_cast<uint32_t>(ts.firstGid) <= gid && (!set || ts.firstGid > set->firstGid)) {
                    set = &ts;
                }
            }
            if (!set || !set->texture || set->texture->width() == 0) {
                continue;
            }
            const int local = static_cast<int>(gid - static_cast<uint32_t>(set->firstGid));
            // Without a stated count, the columns come from the picture's width. The last column
            // has no spacing after it, hence the added one: width 238, margin 1, spacing 2 and
            // tiles of 32 give (238 - 2 + 2) / 34 = 7. At least 1 is kept, since the count divides
            // below.
            const int columns = set->columns > 0
                                    ? set->columns
                                    : std::max(1, (set->texture->width() - 2 * set->margin + set->spacing) /
                                                      (set->tileWidth + set->spacing));
            // With those numbers, local tile 9 is in column 2 of row 1, at x 1 + 2 * 34 = 69 and y
            // 1 + 34 = 35.
            const Rect2 source{
                static_cast<float>(set->margin + (local % columns) * (set->tileWidth + set->spacing)),
                static_cast<float>(set->margin + (local / columns) * (set->tileHeight + set->spacing)),
                static_cast<float>(set->tileWidth), static_cast<float>(set->tileHeight)};
            // Row 0 is the top, so with 10 rows of 32 it is placed at y 288. The quad has the
            // tileset's tile size but starts at the cell's lower-left corner, so a larger tile
            // reaches up and right over its neighbours.
            const Rect2 area{static_cast<float>(column) * m_tileSize.width,
                             static_cast<float>(m_height - 1 - row) * m_tileSize.height,
                             static_cast<float>(set->tileWidth), static_cast<float>(set->tileHeight)};
            out.addQuad(set->texture.get(), BlendFunc{}, program(), world, area,
                        frameUV(*set->texture, source, false, {0, 0, source.width, source.height}), shown);
        }
    }
}

// ---- The map

TileMap::TileMap(SceneGraph& graph, const std::string& fileName)
    : Node(graph), m_tilesets(std::make_shared<std::vector<Tileset>>()) {
    m_loaded = load(fileName);
}

// Gives the first match in child order, or null. The cast is needed because other kinds of node
// can be children too.
TileLayer* TileMap::layer(std::string_view name) const {
    for (Node* child : children()) {
        if (auto* l = dynamic_cast<TileLayer*>(child); l && l->layerName() == name) {
            return l;
        }
    }
    return nullptr;
}

bool TileMap::load(const std::string& fileName) {
    // Serves both the map and its tileset files. Binary mode hands the bytes to the parser without
    // newline translation.
    auto read = [&](const std::string& name) -> std::optional<std::string> {
        std::ifstream in(graph().resolveAsset(name), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::optional<std::string> text = read(fileName);
    if (!text) {
        logError("TileMap: \"" + fileName + "\": the file cannot be read");
        return false;
    }
    TmxData data;
    std::string error;
    const std::string folder = folderOf(fileName);
    // Tileset names are relative to the map: "maps/a.tmx" asking for "tiles/t.tsx" reads
    // "maps/tiles/t.tsx".
    if (!parseTmx(*text, data, error, [&](const std::string& name) { return read(folder + name); })) {
        logError("TileMap: \"" + fileName + "\": " + error);
        return false;
    }
    m_mapSize = {static_cast<float>(data.width), static_cast<float>(data.height)};
    m_tileSize = {static_cast<float>(data.tileWidth), static_cast<float>(data.tileHeight)};
    setContentSize({m_mapSize.width * m_tileSize.width, m_mapSize.height * m_tileSize.height});
    for (const TmxTilesetData& ts : data.tilesets) {
        Tileset set{ts, nullptr};
        // A tileset without a picture keeps a null texture but stays in the list, so its tile
        // numbers still resolve to it and draw skips them.
        if (!ts.image.empty()) {
            set.texture = graph().textures().addImage(folder + ts.image);
        }
        m_tilesets->push_back(std::move(set));
    }
    // Rising z values put later layers of the file over earlier ones.
    int z = 0;
    for (TmxLayerData& l : data.layers) {
        auto& layer =
            graph().create<TileLayer>(l.name, l.width, l.height, std::move(l.gids), m_tilesets, m_tileSize);
        layer.setVisible(l.visible);
        // Clamped before the cast, because converting a float outside the range of uint8_t is
        // undefined; 0.5 gives 127.
        layer.setOpacity(static_cast<uint8_t>(std::clamp(l.opacity, 0.0f, 1.0f) * 255));
        addChild(layer, z++);
    }
    m_groups = std::move(data.groups);
    return true;
}

}  // namespace cm::host

/*
 * Checks the reading of TMX maps and the nodes made from them. The first tests hand text straight
 * to the parser and look at the tile numbers, the objects and the reasons for refusal. The later
 * ones write maps and a tileset image into a temporary folder and create map nodes through a scene
 * graph that reads from there, then check layers, quads and logged errors. Both halves build on
 * the same small map text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "host/DrawList.h"
#include "host/SceneGraph.h"
#include "host/TileMap.h"
#include "support/ImageCompare.h"
#include "support/TempDir.h"

namespace cm::host {
namespace {

// A 3 x 2 map of 16-point tiles over a 2-tile tileset.
std::string mapText(const std::string& data, const std::string& extra = "") {
    // The data element goes into the one layer, and the extra text stands just before the map's
    // end, so a test can damage either without writing a whole map.
    return R"(<?xml version="1.0"?>
<map version="1.9" orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="2" columns="2">
  <image source="tiles.png" width="32" height="16"/>
 </tileset>
 <layer id="1" name="ground" width="3" height="2">)" +
           data + R"(</layer>
 <objectgroup id="2" name="walls">
  <object id="4" name="door" x="16" y="8" width="10" height="6"/>
  <object id="5" name="7" x="4" y="4"><polygon points="0,0 10,0 10,-10"/></object>
  <object id="6" x="1" y="2"><point/></object>
 </objectgroup>)" +
           extra + "</map>";
}

// The first row is the map's top one, and 0 means no tile. The line break between the rows has to
// be accepted as well.
const std::string kCsv = R"(<data encoding="csv">1,0,2,
2,1,0</data>)";

TEST(TmxTest, LayerDataReadsTheSameInEveryEncoding) {
    // A tile element without a gid counts as 0, the same as an empty cell in the other encodings.
    const std::string xml =
        R"(<data><tile gid="1"/><tile/><tile gid="2"/><tile gid="2"/><tile gid="1"/><tile/></data>)";
    // 1, 0, 2, 2, 1, 0 as little-endian 32-bit numbers.
    const std::string base64 = R"(<data encoding="base64">AQAAAAAAAAACAAAAAgAAAAEAAAAAAAAA</data>)";
    for (const std::string& data : {kCsv, xml, base64}) {
        TmxData out;
        std::string error;
        ASSERT_TRUE(parseTmx(mapText(data), out, error)) << error;
        ASSERT_EQ(out.layers.size(), 1u);
        EXPECT_EQ(out.layers[0].gids, (std::vector<uint32_t>{1, 0, 2, 2, 1, 0}));
    }
}

TEST(TmxTest, ObjectsStandInTheMapsSpaceWithYUp) {
    TmxData out;
    std::string error;
    ASSERT_TRUE(parseTmx(mapText(kCsv), out, error)) << error;
    ASSERT_EQ(out.groups.size(), 1u);
    const std::vector<MapObject>& objects = out.groups[0].objects;
    ASSERT_EQ(objects.size(), 3u);
    // The map is 32 high: the door's top edge at 24, its lower-left corner at 18.
    EXPECT_EQ(objects[0].name, "door");
    EXPECT_EQ(objects[0].x, 16);
    EXPECT_EQ(objects[0].y, 18);
    EXPECT_EQ(objects[0].shape, MapObjectShape::Rectangle);
    EXPECT_EQ(objects[1].shape, MapObjectShape::Polygon);
    // A polygon has no height to take off: its start is at 32 - 4 = 28. Its points are relative to
    // that start, so turning y upwards only changes their sign, and -10 becomes 10.
    EXPECT_EQ(objects[1].y, 28);
    EXPECT_EQ(objects[1].points, (std::vector<float>{0, 0, 10, 0, 10, 10}));
    EXPECT_EQ(objects[2].shape, MapObjectShape::Point);
    EXPECT_EQ(objects[2].name, "");
}

TEST(TmxTest, MalformedMapsAreRefusedWithAReason) {
    // Each case needs just a part of the message. The tile number cases cover a letter and
    // 99999999999, which does not fit in 32 bits; the one before them has 2 numbers where the 3 x
    // 2 layer needs 6. The last is refused because a tileset in another file cannot be read from
    // the text alone.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "not XML"},
        {"<map", "not XML"},
        {"<tileset/>", "no <map>"},
        {R"(<map orientation="isometric" tilewidth="1" tileheight="1"/>)", "orthogonal"},
        {R"(<map width="2" height="2" tilewidth="0" tileheight="16"/>)", "tile size"},
        {mapText(R"(<data encoding="csv">1,2</data>)"), "width times its height"},
        {mapText(R"(<data encoding="csv">1,x,2,3,4,5</data>)"), "tile numbers"},
        {mapText(R"(<data encoding="csv">1,99999999999,2,3,4,5</data>)"), "tile numbers"},
        {mapText(R"(<data encoding="base64" compression="zlib">eJw=</data>)"), "compressed"},
        {mapText(R"(<data encoding="base64">AQ$A</data>)"), "base64"},
        {mapText(R"(<data encoding="hex">00</data>)"), "encoding"},
        {mapText(kCsv, R"(<objectgroup><object id="9"><polygon points="1;2 3"/></object></objectgroup>)"),
         "x,y pairs"},
        {mapText(kCsv, R"(<tileset firstgid="3" source="other.tsx"/>)"), "other.tsx"},
    };
    for (const auto& c : cases) {
        TmxData out;
        std::string error;
        EXPECT_FALSE(parseTmx(c.text, out, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

struct TileMapTest : ::testing::Test {
    test::TempDir dir;
    ObjectTable table;
    // Held by pointer so that it can be made after the files are written and destroyed while the
    // table and the error writer are still in place.
    std::unique_ptr<SceneGraph> graph;
    std::vector<std::string> errors;

    TileMapTest() {
        setErrorWriter([this](std::string_view line) { errors.emplace_back(line); });
        // 32 x 16 pixels hold exactly the two 16-point tiles that the map text declares.
        cm::testing::Image tiles{32, 16, std::vector<uint8_t>(32 * 16 * 4, 255)};
        std::filesystem::create_directories(dir.file("maps"));
        cm::testing::savePng(tiles, dir.file("maps/tiles.png"));
        graph = std::make_unique<SceneGraph>(table, dir.path());
    }
    ~TileMapTest() override {
        // The graph goes first, so anything it logs while ending still reaches the list. The
        // writer holds a pointer to this fixture and must be taken off before the fixture is gone.
        graph.reset();
        setErrorWriter(nullptr);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir.file(name)) << text; }
};

TEST_F(TileMapTest, LayersAreChildrenThatDrawTheirTilesFromTheTileset) {
    write("maps/a.tmx", mapText(kCsv));
    TileMap& map = graph->create<TileMap>("maps/a.tmx");
    ASSERT_TRUE(map.isLoaded());
    EXPECT_EQ(map.mapSize(), (Size2{3, 2}));
    EXPECT_EQ(map.tileSize(), (Size2{16, 16}));
    EXPECT_EQ(map.contentSize(), (Size2{48, 32}));
    TileLayer* ground = map.layer("ground");
    ASSERT_NE(ground, nullptr);
    // Cells count from the top left: column 2 of row 0 is the third number, 2. Column 3 lies
    // outside the map and reads as empty, not as the first cell of the next row.
    EXPECT_EQ(ground->tileGidAt(2, 0), 2u);
    EXPECT_EQ(ground->tileGidAt(3, 0), 0u);
    DrawList list;
    list.build(&map);
    // Four of the six cells have a tile; the two zeros draw nothing.
    EXPECT_EQ(list.quadCount(), 4u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TileMapTest, AMissingOrBrokenFileIsLoggedAndGivesAnEmptyMap) {
    write("maps/bad.tmx", "<map><layer>");
    for (const char* name : {"maps/none.tmx", "maps/bad.tmx"}) {
        // Cleared for each name, so the second file cannot pass on the message of the first.
        errors.clear();
        TileMap& map = graph->create<TileMap>(name);
        EXPECT_FALSE(map.isLoaded());
        EXPECT_EQ(map.childCount(), 0u);
        EXPECT_TRUE(map.objectGroups().empty());
        std::string logged;
        for (const std::string& line : errors) {
            logged += line + "\n";
        }
        EXPECT_NE(logged.find(std::string("TileMap: \"") + name), std::string::npos) << logged;
    }
}

TEST_F(TileMapTest, AnExternalTilesetIsReadBesideTheMap) {
    write("maps/set.tsx",
          R"(<tileset tilewidth="16" tileheight="16" columns="2"><image source="tiles.png"/></tileset>)");
    std::string text = mapText(kCsv);
    const size_t from = text.find("<tileset");
    // The closing tag is 10 characters long, so the whole inline tileset is cut out and a
    // reference put in its place. The number of the first tile stays in the map, while the file
    // supplies the image and tile size.
    const size_t to = text.find("</tileset>") + 10;
    text.replace(from, to - from, R"(<tileset firstgid="1" source="set.tsx"/>)");
    write("maps/b.tmx", text);
    // Both set.tsx and tiles.png are named without a folder and lie in maps, so they are found
    // only if names are taken relative to the map and the tileset.
    TileMap& map = graph->create<TileMap>("maps/b.tmx");
    ASSERT_TRUE(map.isLoaded()) << (errors.empty() ? "" : errors[0]);
    DrawList list;
    list.build(&map);
    EXPECT_EQ(list.quadCount(), 4u);
}

}  // namespace
}  // namespace cm::host

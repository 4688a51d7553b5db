/*
 * Covers the way from Tiled data to engine objects. Two tests need no engine: convertTiledObject
 * gets a hand-made host::MapObject, and its points and box are compared. The fixture tests write a
 * .tmx into a temporary directory that is the graph's asset root, load it by bare file name, and
 * read the groups from the table that generateGroup returns.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/NodeFixture.h"
#include "engine/TileMap.h"
#include "support/TempDir.h"

namespace cm {
namespace {

host::MapObject polygon(std::vector<float> points, float x = 100, float y = 200) {
    host::MapObject o;
    o.id = 1;
    o.x = x;
    o.y = y;
    o.shape = host::MapObjectShape::Polygon;
    o.points = std::move(points);
    return o;
}

TEST(TiledObjectTest, PolygonsComeBackCounterClockwiseInTheMapsSpace) {
    // Clockwise: the first point stays first, the rest reversed.
    const TiledObject turned = convertTiledObject(polygon({0, 0, 0, 10, 20, 10}));
    // Points are stored relative to the object's position: (20, 10) plus (100, 200) gives (120,
    // 210), which comes second after the reversal.
    EXPECT_EQ(*turned.points, (std::vector<double>{100, 200, 120, 210, 100, 210}));
    const TiledObject kept = convertTiledObject(polygon({0, 0, 20, 0, 20, 10}));
    EXPECT_EQ(*kept.points, (std::vector<double>{100, 200, 120, 200, 120, 210}));
    // polygon() sets no size, so the 20 and 10 come from the spread of the points, whichever way
    // round they were given.
    for (const TiledObject& o : {turned, kept}) {
        EXPECT_EQ(o.width, 20);
        EXPECT_EQ(o.height, 10);
    }
    // Only the turn at the second point decides, and two points keep their order.
    const TiledObject two = convertTiledObject(polygon({0, 0, 5, -5}));
    EXPECT_EQ(*two.points, (std::vector<double>{100, 200, 105, 195}));
    host::MapObject box;
    box.width = 4;
    box.x = 3;
    const TiledObject plain = convertTiledObject(box);
    EXPECT_FALSE(plain.points.has_value());
    EXPECT_EQ(plain.width, 4);
    EXPECT_EQ(plain.x, 3);
}

struct TiledMapTest : test::NodeFixture {
    test::TempDir dir;
    TiledMapTest() {
        loadTileMapModule();
        graph().setAssetRoot(dir.path());
    }
};

TEST_F(TiledMapTest, GroupsAreLookedUpByNameOrNumberAndByID) {
    std::ofstream(dir.file("m.tmx")) << R"(<map width="4" height="2" tilewidth="8" tileheight="8">
 <layer name="ground" width="4" height="2"><data encoding="csv">0,0,0,0,0,0,0,0</data></layer>
 <objectgroup name="spots">
  <object id="1" name="12" x="0" y="0"/>
  <object id="2" name="gate" x="8" y="0"/>
  <object id="3" name="gate" x="16" y="0"/>
  <object id="4" x="0" y="8"/>
 </objectgroup></map>)";
    Ref<TiledMap> map = TiledMap::create("m.tmx");
    EXPECT_EQ(map->getMapSize(), Size(4, 2));
    EXPECT_EQ(map->getTileSize(), Size(8, 8));
    const TiledGroupTable groups = map->generateGroup();
    const TiledObjectGroup& spots = groups.groups.at("spots");
    EXPECT_EQ(spots.objectList.size(), 4u);
    // A name that reads as a number is looked up as a number: 12.0 finds the object named "12",
    // while the string "12" finds nothing.
    EXPECT_EQ(spots.getObjectByName(Value(12.0))->id, 1);
    EXPECT_EQ(spots.getObjectByName(Value("12")), nullptr);
    // Objects 2 and 3 share this name, and the later one wins; object 2 can still be reached by
    // its ID.
    EXPECT_EQ(spots.getObjectByName(Value("gate"))->id, 3);
    EXPECT_EQ(spots.getObjectByID(4)->name, Value());
    EXPECT_EQ(groups.getObjectByID("spots", 2)->x, 8);
    EXPECT_EQ(groups.getObjectByName("nowhere", Value("gate")), nullptr);
    EXPECT_EQ(groups.getObjectByID("nowhere", 1), nullptr);
    // The layers reached as children are plain nodes.
    EXPECT_NE(map->getChildByName("ground"), nullptr);
}

TEST_F(TiledMapTest, AMalformedFileIsLoggedAndTheMapIsEmpty) {
    // The tag is never closed, so parsing fails, yet create still returns a map that can be
    // queried.
    std::ofstream(dir.file("bad.tmx")) << "<map width=\"2\"";
    Ref<TiledMap> map = TiledMap::create("bad.tmx");
    EXPECT_TRUE(loggedErrorContaining("bad.tmx"));
    EXPECT_TRUE(map->generateGroup().groups.empty());
    EXPECT_EQ(map->getMapSize(), Size(0, 0));
}

}  // namespace
}  // namespace cm

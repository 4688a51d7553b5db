// Every built layout file against the layout contract: it loads with no logged error, every picture
// it names exists, every child path that the code reads is there and of a kind the code can use,
// and every caption fits its box in both languages. The main screen's track and HUD also agree with
// the track geometry.

#include "game/LayoutContract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Application.h"
#include "engine/Label.h"
#include "engine/LabelFrame.h"
#include "engine/LayerColor.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeFixture.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "host/FileSystem.h"
#include "host/SceneGraph.h"
#include "support/ImageCompare.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = CM_BUILD_ASSET_DIR;

// Every layout of the asset folder by the name code loads it with.
std::vector<std::string> builtLayouts() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
        if (entry.is_regular_file() && entry.path().extension() == ".layout") {
            names.push_back(fs::relative(entry.path(), kAssets).replace_extension().generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void collectImages(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.contains("image")) {
        out.insert(node["image"].get<std::string>());
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        collectImages(child, out);
    }
}

std::set<std::string> imagesNamedBy(const std::string& layout) {
    std::ifstream in(kAssets / (layout + ".layout"));
    std::set<std::string> images;
    collectImages(nlohmann::json::parse(in)["root"], images);
    return images;
}

// Stands for the game's panels that layouts name by class: the contract is about the layout's nodes,
// not the panels' behaviour, which needs the whole game.
struct StandInPanel : Node {
    static constexpr std::string_view kModuleName = "NodeUI.StandInPanel";
    void init() {}
};

struct LayoutContractTest : test::NodeFixture {
    Ref<Node> scene;

    LayoutContractTest() {
        static const bool searched = [] {
            host::FileSystem::instance().addSearchPath(kAssets.string(), true);
            return true;
        }();
        (void)searched;
        graph().setAssetResolver(
            [](std::string_view name) { return host::FileSystem::instance().fullPathForFilename(name); });
        loadSpriteModule();
        loadLayoutModule();
        loadLayerColorModule();
        loadLabelFrameModule();
        loadLabelModule();
        loadScrollViewModule();
        registerPanelClass<StandInPanel>("ShopNode");
        registerPanelClass<StandInPanel>("SpeedTab");
        registerPanelClass<StandInPanel>("GoldBuffTab");
        scene = runScene();
    }
    ~LayoutContractTest() override {
        resetLayoutModule();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        Application::destroyInstance();
    }

    Ref<Node> load(const std::string& layout) {
        Ref<Node> root = createFromCSFile(layout);
        scene->addChild(*root);
        return root;
    }
    // The child at a path of names, or null with the first missing name.
    static Ref<Node> walk(Ref<Node> node, const std::string& path, std::string* missing = nullptr) {
        size_t start = 0;
        while (node && start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            if (!node->getChildByName(name)) {
                if (missing) {
                    *missing = name;
                }
                return nullptr;
            }
            node = node->child(name);
            start = end + 1;
        }
        return node;
    }
    std::string errorText() const {
        std::string out;
        for (const std::string& line : errors) {
            out += line + "\n";
        }
        return out;
    }
};

TEST_F(LayoutContractTest, EveryLayoutLoadsCleanlyWithItsPicturesAndHasARow) {
    const std::vector<std::string> layouts = builtLayouts();
    ASSERT_FALSE(layouts.empty());
    for (const std::string& layout : layouts) {
        SCOPED_TRACE(layout);
        EXPECT_NE(findLayoutContract(layout), nullptr) << "no row in the layout contract";
        errors.clear();
        load(layout);
        EXPECT_TRUE(errors.empty()) << errorText();
        for (const std::string& image : imagesNamedBy(layout)) {
            EXPECT_TRUE(SpriteFrameCache::getInstance().frame(image) || fs::is_regular_file(kAssets / image))
                << image;
        }
    }
    for (const LayoutContract& row : layoutContracts()) {
        EXPECT_TRUE(std::count(layouts.begin(), layouts.end(), row.layout)) << row.layout << " is not built";
    }
}

TEST_F(LayoutContractTest, EveryPathTheCodeReadsIsThereAndOfAUsableKind) {
    for (const LayoutContract& row : layoutContracts()) {
        SCOPED_TRACE(row.layout);
        const Ref<Node> root = load(row.layout);
        for (const ChildRead& read : row.children) {
            std::string missing;
            const Ref<Node> node = walk(root, read.path, &missing);
            ASSERT_TRUE(node) << read.path << ": no child \"" << missing << "\"";
            if (read.use == ChildUse::Picture) {
                EXPECT_TRUE(std::dynamic_pointer_cast<Sprite>(node)) << read.path << " is not a sprite";
            } else if (read.use == ChildUse::Resizable) {
                EXPECT_TRUE(std::dynamic_pointer_cast<Scale9Sprite>(node) ||
                            std::dynamic_pointer_cast<LayerColor>(node))
                    << read.path << " is neither a nine-slice nor a colour layer";
            }
        }
        if (row.playsTimeline) {
            playCSAnimation(*root);
            const auto before = root->getChildren();
            std::vector<XY> start;
            for (const auto& child : before) {
                start.push_back(child->convertToWorldSpace());
            }
            stepTimelines(0.1f);
            bool moved = false;
            for (size_t i = 0; i < before.size(); ++i) {
                const XY now = before[i]->convertToWorldSpace();
                moved = moved || now.x != start[i].x || now.y != start[i].y;
            }
            EXPECT_TRUE(moved) << "its timeline moves nothing";
        }
    }
}

// The languages in which the caption, drawn at the scale of `shown`, overflows the box's content
// (times its scale).
std::vector<std::string> captionOverflows(const Node& shown, const Node& box, const std::string& caption) {
    const double boxW = box.getContentSize().width * std::fabs(box.getScaleX());
    const double boxH = box.getContentSize().height * std::fabs(box.getScaleY());
    std::vector<std::string> overflows;
    for (const std::string& key : captionLanguages()) {
        const Ref<Sprite> picture = Sprite::create(captionImage(caption, key));
        const double w = picture->getContentSize().width * std::fabs(shown.getScaleX());
        const double h = picture->getContentSize().height * std::fabs(shown.getScaleY());
        if (w > boxW || h > boxH) {
            overflows.push_back(key);
        }
    }
    return overflows;
}

// The languages in which the caption, drawn where `shown` stands, reaches over its sibling `clear`
// side to side.
std::vector<std::string> captionCovers(const Node& shown, const Node& clear, const std::string& caption) {
    const double clearW = clear.getContentSize().width * std::fabs(clear.getScaleX());
    const double clearLeft = clear.getPositionX() - clear.getAnchorPoint().x * clearW;
    std::vector<std::string> covers;
    for (const std::string& key : captionLanguages()) {
        const Ref<Sprite> picture = Sprite::create(captionImage(caption, key));
        const double w = picture->getContentSize().width * std::fabs(shown.getScaleX());
        const double left = shown.getPositionX() - shown.getAnchorPoint().x * w;
        if (left < clearLeft + clearW && clearLeft < left + w) {
            covers.push_back(key);
        }
    }
    return covers;
}

TEST_F(LayoutContractTest, EveryCaptionFitsItsBoxInEveryLanguage) {
    for (const LayoutContract& row : layoutContracts()) {
        const Ref<Node> root = load(row.layout);
        for (const CaptionRead& read : row.captions) {
            SCOPED_TRACE(row.layout + ": " + read.path);
            const Ref<Node> shown = walk(root, read.path);
            const Ref<Node> box = walk(root, read.box);
            ASSERT_TRUE(shown && box);
            EXPECT_TRUE(captionOverflows(*shown, *box, read.caption).empty());
            if (!read.clear.empty()) {
                const Ref<Node> clear = walk(root, read.clear);
                ASSERT_TRUE(clear);
                EXPECT_TRUE(captionCovers(*shown, *clear, read.caption).empty()) << "over " << read.clear;
            }
        }
    }
    // A box that holds the Chinese caption but not the English one, two to three times as wide.
    SpriteFrameCache::getInstance().addPlist("Wordart");
    const Ref<Node> zh = Sprite::create(captionImage("OfflineTitle", "zh"));
    const Ref<Node> en = Sprite::create(captionImage("OfflineTitle", "en"));
    ASSERT_GT(en->getContentSize().width, 2 * zh->getContentSize().width);
    const Ref<Node> shown = Node::create();
    shown->setScale(0.5);
    EXPECT_EQ(captionOverflows(*shown, *zh, "OfflineTitle"), std::vector<std::string>{"en"});
    EXPECT_TRUE(captionOverflows(*shown, *en, "OfflineTitle").empty());
    // An icon just left of the caption's centre: the wide English caption reaches it, the Chinese not.
    shown->setAnchorPoint(0.5, 0.5);
    const Ref<Node> icon = Node::create();
    icon->setContentSize(10, 10);
    icon->setPositionX(-0.5 * 0.5 * (zh->getContentSize().width + en->getContentSize().width) / 2);
    EXPECT_EQ(captionCovers(*shown, *icon, "OfflineTitle"), std::vector<std::string>{"en"});
}

// The track of the cars at a visible width of 540: a stadium centred on (270, 512) whose
// straights lie 222 from the middle, corners of radius 180, lane 60 wide.
constexpr double kMidX = 270, kMidY = 512, kHalfStraightX = 222 - 180, kHalfStraightY = 170, kRadius = 180;
constexpr double kHalfLane = 30;

// Distance of a point from the cars' path.
double fromPath(double x, double y) {
    const double qx = std::fabs(x - kMidX) - kHalfStraightX, qy = std::fabs(y - kMidY) - kHalfStraightY;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return std::fabs(outside + std::min(std::max(qx, qy), 0.0) - kRadius);
}

bool touchesLane(const Rect& box) {
    for (double x = box.x; x <= box.x + box.width; x += 2) {
        for (double y = box.y; y <= box.y + box.height; y += 2) {
            if (fromPath(x, y) < kHalfLane) {
                return true;
            }
        }
    }
    return false;
}

void collectPictures(const Ref<Node>& node, const std::string& path,
                     std::vector<std::pair<std::string, Rect>>& out) {
    for (const auto& [name, child] : node->getChildrenNames()) {
        const std::string childPath = path + "/" + name;
        if (std::dynamic_pointer_cast<Sprite>(child) || std::dynamic_pointer_cast<Scale9Sprite>(child)) {
            out.emplace_back(childPath, child->getBoundingBox());
        }
        collectPictures(child, childPath, out);
    }
}

TEST_F(LayoutContractTest, MainScreenTrackAndFinishSignAgreeWithTheCarsPathAndTheHudKeepsOffTheLane) {
    const Ref<Node> root = load("GameScene/NodeUI/GameScene");
    const Ref<Node> runway = root->child("runway");
    EXPECT_EQ(runway->getPositionX(), kMidX);
    EXPECT_EQ(runway->getPositionY(), kMidY);

    // The finish area spans the left straight's line between the corner heights, so that every
    // lap passes it once and no corner reaches it.
    const Rect finish = root->child("finishSign")->getBoundingBox();
    const double leftX = kMidX - 222;
    EXPECT_LT(finish.x, leftX);
    EXPECT_GT(finish.x + finish.width, leftX);
    EXPECT_GT(finish.y, kMidY - kHalfStraightY);
    EXPECT_LT(finish.y + finish.height, kMidY + kHalfStraightY);
    // Taller than a frame's travel of the first car at ten frames a second (338 units a second).
    EXPECT_GE(finish.height, 34);

    const std::vector<std::string> hud = {"levelNode", "goldNode",   "perGoldNode", "attrTab",
                                          "vipTab",    "RoullteBtn", "goldBuffTab", "shopNode",
                                          "speedTab",  "recycleBin"};
    for (const std::string& name : hud) {
        std::vector<std::pair<std::string, Rect>> pictures;
        const Ref<Node> node = root->child(name);
        if (std::dynamic_pointer_cast<Sprite>(node)) {
            pictures.emplace_back(name, node->getBoundingBox());
        }
        collectPictures(node, name, pictures);
        ASSERT_FALSE(pictures.empty()) << name;
        for (const auto& [path, box] : pictures) {
            EXPECT_FALSE(touchesLane(box))
                << path << " at " << box.x << ", " << box.y << " " << box.width << " x " << box.height;
        }
    }
}

// Points of the cars' path at a visible width, each with the path's outward normal: the two
// vertical straights, the four corner arcs and, while they have a length, the top and bottom
// straights (the track geometry of the main screen).
struct PathPoint {
    double x, y, nx, ny;
};
std::vector<PathPoint> carsPath(double visibleWidth) {
    const double s = std::min(1.0, visibleWidth / 540), half = 222 * s, straight = 2 * half - 2 * kRadius;
    const double leftX = visibleWidth / 2 - half, rightX = visibleWidth / 2 + half;
    const double leftCx = visibleWidth / 2 - straight / 2, rightCx = visibleWidth / 2 + straight / 2;
    const double topCy = kMidY + kHalfStraightY, bottomCy = kMidY - kHalfStraightY;
    std::vector<PathPoint> points;
    for (double y = bottomCy; y <= topCy; y += 5) {
        points.push_back({leftX, y, -1, 0});
        points.push_back({rightX, y, 1, 0});
    }
    for (double x = leftCx; x <= rightCx; x += 5) {
        points.push_back({x, topCy + kRadius, 0, 1});
        points.push_back({x, bottomCy - kRadius, 0, -1});
    }
    for (int degree = 0; degree <= 90; degree += 3) {
        const double c = std::cos(degree * M_PI / 180), n = std::sin(degree * M_PI / 180);
        points.push_back({rightCx + kRadius * c, topCy + kRadius * n, c, n});
        points.push_back({leftCx - kRadius * c, topCy + kRadius * n, -c, n});
        points.push_back({leftCx - kRadius * c, bottomCy - kRadius * n, -c, -n});
        points.push_back({rightCx + kRadius * c, bottomCy - kRadius * n, c, -n});
    }
    return points;
}

TEST_F(LayoutContractTest, TheRunwayPictureCarriesTheCarsPathAtEveryWidth) {
    constexpr double kPixels = 2;  // pixels of the picture to a unit of the screen
    const auto picture = cm::testing::loadPng((kAssets / "GameScene/main_runway.png").string());
    ASSERT_TRUE(picture);
    // Asphalt: opaque, neither the infield's green, nor a kerb's red or white, nor an edge line.
    const auto onLane = [&](double px, double py) {
        const int x = static_cast<int>(std::lround(px)), y = static_cast<int>(std::lround(py));
        if (x < 0 || y < 0 || x >= picture->width || y >= picture->height) {
            return false;
        }
        const uint8_t* p = &picture->rgba[(static_cast<size_t>(y) * picture->width + x) * 4];
        const bool grass = p[1] > p[0] + 20 && p[1] > p[2];
        const bool kerb = p[0] > 200 && p[1] < 150;
        const bool white = std::min({p[0], p[1], p[2]}) > 215;
        return p[3] > 200 && !grass && !kerb && !white;
    };
    // The picture is drawn at scale 0.5 in the runway node, which the layout puts on (W/2, 512) and
    // the screen scales by s in x when s < 1, which narrows the lane in x and turns its corners into
    // ellipses. A car is 42 across: its middle and a good part of it stay on the asphalt, between the edge
    // lines 26 from the lane's middle, down to the width of a 9:19.5 phone (443) and at 432, where the
    // straights have no length left.
    struct Case {
        double width, across;
    };
    for (const Case& c : {Case{540, 22}, Case{480, 16}, Case{443, 14}, Case{432, 12}}) {
        SCOPED_TRACE(c.width);
        const double s = std::min(1.0, c.width / 540);
        int off = 0;
        for (const PathPoint& point : carsPath(c.width)) {
            for (const double across : {-c.across, 0.0, c.across}) {
                const double x = point.x + point.nx * across, y = point.y + point.ny * across;
                off += !onLane(picture->width / 2.0 + (x - c.width / 2) / s * kPixels,
                               picture->height / 2.0 - (y - kMidY) * kPixels);
            }
        }
        EXPECT_EQ(off, 0);
    }
}

}  // namespace
}  // namespace cm

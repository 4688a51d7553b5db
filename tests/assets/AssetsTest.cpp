// The built asset folder holds every name of the inventory, and each file decodes.
#include <SDL_image.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Description.h"
#include "FrameFont.h"
#include "Inventory.h"
#include "Readers.h"
#include "core/UpdateList.h"
#include "engine/NodeFixture.h"
#include "engine/Particle.h"
#include "engine/SkeletonNode.h"
#include "host/DrawList.h"
#include "host/FileSystem.h"
#include "host/Particles.h"
#include "support/SourceDir.h"

namespace {

namespace fs = std::filesystem;
using namespace cm::assets;

// Ends in a slash, so inventory names are appended to it directly.
const std::string kAssets = std::string(CM_BUILD_ASSET_DIR) + "/";

// Callers append "assets/..." with no separator of their own, so the path has to come back ending
// in one.
std::string sourceDir() {
    return cm::test::sourcePath("");
}

// Parsed on the first call and shared by the tests from then on. Text that parseInventory refuses
// throws out of whichever test asks.
const Inventory& inventory() {
    static const Inventory inv = parseInventory(readTextFile(sourceDir() + "assets/inventory.txt"));
    return inv;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Decoded as 8-bit RGBA, or null.
Surface loadRgba(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw)
        return {nullptr, SDL_FreeSurface};
    // Converting gives four bytes per pixel in the order R, G, B, A whatever the file's own
    // format, which pixel() relies on. The raw surface is freed whether or not this succeeds, and
    // a failure comes back as null.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return {rgba, SDL_FreeSurface};
}

// Rows are stepped by pitch, which may be larger than 4 * w. The surface must come from loadRgba
// and the position must lie inside it, as nothing is checked here; index 3 of the result is alpha.
const uint8_t* pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "Effect/Fire" -> "Effect/Fire/skeleton"; "Character/N" -> "Character/N/N".
std::string skeletonStem(const std::string& folder) {
    // rfind with position 0 is a prefix test: it can match only at the start of the folder.
    const std::string name = fs::path(folder).filename().string();
    return folder + "/" + (folder.rfind("Effect/", 0) == 0 ? std::string("skeleton") : name);
}

TEST(AssetText, BraceExpansionAndRecords) {
    struct Case {
        std::string pattern;
        std::vector<std::string> expected;
    };
    // Ranges may run downwards, lists keep their written order, and with two groups the left one
    // changes slowest.
    const Case cases[] = {
        {"plain.png", {"plain.png"}},
        {"Hit7_{1..3}.png", {"Hit7_1.png", "Hit7_2.png", "Hit7_3.png"}},
        {"light{1,0}.png", {"light1.png", "light0.png"}},
        {"{3..1}", {"3", "2", "1"}},
        {"Car/{1..2}{A,B}.png", {"Car/1A.png", "Car/1B.png", "Car/2A.png", "Car/2B.png"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandBraces(c.pattern), c.expected) << c.pattern;
    // A brace left open is an error, not literal text.
    EXPECT_THROW(expandBraces("a{1..2"), std::runtime_error);

    // One description covering the format: a comment, defaults from @set, a name that expands to
    // two records, a line carried on by a backslash, an escaped quote, and @clear.
    auto records = parseDescription(
        "# comment\n"
        "@set size=10,20 look=gold\n"
        "a_{1..2}.png caption text=\"two words\" frame=$ \\\n"
        "    quote=\\\"x\n"
        "@clear\n"
        "b.png coin\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "a_1.png");
    // The $ stands for the value the braces took in this record, so the second one gets "2".
    EXPECT_EQ(records[1].text("frame"), "2");
    EXPECT_EQ(records[0].text("text"), "two words");
    EXPECT_EQ(records[0].text("quote"), "\"x");
    EXPECT_EQ(records[0].numbers("size"), (std::vector<double>{10, 20}));
    // Comment and directive lines are counted too, and a continued record is known by its first
    // line.
    EXPECT_EQ(records[0].line, 3);
    // The look set by @set is gone after @clear, so the third record must not have it.
    EXPECT_FALSE(records[2].has("look"));
    EXPECT_THROW(parseDescription("a.png coin size\n"), std::runtime_error);
    // Two brace groups are refused in a description, although expandBraces itself accepts them, as
    // the Car case above shows.
    EXPECT_THROW(parseDescription("a{1..2}{x,y}.png coin\n"), std::runtime_error);
    EXPECT_THROW(parseInventory("[unknown]\na.png\n"), std::runtime_error);
    // A name before the first section heading belongs nowhere and is refused.
    EXPECT_THROW(parseInventory("a.png\n"), std::runtime_error);
}

TEST(AssetFiles, EveryImageDecodes) {
    for (const auto& name : inventory().allImages()) {
        Surface s = loadRgba(kAssets + name);
        // Has to be an ASSERT, because the next lines read through the pointer.
        ASSERT_TRUE(s) << name << ": " << IMG_GetError();
        EXPECT_GT(s->w, 0) << name;
        EXPECT_GT(s->h, 0) << name;
    }
}

// Works the other way round from the test above: it walks the built folder and looks for pictures
// that no list mentions. Font pages and skeleton pages are listed by stem in the inventory, so
// their picture names are put together here.
TEST(AssetFiles, EveryDrawnPictureIsListed) {
    std::set<std::string> listed;
    for (const auto& name : inventory().allImages())
        listed.insert(name);
    for (const auto& font : inventory().fonts)
        listed.insert(font + ".png");
    for (const auto& folder : inventory().skeletons)
        listed.insert(skeletonStem(folder) + ".png");
    for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
        if (entry.path().extension() != ".png")
            continue;
        std::string name = fs::relative(entry.path(), kAssets).string();
        // Atlas pages are no inventory names of their own; the next test checks them.
        if (name.rfind("Plist/", 0) == 0)
            continue;
        EXPECT_TRUE(listed.count(name)) << name << " is drawn but not in the inventory";
    }
}

TEST(AssetFiles, AtlasesHoldTheirFramesPixelForPixel) {
    ASSERT_EQ(inventory().atlases.size(), 4u);
    for (const auto& [name, frames] : inventory().atlases) {
        SCOPED_TRACE(name);
        Atlas atlas = readAtlas(kAssets + "Plist/" + name + ".plist");
        EXPECT_EQ(atlas.textureFileName, name + ".png");
        Surface page = loadRgba(kAssets + "Plist/" + atlas.textureFileName);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->w, atlas.width);
        EXPECT_EQ(page->h, atlas.height);
        // Equal counts, together with the lookup of each listed name below, mean the atlas holds
        // no frame beyond the list.
        EXPECT_EQ(atlas.frames.size(), std::set<std::string>(frames.begin(), frames.end()).size());
        std::vector<std::pair<std::string, AtlasFrame>> placed;
        for (const auto& frameName : frames) {
            SCOPED_TRACE(frameName);
            auto it = atlas.frames.find(frameName);
            ASSERT_NE(it, atlas.frames.end());
            const AtlasFrame& f = it->second;
            // Frames must be neither turned nor trimmed. Only then does pixel (x, y) of the loose
            // picture belong at (f.x + x, f.y + y) on the page, which the comparison below takes
            // for granted.
            EXPECT_FALSE(f.rotated);
            EXPECT_EQ(f.offsetX, 0);
            EXPECT_EQ(f.offsetY, 0);
            EXPECT_EQ(f.sizeWidth, f.width);
            EXPECT_EQ(f.sizeHeight, f.height);
            EXPECT_EQ(f.sourceWidth, f.width);
            EXPECT_EQ(f.sourceHeight, f.height);
            // Stops here when a frame leaves the page, since pixel() would then read outside the
            // surface.
            ASSERT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.width <= atlas.width &&
                        f.y + f.height <= atlas.height);
            for (const auto& [other, g] : placed) {
                // Two rectangles are apart when one ends at or before the start of the other on
                // either axis. Touching is allowed: a frame at x 0 with width 10 and another at x
                // 10 pass. Each frame is held against the ones placed before it, so a pair is
                // tested once.
                bool apart = f.x >= g.x + g.width || g.x >= f.x + f.width || f.y >= g.y + g.height ||
                             g.y >= f.y + f.height;
                EXPECT_TRUE(apart) << "overlaps " << other;
            }
            placed.emplace_back(frameName, f);
            Surface loose = loadRgba(kAssets + frameName);
            ASSERT_TRUE(loose);
            ASSERT_EQ(loose->w, f.width);
            ASSERT_EQ(loose->h, f.height);
            // Compare premultiplied, as drawn: clear pixels may differ in colour only.
            int worst = 0;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x) {
                    const uint8_t* a = pixel(loose.get(), x, y);
                    const uint8_t* b = pixel(page.get(), f.x + x, f.y + y);
                    worst = std::max(worst, std::abs(a[3] - b[3]));
                    // The difference of colour times alpha, scaled back to 0..255. Colours 200 and
                    // 196 at alpha 128 differ by 512, which gives 2 and passes; at alpha 0 any two
                    // colours give 0.
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(a[c] * a[3] - b[c] * b[3]) / 255);
                }
            EXPECT_LE(worst, 2);
        }
    }
}

TEST(AssetFiles, FrameFontsParseWithTheirPages) {
    // Each font must have these characters, whatever else it holds.
    const std::string needed = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.,:/+-%~";
    ASSERT_FALSE(inventory().fonts.empty());
    for (const auto& name : inventory().fonts) {
        SCOPED_TRACE(name);
        FrameFontFile font = readFrameFont(readTextFile(kAssets + name + ".fnt"));
        EXPECT_EQ(font.pages, 1);
        ASSERT_EQ(font.pageFiles.size(), 1u);
        // The page name in a .fnt file is relative to the folder of that file, not to the asset
        // root.
        Surface page = loadRgba((fs::path(kAssets + name).parent_path() / font.pageFiles[0]).string());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->w, font.scaleW);
        EXPECT_EQ(page->h, font.scaleH);
        // The count the file declares must match the glyphs actually kept, so a glyph lost in
        // reading shows up here.
        EXPECT_EQ(font.declaredCount, static_cast<int>(font.chars.size()));
        EXPECT_GT(font.lineHeight, 0);
        EXPECT_LE(font.base, font.lineHeight);
        for (char c : needed)
            EXPECT_TRUE(font.chars.count(static_cast<unsigned char>(c))) << c;
        for (const auto& [id, g] : font.chars) {
            EXPECT_GT(g.xadvance, 0) << id;
            // The glyph's rectangle has to lie inside the page, or drawing it would sample beyond
            // the picture.
            EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= font.scaleW && g.y + g.height <= font.scaleH)
                << id;
            // Glyphs stand on one baseline: nothing starts below it.
            EXPECT_LT(g.yoffset, font.base) << id;
        }
    }
}

TEST(AssetFiles, SoundsHaveSaneHeaders) {
    ASSERT_FALSE(inventory().sounds.empty());
    for (const auto& name : inventory().sounds) {
        SCOPED_TRACE(name);
        auto b = fileBytes(kAssets + "Sounds/" + name);
        // Covers the fixed offsets read below and also catches a missing file, which arrives as
        // zero bytes.
        ASSERT_GT(b.size(), 64u);
        if (fs::path(name).extension() == ".wav") {
            ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
            // Bytes 4 to 7 are the RIFF size and are skipped. Requiring "fmt " directly after
            // "WAVE" is what puts the format tag at byte 20, low byte first.
            EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
            EXPECT_EQ(b[20] | b[21] << 8, 1);  // PCM
            continue;
        }
        ASSERT_EQ(fs::path(name).extension(), ".mp3");
        size_t at = 0;
        // An ID3v2 tag comes before the first frame. Its length is stored with 7 bits per byte and
        // leaves out the 10-byte header: size bytes 0, 0, 2, 1 mean 257, so the frame starts at
        // 267.
        if (std::string(b.begin(), b.begin() + 3) == "ID3")
            at = 10 + (static_cast<size_t>(b[6]) << 21 | b[7] << 14 | b[8] << 7 | b[9]);
        ASSERT_LT(at + 4, b.size());
        EXPECT_EQ(b[at], 0xFF);
        EXPECT_EQ(b[at + 1] & 0xE0, 0xE0);  // frame sync
        EXPECT_EQ(b[at + 1] & 0x06, 0x02);  // layer III
        // The third header byte holds the bitrate index in its top four bits and the sample rate
        // index in the next two: 0x90 gives 9 and 0. Bitrate 15 and rate 3 are not valid in MPEG
        // audio, and 0 would leave the bitrate unstated.
        int bitrate = b[at + 2] >> 4, rate = (b[at + 2] >> 2) & 3;
        EXPECT_TRUE(bitrate != 0 && bitrate != 15);
        EXPECT_NE(rate, 3);
    }
}

// Tips and labels show every language text in the text font or in its Latin fallback.
TEST(AssetFiles, TrueTypeFontsCoverEveryText) {
    const auto languages = nlohmann::json::parse(readTextFile(sourceDir() + "assets/data/LanguageMeta.json"));
    const auto switches =
        nlohmann::json::parse(readTextFile(sourceDir() + "assets/data/LanguageSwitchMeta.json"));
    std::vector<std::string> texts;
    for (const auto& row : languages) {
        for (const char* lang : {"zh", "en"}) {
            // A row may lack one of the languages; what it does have is checked.
            if (row.contains(lang))
                texts.push_back(row.at(lang).get<std::string>());
        }
    }
    for (const auto& row : switches) {
        // Rows whose text is not a string have nothing to draw and are passed over.
        if (row.at("text").is_string())
            texts.push_back(row.at("text").get<std::string>());
    }
    // Guards against a changed table layout that would leave the loops below with next to nothing
    // to check.
    ASSERT_GT(texts.size(), 20u);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::vector<FT_Face> chain;
    for (const char* name : {"Fonts/Normal.ttf", "Fonts/Latin.ttf"}) {
        FT_Face face;
        ASSERT_EQ(FT_New_Face(library, (kAssets + name).c_str(), 0, &face), 0) << name;
        chain.push_back(face);
    }
    for (const auto& text : texts) {
        for (unsigned code : decodeUtf8(text)) {
            // Control codes such as a line break need no glyph.
            bool found = code < 0x20;
            // FreeType returns index 0 for a character the face lacks, so one face with another
            // index is enough.
            for (FT_Face face : chain)
                found = found || FT_Get_Char_Index(face, code) != 0;
            EXPECT_TRUE(found) << text << " U+" << std::hex << code;
        }
    }
    // Faces go before the library, because FT_Done_FreeType destroys those still open and would
    // leave these handles dangling.
    for (FT_Face face : chain)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(AssetFiles, EditorFontIsTheTextFont) {
    // Compared byte for byte, so replacing one font means replacing the other.
    EXPECT_EQ(fileBytes(kAssets + "Editor/Fonts/fzht.ttf"), fileBytes(kAssets + "Fonts/Normal.ttf"));
}

TEST(AssetInventory, CaptionsComeInBothLanguages) {
    std::set<std::string> words;
    for (const auto& name : inventory().atlases.at("Wordart"))
        words.insert(name);
    for (const auto& name : words) {
        // Cutting at the last underscore lets the stem contain others: "a_b_zh.png" gives "a_b"
        // and "zh.png". A name with no underscore ends up whole in lang and fails the check below.
        auto cut = name.rfind('_');
        std::string stem = name.substr(0, cut), lang = name.substr(cut + 1);
        ASSERT_TRUE(lang == "zh.png" || lang == "en.png") << name;
        EXPECT_TRUE(words.count(stem + (lang == "zh.png" ? "_en.png" : "_zh.png"))) << name;
    }
}

TEST(AssetInventory, EveryCarRowHasItsPictures) {
    std::string table = sourceDir() + "assets/data/CarListMeta.json";
    const auto& frames = inventory().atlases.at("GameScene");
    std::set<std::string> listed(frames.begin(), frames.end());
    auto rows = nlohmann::json::parse(readTextFile(table));
    ASSERT_FALSE(rows.empty());
    // The table holds bare picture names; folder and extension are added here to match the atlas
    // frame names. A row without one of the keys throws and fails the test.
    for (const auto& row : rows)
        for (const char* key : {"stopImage", "runImage"})
            EXPECT_TRUE(listed.count("GameScene/Car/" + row.at(key).get<std::string>() + ".png"))
                << "car " << row.at("carID") << " " << key;
}

TEST(AssetFiles, CharacterPartsKeepAClearMargin) {
    // A part touching its picture's edge shows cut off when the skeleton scales or turns it; a soft
    // edge that fades out before it (a shadow) is fine.
    constexpr int kMargin = 2;
    // Alpha 32 still counts as clear; 33 is the first value that counts as touching.
    constexpr uint8_t kVisibleAlpha = 32;
    for (const auto& folder : inventory().skeletons) {
        if (folder.rfind("Character/", 0) != 0)
            continue;
        const std::string stem = kAssets + skeletonStem(folder);
        Surface page = loadRgba(stem + ".png");
        ASSERT_TRUE(page) << stem;
        std::stringstream lines(readTextFile(stem + ".atlas"));
        std::string word, region;
        int x = 0, y = 0, w = 0, h = 0;
        while (lines >> word) {
            // Only "region" followed by a name and four numbers is used. Other lines are dropped
            // to their end, and so is whatever follows the four numbers, since it is read as the
            // next word.
            if (word != "region" || !(lines >> region >> x >> y >> w >> h)) {
                lines.ignore(1 << 20, '\n');
                continue;
            }
            int touching = 0;
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) {
                    // In a region 10 wide, columns 0, 1, 8 and 9 are edge. A region of 4 or less
                    // in either direction is all edge, so it must be clear throughout.
                    const bool edge = px < kMargin || py < kMargin || px >= w - kMargin || py >= h - kMargin;
                    touching += edge && pixel(page.get(), x + px, y + py)[3] > kVisibleAlpha;
                }
            EXPECT_EQ(touching, 0) << folder << " " << region;
        }
    }
}

TEST(AssetInventory, PriceFontShowsTheFullLevelText) {
    std::string table = sourceDir() + "assets/data/LanguageMeta.json";
    // A single row is enough here, unlike the text fonts, which have to cover the whole table.
    auto texts = nlohmann::json::parse(readTextFile(table)).at("fullLevel");
    FrameFontFile font = readFrameFont(readTextFile(kAssets + "Fonts/White.fnt"));
    for (const char* lang : {"zh", "en"})
        for (unsigned code : decodeUtf8(texts.at(lang).get<std::string>()))
            EXPECT_TRUE(font.chars.count(code)) << lang << " U+" << std::hex << code;
}

// The engine layer's readers take every particle description and skeleton: each loads without a
// logged error and behaves as the game uses it.
struct EngineAssets : cm::test::NodeFixture {
    // Declared before the scene and so destroyed after it, which keeps the list alive while the
    // scene's nodes go.
    cm::UpdateList sceneList;
    cm::Ref<cm::Node> scene;
    EngineAssets() {
        // The file system is one object for the whole process while the fixture is built anew for
        // each test, so the path is added only the first time.
        static const bool searched = [] {
            cm::host::FileSystem::instance().addSearchPath(CM_BUILD_ASSET_DIR, true);
            return true;
        }();
        (void)searched;
        // As the running game finds its files.
        graph().setAssetResolver(
            [](std::string_view name) { return cm::host::FileSystem::instance().fullPathForFilename(name); });
        // Nodes are given this fixture's own list, which is why step() has to advance it as well
        // as the graph.
        cm::Node::setSceneUpdateListSource([this] { return &sceneList; });
        scene = runScene();
    }
    ~EngineAssets() override {
        // The skeleton data is held statically, outside the fixture; clearing it keeps one test's
        // data from reaching the next.
        cm::SkeletonNode::clearAllCharacterData();
        cm::SkeletonNode::clearAllEffectData();
    }
    std::string allErrors() const {
        std::string out;
        for (const auto& line : errors)
            out += line + "\n";
        return out;
    }
    // Runs whole frames of 1/60 s until the time is covered, so 0.3 s is about 18 frames and any
    // time above zero gives at least one.
    void step(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            graph().update(1.0f / 60);
            sceneList.update(1.0f / 60);
            endFrame();
        }
    }
};

TEST_F(EngineAssets, ParticlesLoadAndEmitAsTheGameUsesThem) {
    // The game removes these when they end; the others run until their owner goes.
    const std::set<std::string> bursts = {"GameScene/Particle/rewardGold.plist",
                                          "GameScene/Particle/yellowStar.plist"};
    ASSERT_EQ(inventory().particles.size(), 6u);
    for (const auto& name : inventory().particles) {
        SCOPED_TRACE(name);
        // Errors gather in the fixture, so they are cleared to blame only the particle being
        // loaded.
        errors.clear();
        cm::Ref<cm::Particle> p = cm::Particle::create(name);
        EXPECT_TRUE(errors.empty()) << allErrors();
        auto* system = p->nativeAs<cm::host::ParticleSystem>();
        ASSERT_NE(system, nullptr);
        EXPECT_FALSE(system->config().textureFileName.empty());
        scene->addChild(*p);
        const bool burst = bursts.count(name) != 0;
        if (burst)
            p->setAutoRemoveOnFinish();
        step(0.3f);
        // A burst must have put out more than 10 particles after 0.3 s; for the others one is
        // enough.
        EXPECT_GT(system->particleCount(), burst ? 10u : 0u);
        cm::host::DrawList list;
        list.build(graph().runningScene());
        // One quad per live particle. This holds only while nothing else in the scene draws, so
        // each particle has to be gone before the next turn of the loop.
        EXPECT_EQ(list.quadCount(), system->particleCount());
        step(4);
        // A burst's host node is gone once it has removed itself: ask its wrapper.
        if (burst) {
            EXPECT_EQ(p->getParent(), nullptr) << "a burst ends and removes itself";
        } else {
            EXPECT_TRUE(p->isActive());
            EXPECT_GT(system->particleCount(), 0u);
            p->removeFromParent();
        }
    }
}

TEST_F(EngineAssets, SkeletonsLoadWithTheAnimationsTheGameNames) {
    struct Use {
        std::vector<std::string> animations;
        bool playOnce;
    };
    const std::map<std::string, Use> uses = {
        {"Effect/SkillCharge", {{"animation"}, true}},   {"Effect/Fire", {{"animation"}, true}},
        {"Effect/ThunderBall", {{"animation"}, true}},   {"Effect/RushFog", {{"animation"}, true}},
        {"Effect/ActionDone1", {{"animation"}, true}},   {"Effect/Portal", {{"Start", "Loop", "End"}, false}},
        {"Character/monster_27_x", {{"stand1"}, false}},
    };
    // The same size here and the lookup of each folder below keep the table and the inventory in
    // step: a new skeleton needs an entry saying how it is played.
    ASSERT_EQ(inventory().skeletons.size(), uses.size());
    for (const auto& folder : inventory().skeletons) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(uses.count(folder)) << "say how the game plays it";
        const Use& use = uses.at(folder);
        const std::string name = fs::path(folder).filename().string();
        const bool effect = folder.rfind("Effect/", 0) == 0;
        errors.clear();
        auto data =
            effect ? cm::SkeletonNode::loadEffectData(name) : cm::SkeletonNode::loadCharacterData(name);
        EXPECT_TRUE(errors.empty()) << allErrors();
        EXPECT_GT(data->width, 0);
        EXPECT_GT(data->height, 0);
        for (const auto& animation : use.animations) {
            SCOPED_TRACE(animation);
            ASSERT_TRUE(data->animations.count(animation));
            // Halfway through, something shows.
            auto node = cm::SkeletonNode::createWithData(data);
            scene->addChild(*node);
            node->scheduleUpdate();
            ASSERT_TRUE(node->playAnimation(animation, false));
            // Half of the animation's own duration falls inside it whatever its length: one of 1 s
            // is stepped for 0.5 s.
            step(static_cast<float>(data->animations.at(animation).animation->duration / 2));
            EXPECT_FALSE(node->getDrawSlotList().empty());
            node->removeFromParent();
        }
        if (use.playOnce) {
            // Made by name and given no further call: it has to play and remove itself on its own.
            // The reference held here keeps the node valid for the check after that.
            auto node = cm::SkeletonNode::createPlayOnceEffect(name);
            scene->addChild(*node);
            step(3);
            EXPECT_EQ(node->getParent(), nullptr) << "a play-once effect goes within 3 s";
        }
        // Checked a second time because the errors were not cleared since loading, so this one
        // covers playing as well.
        EXPECT_TRUE(errors.empty()) << allErrors();
    }
    // Pins one effect's size to exact numbers, where the loop above only asks for more than 0.
    auto fire = cm::SkeletonNode::loadEffectData("Fire");
    EXPECT_EQ(fire->width, 40);
    EXPECT_EQ(fire->height, 60);
}

}  // namespace

/*
 * Checks how textures are loaded, shared and dropped, with real PNG files written to a temporary
 * folder that the cache reads from. The tests follow a texture from a failed or first load,
 * through repeated requests that give the same object, to its release while someone may still hold
 * it. One test goes through the scene graph's resolver instead, and the last covers sprite frames,
 * which belong to the atlas that registered them last.
 */
#include "host/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/Label.h"
#include "host/Sprite.h"
#include "host/SpriteFrameCache.h"
#include "support/HostFixture.h"
#include "support/ImageCompare.h"

namespace cm::host {
namespace {

struct TextureCacheTest : testing::HostFixture {
    // The process id keeps test processes that run side by side out of each other's folder. The
    // root must stay declared before the cache, which is built from it.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("cm_tex_" + std::to_string(getpid()));
    TextureCache cache{root};

    TextureCacheTest() { std::filesystem::create_directories(root / "Img"); }
    ~TextureCacheTest() override { std::filesystem::remove_all(root); }

    // Fills every byte with 200 and then sets each fourth one, the alpha, so the colour written is
    // not yet premultiplied.
    void writePng(const std::string& name, int w, int h, uint8_t alpha) {
        cm::testing::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 200)};
        for (size_t i = 3; i < image.rgba.size(); i += 4) {
            image.rgba[i] = alpha;
        }
        ASSERT_TRUE(cm::testing::savePng(image, (root / name).string()));
    }
};

TEST_F(TextureCacheTest, LoadsOncePremultipliedAndRetriesWhatFailed) {
    // The failure must not be remembered: the same name has to load below, once the file is there.
    EXPECT_EQ(cache.addImage("Img/a.png"), nullptr);
    EXPECT_TRUE(loggedErrorContaining("Img/a.png"));

    writePng("Img/a.png", 3, 2, 128);
    auto texture = cache.addImage("Img/a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    // 200 * 128 / 255 is 100.4, stored as 100.
    EXPECT_EQ(texture->pixels()[0], 100);  // 200 at alpha 128, premultiplied
    EXPECT_EQ(texture->pixels()[3], 128);
    EXPECT_EQ(cache.addImage("Img/a.png"), texture);
    EXPECT_EQ(cache.cached("Img/a.png"), texture);
}

TEST_F(TextureCacheTest, AFileThatIsNoImageIsALoggedErrorNotACrash) {
    std::ofstream(root / "Img/bad.png") << "not a png at all";
    std::ofstream(root / "Img/empty.png");
    // A real PNG cut short after its header.
    writePng("Img/whole.png", 64, 64, 255);
    std::string bytes;
    {
        std::ifstream in(root / "Img/whole.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes keep a valid size but
    // break off within the next chunk. The decoder fails only after a good start.
    std::ofstream(root / "Img/cut.png", std::ios::binary) << bytes.substr(0, 40);
    for (const char* name : {"Img/bad.png", "Img/empty.png", "Img/cut.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cache.addImage(name), nullptr);
        EXPECT_TRUE(loggedErrorContaining(name));
    }
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureCacheTest, UnusedTexturesGoUnlessKept) {
    writePng("Img/a.png", 1, 1, 255);
    writePng("Img/b.png", 1, 1, 255);
    writePng("Img/c.png", 1, 1, 255);
    auto held = cache.addImage("Img/a.png");
    cache.addImage("Img/b.png");
    cache.addImage("Img/c.png");
    // Three cases in one call: a.png has a holder outside the cache, c.png is on the list to keep,
    // and b.png has neither, so it alone goes.
    EXPECT_EQ(cache.removeUnusedTextures({"Img/c.png"}), (std::vector<std::string>{"Img/b.png"}));
    EXPECT_NE(cache.cached("Img/a.png"), nullptr);
    EXPECT_NE(cache.cached("Img/c.png"), nullptr);
    cache.releaseImage("Img/c.png");
    EXPECT_EQ(cache.cached("Img/c.png"), nullptr);
    cache.releaseAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(held->width(), 1);  // a holder keeps its texture
}

TEST_F(TextureCacheTest, TheGraphsResolverFindsTexturesAndFonts) {
    writePng("Img/a.png", 2, 2, 255);
    // As the file system's search paths would: a game folder first, then the build's assets.
    graph.setAssetResolver([this](std::string_view name) {
        const auto inRoot = root / name;
        // The sprite's image exists in the test's folder. Anything not found there, such as what
        // the label needs, is looked for among the build's assets.
        return std::filesystem::exists(inRoot) ? inRoot.string()
                                               : (std::filesystem::path(CM_BUILD_ASSET_DIR) / name).string();
    });
    EXPECT_FALSE(graph.createSpriteWithFile("Img/a.png").showsPlaceholder());
    Label& text = graph.create<Label>();
    text.setString("金币 Gold");
    EXPECT_FALSE(text.showsPlaceholder());
    EXPECT_TRUE(errors.empty());
}

TEST(SpriteFrameCache, AtlasesDropTheirOwnFrames) {
    SpriteFrameCache frames;
    auto tex = Texture::solid(4, 4, 0xFFFFFFFF);
    frames.addSpriteFrame("a.png", SpriteFrame::whole(tex), "one");
    frames.addSpriteFrame("b.png", SpriteFrame::whole(tex), "one");
    frames.addSpriteFrame("c.png", SpriteFrame::whole(tex), "two");
    // Registered again by another atlas: it now belongs to that one.
    frames.addSpriteFrame("b.png", SpriteFrame::whole(tex), "two");
    // b.png moved to the second atlas when it was registered again, so dropping the first must
    // leave it alone.
    EXPECT_EQ(frames.removeSpriteFramesOf("one"), (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(frames.find("a.png"), nullptr);
    EXPECT_NE(frames.find("b.png"), nullptr);
    EXPECT_FALSE(frames.hasAtlas("one"));
    EXPECT_TRUE(frames.hasAtlas("two"));
    EXPECT_TRUE(frames.removeSpriteFramesOf("none").empty());
    frames.removeAll();
    EXPECT_EQ(frames.size(), 0u);
}

}  // namespace
}  // namespace cm::host

#pragma once
// Nodes over an asset folder of the test's own: the fixture atlas
// "Plist/Test.plist" with its picture drawn at run time, the layout files of
// tests/engine/fixtures, and the sprite, layout and cache modules loaded.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeFixture.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "host/FileSystem.h"
#include "host/SceneGraph.h"
#include "support/ImageCompare.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace cm::test {

// A picture of the test's own (straight RGBA, top row first), written as a PNG.
struct Picture : cm::testing::Image {
    Picture(int w, int h) : Image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)} {}
    void fill(int x0, int y0, int w, int h, uint32_t colour) {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    p[c] = static_cast<uint8_t>(colour >> (24 - 8 * c));
                }
            }
        }
    }
    bool save(const std::string& path) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return cm::testing::savePng(*this, path);
    }
};

inline constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF,
                          kYellow = 0xFFFF00FF;

// The fixture atlas's picture, as Plist/Test.plist cuts it (frames apart, so that none bleeds into another).
inline Picture testAtlasPicture() {
    Picture p(64, 56);
    p.fill(0, 0, 16, 16, kRed);
    p.fill(18, 0, 16, 16, kGreen);
    p.fill(36, 0, 8, 8, kRed);  // "arrow", 16 x 8, kept turned: its left half lies on top
    p.fill(36, 8, 8, 8, kBlue);
    p.fill(0, 18, 8, 8, kRed);  // "bar": four bands
    p.fill(8, 18, 8, 8, kGreen);
    p.fill(16, 18, 8, 8, kBlue);
    p.fill(24, 18, 8, 8, kWhite);
    p.fill(36, 18, 8, 8, kRed);  // "fx_1" .. "fx_3"
    p.fill(46, 18, 8, 8, kGreen);
    p.fill(56, 18, 8, 8, kBlue);
    p.fill(0, 28, 24, 24, kWhite);  // "box": a white frame round a yellow middle
    p.fill(8, 36, 8, 8, kYellow);
    return p;
}

inline std::string fixtureDir() {
    return sourcePath("tests/engine/fixtures/");
}

struct SpriteFixture : NodeFixture {
    TempDir assets;

    SpriteFixture() {
        std::filesystem::copy(fixtureDir(), assets.path(), std::filesystem::copy_options::recursive);
        EXPECT_TRUE(testAtlasPicture().save(assets.file("Plist/Test.png")));
        // Read-only files through the search paths, as the running game finds them.
        host::FileSystem::instance().addSearchPath(assets.path(), true);
        graph().setAssetResolver(
            [](std::string_view name) { return host::FileSystem::instance().fullPathForFilename(name); });
        loadSpriteModule();
        loadLayoutModule();
    }
    ~SpriteFixture() override {
        resetLayoutModule();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        Application::destroyInstance();
    }

    void writeFile(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(assets.file(name)).parent_path());
        std::ofstream(assets.file(name), std::ios::binary) << text;
    }
    SpriteFrameCache& frames() { return SpriteFrameCache::getInstance(); }
};

}  // namespace cm::test

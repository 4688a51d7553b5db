#pragma once
// Reading drawn frames back in headless drawing tests: the frame as an image, a colour at a design
// point (y up), and a colour check within a tolerance.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "host/GlBackend.h"
#include "support/ImageCompare.h"

namespace cm::test {

using Rgb = std::array<int, 3>;

// One file per test process: ctest runs tests side by side.
inline std::string shotPath(const std::string& stem) {
    return (std::filesystem::temp_directory_path() / (stem + std::to_string(getpid()) + ".png")).string();
}

inline testing::Image drawnFrame(host::GlBackend& backend, const std::string& path) {
    backend.render();
    EXPECT_TRUE(backend.saveScreenshot(path));
    auto image = testing::loadPng(path);
    return image ? *image : testing::Image{};
}

inline Rgb colourAt(const testing::Image& image, int x, int y) {
    const uint8_t* p = image.at(x, image.height - 1 - y);
    return {p[0], p[1], p[2]};
}

inline void expectNear(Rgb actual, Rgb expected, const std::string& what, int tolerance = 2) {
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(actual[c], expected[c], tolerance) << what << " channel " << c;
    }
}

}  // namespace cm::test

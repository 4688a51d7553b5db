#pragma once
// Comparing a drawn frame with a reference PNG within a tolerance. With
// CM_UPDATE_GOLDEN=1 in the environment the reference is (re)written from the
// actual image instead, and the comparison passes.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cm::testing {

// Straight RGBA, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

std::optional<Image> loadPng(const std::string& path);
bool savePng(const Image& image, const std::string& path);

struct ImageDifference {
    bool sameSize = false;
    // Pixels with any channel off by more than the tolerance, as a fraction of all pixels.
    double fractionOff = 1;
    int largestChannelDifference = 255;
};
ImageDifference compareImages(const Image& a, const Image& b, int channelTolerance);

// Passes when at most `maxFractionOff` of the pixels differ by more than `channelTolerance` in a channel.
// On failure the actual image is kept in the temporary folder as "<golden name>.actual.png".
::testing::AssertionResult matchesGolden(const Image& actual, const std::string& goldenPath,
                                         int channelTolerance, double maxFractionOff);

}  // namespace cm::testing

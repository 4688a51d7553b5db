/*
 * Moves pictures between PNG files and tightly packed RGBA bytes through SDL surfaces, and judges
 * a drawn picture against a stored one. matchesGolden is the entry for tests: it either writes the
 * reference with savePng, or loads it, has compareImages measure the difference and turns the
 * numbers into a test result with a message.
 */
#include "support/ImageCompare.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace cm::testing {

std::optional<Image> loadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        return std::nullopt;
    }
    // RGBA32 means the bytes R, G, B, A in memory on any machine, whatever format the file had.
    // The conversion makes a new surface, so the loaded one can be freed at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return std::nullopt;
    }
    Image image{rgba->w, rgba->h, std::vector<uint8_t>(static_cast<size_t>(rgba->w) * rgba->h * 4)};
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface's pitch may be larger than width * 4.
        std::memcpy(&image.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return image;
}

bool savePng(const Image& image, const std::string& path) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

ImageDifference compareImages(const Image& a, const Image& b, int channelTolerance) {
    ImageDifference d;
    d.sameSize = a.width == b.width && a.height == b.height;
    // Leaves the defaults, all pixels off by 255, so a different size counts as a full mismatch.
    // Empty images stop here too, which avoids a division by zero below.
    if (!d.sameSize || a.rgba.empty()) {
        return d;
    }
    size_t off = 0;
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Widened to int so that the difference can be negative before abs.
            worst = std::max(worst, std::abs(int{a.rgba[i + k]} - int{b.rgba[i + k]}));
        }
        largest = std::max(largest, worst);
        // A pixel counts once, by its worst channel, and only above the tolerance: with tolerance
        // 2, differences of 0, 3, 1, 0 count and 2, 2, 2, 2 don't. One such pixel in 100 gives a
        // fraction of 0.01.
        off += worst > channelTolerance ? 1 : 0;
    }
    d.fractionOff = static_cast<double>(off) / static_cast<double>(a.rgba.size() / 4);
    d.largestChannelDifference = largest;
    return d;
}

::testing::AssertionResult matchesGolden(const Image& actual, const std::string& goldenPath,
                                         int channelTolerance, double maxFractionOff) {
    const char* update = std::getenv("CM_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites references; anything else compares.
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
        if (!savePng(actual, goldenPath)) {
            return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        }
        return ::testing::AssertionSuccess();
    }
    auto golden = loadPng(goldenPath);
    if (!golden) {
        return ::testing::AssertionFailure()
               << "no reference image at " << goldenPath << " (run with CM_UPDATE_GOLDEN=1 to make it)";
    }
    const ImageDifference d = compareImages(actual, *golden, channelTolerance);
    if (d.sameSize && d.fractionOff <= maxFractionOff) {
        return ::testing::AssertionSuccess();
    }
    // The whole file name is kept, so "main.png" becomes "main.png.actual.png".
    const std::string kept =
        (std::filesystem::temp_directory_path() / std::filesystem::path(goldenPath).filename()).string() +
        ".actual.png";
    savePng(actual, kept);
    auto failure = ::testing::AssertionFailure();
    if (!d.sameSize) {
        return failure << "size " << actual.width << "x" << actual.height << " differs from the reference's "
                       << golden->width << "x" << golden->height << "; actual kept at " << kept;
    }
    return failure << d.fractionOff * 100 << "% of the pixels differ by more than " << channelTolerance
                   << " (largest difference " << d.largestChannelDifference << "); actual kept at " << kept;
}

}  // namespace cm::testing

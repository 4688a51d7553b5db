#pragma once
// Packs frames onto one atlas page and writes its XML property list.

#include <string>
#include <vector>

namespace cm::assets {

struct PackItem {
    std::string name;
    int width = 0, height = 0;
    int x = 0, y = 0;  // placed top-left corner on the page
};

struct PageSize {
    int width = 0, height = 0;
};

// Places every item, `padding` pixels apart, on the smallest power-of-two page that
// holds them all (never wider or taller than maxSide). Throws when nothing fits.
PageSize packItems(std::vector<PackItem>& items, int padding, int maxSide);

// The property list of a packed page: frames by name (frame, offset, rotated,
// sourceColorRect, sourceSize; never rotated or trimmed) and the page's metadata.
std::string plistText(const std::vector<PackItem>& items, const std::string& textureFile, PageSize page);

}  // namespace cm::assets

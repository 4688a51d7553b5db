// Glyph pages: pictures packed without overlap, pages growing, then more pages.

#include "host/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/Texture.h"

namespace cm::host {
namespace {

bool overlap(const GlyphAtlas::Slot& a, const GlyphAtlas::Slot& b) {
    return a.page == b.page && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(GlyphAtlasTest, PagesGrowThenMorePagesAreAddedAndEveryPictureKeepsItsPixels) {
    GlyphAtlas atlas;
    std::vector<GlyphAtlas::Slot> slots;
    // 100 x 100 pictures, each filled with its own number: ten on a shelf, ten shelves on a full page.
    const int count = 150;
    for (int i = 0; i < count; ++i) {
        const std::vector<uint8_t> picture(100 * 100, static_cast<uint8_t>(i + 1));
        slots.push_back(atlas.add(100, 100, picture.data(), 100));
        if (i == 0) {
            EXPECT_EQ(atlas.page(0)->height(), GlyphAtlas::kFirstPageHeight);
        }
    }
    ASSERT_EQ(atlas.pageCount(), 2u);
    EXPECT_EQ(atlas.page(0)->height(), GlyphAtlas::kLargestPageHeight);
    EXPECT_EQ(slots[count - 1].page, 1);
    for (int i = 0; i < count; ++i) {
        const GlyphAtlas::Slot& s = slots[static_cast<size_t>(i)];
        for (int j = 0; j < i; ++j) {
            ASSERT_FALSE(overlap(s, slots[static_cast<size_t>(j)])) << i << " and " << j;
        }
        const Texture& page = *atlas.page(s.page);
        ASSERT_LE(s.x + s.width, page.width());
        ASSERT_LE(s.y + s.height, page.height());
        // White coverage, premultiplied: every channel is the coverage.
        for (const auto& [x, y] : {std::pair{s.x, s.y}, std::pair{s.x + 99, s.y + 99}}) {
            const uint8_t* p = &page.pixels()[(static_cast<size_t>(y) * page.width() + x) * 4];
            EXPECT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(4, static_cast<uint8_t>(i + 1)));
        }
    }
    // A picture larger than a page gets a page of its own; the next small one starts another.
    const std::vector<uint8_t> huge(2000 * 10, 255);
    EXPECT_EQ(atlas.add(2000, 10, huge.data(), 2000).page, 2);
    EXPECT_EQ(atlas.page(2)->width(), 2000);
    EXPECT_EQ(atlas.add(1, 1, huge.data(), 1).page, 3);
}

}  // namespace
}  // namespace cm::host

/*
 * Packs glyph coverage into shared textures, left to right along a shelf and then onto the next
 * shelf below. A new picture is tried only on the last page; when that refuses it, a new page is
 * opened and the earlier one stops taking pictures. The coverage is then written into the page's
 * pixels at the chosen place, and that pixel rectangle does not move when the page grows later.
 */
#include "host/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "host/Texture.h"

namespace cm::host {

namespace {

// Clear pixels between pictures, so scaled text does not sample its neighbours.
constexpr int kGap = 2;

}  // namespace

// The returned reference points into m_pages, so it holds only until the next page is added.
GlyphAtlas::Page& GlyphAtlas::newPage(int width, int height) {
    if (!m_pages.empty()) {
        m_pages.back().closed = true;
    }
    Page page;
    page.texture = std::make_shared<Texture>(width, height, std::vector<uint8_t>{}, std::string{}, true);
    m_pages.push_back(std::move(page));
    return m_pages.back();
}

bool GlyphAtlas::place(Page& page, int width, int height, int& x, int& y) {
    if (page.closed) {
        return false;
    }
    const int pageWidth = page.texture->width();
    if (page.shelfX + width + kGap > pageWidth) {
        // The next shelf.
        page.shelfY += page.shelfHeight;
        page.shelfX = 0;
        page.shelfHeight = 0;
    }
    if (page.shelfX + width + kGap > pageWidth) {
        return false;
    }
    // A taller picture raises its shelf. With shelfY 240 and an empty shelf, a 30-pixel glyph
    // needs 240 + 32 = 272 rows, so a 256-row page doubles to 512.
    const int bottom = page.shelfY + std::max(page.shelfHeight, height + kGap);
    int pageHeight = page.texture->height();
    while (bottom > pageHeight && pageHeight < kLargestPageHeight) {
        pageHeight = std::min(kLargestPageHeight, pageHeight * 2);
    }
    if (bottom > pageHeight) {
        return false;
    }
    if (pageHeight != page.texture->height()) {
        page.texture->editPixels(pageWidth, pageHeight);
    }
    x = page.shelfX;
    y = page.shelfY;
    page.shelfX += width + kGap;
    page.shelfHeight = std::max(page.shelfHeight, height + kGap);
    return true;
}

GlyphAtlas::Slot GlyphAtlas::add(int width, int height, const uint8_t* coverage, int pitch) {
    Slot slot{0, 0, 0, width, height};
    Page* page = m_pages.empty() ? nullptr : &m_pages.back();
    if (width + kGap > kPageWidth || height + kGap > kLargestPageHeight) {
        // Alone on a page of its size, which takes nothing else.
        page = &newPage(width, height);
        page->closed = true;
    } else if (!page || !place(*page, width, height, slot.x, slot.y)) {
        page = &newPage(kPageWidth, kFirstPageHeight);
        // Cannot fail on the fresh page: the test above has already bounded both sizes, gap
        // included.
        place(*page, width, height, slot.x, slot.y);
    }
    slot.page = static_cast<int>(m_pages.size()) - 1;
    Texture& texture = *page->texture;
    std::vector<uint8_t>& px = texture.editRows(slot.y, slot.y + height);
    for (int row = 0; row < height; ++row) {
        uint8_t* out = &px[(static_cast<size_t>(slot.y + row) * texture.width() + slot.x) * 4];
        const uint8_t* in = coverage + static_cast<size_t>(row) * pitch;
        for (int col = 0; col < width; ++col) {
            // All four channels get the coverage, so 128 becomes (128, 128, 128, 128):
            // half-covered white, already premultiplied.
            std::memset(out + col * 4, in[col], 4);
        }
    }
    return slot;
}

}  // namespace cm::host

#pragma once
// Pages of glyph pictures shared by all TrueType text, so that text draws in
// few batches: white coverage (premultiplied, so a quad's colour tints it),
// packed in shelves with a clear gap for filtering. A page starts low and
// doubles its height when full; a page at its full size is closed and the next
// glyph starts a new one. A picture too large for a page gets a page of its own.

#include <cstdint>
#include <memory>
#include <vector>

namespace cm::host {

class Texture;

class GlyphAtlas {
public:
    static constexpr int kPageWidth = 1024;
    static constexpr int kFirstPageHeight = 256;
    static constexpr int kLargestPageHeight = 1024;

    // Where a picture was placed: its page and its rectangle there (pixels, y down).
    struct Slot {
        int page = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // Places a picture of coverage bytes (rows top first, `pitch` bytes apart).
    Slot add(int width, int height, const uint8_t* coverage, int pitch);

    size_t pageCount() const { return m_pages.size(); }
    // The page's picture; its size may grow, so texture coordinates are taken at drawing time.
    const std::shared_ptr<Texture>& page(int index) const {
        return m_pages[static_cast<size_t>(index)].texture;
    }
    // Drops every page.
    void clear() { m_pages.clear(); }

private:
    struct Page {
        std::shared_ptr<Texture> texture;
        int shelfX = 0;
        int shelfY = 0;
        int shelfHeight = 0;
        bool closed = false;
    };
    // A place for the picture on the last page, growing it if it must; false when it is full.
    bool place(Page& page, int width, int height, int& x, int& y);
    Page& newPage(int width, int height);

    std::vector<Page> m_pages;
};

}  // namespace cm::host

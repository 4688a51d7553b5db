/*
 * Builds an atlas from text, one line at a time, and makes attachments from its regions. A region
 * belongs to the latest page line above it, so line order matters. The first bad line ends the
 * read with null, and the half-filled atlas is dropped. Later, the loader looks regions up by name
 * and shares them with the attachments it makes, which therefore keep region and texture alive
 * without the atlas.
 */
#include "host/skeleton/Atlas.h"

#include <sstream>

#include <fmt/format.h>

namespace cm::host::skel {

std::shared_ptr<Atlas> Atlas::read(std::string_view text, const PageLoader& loadPage, std::string* error) {
    auto atlas = std::make_shared<Atlas>();
    std::istringstream in{std::string(text)};
    std::string line;
    std::shared_ptr<Texture> page;
    // Kept apart from `page`, which may be null after a valid page line whose image did not load;
    // such regions are still stored, without a texture.
    bool hasPage = false;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = fmt::format("line {}: {}", number, why);
        }
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the CR of a CRLF ending, which would otherwise count as content.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') {
            continue;
        }
        if (kind == "page") {
            std::string image;
            if (!(words >> image)) {
                return fail("a page line names no image");
            }
            page = loadPage ? loadPage(image) : nullptr;
            hasPage = true;
        } else if (kind == "region") {
            auto region = std::make_shared<AtlasRegion>();
            float x = 0, y = 0, w = 0, h = 0;
            // "region head 4 8 64 32" gives the rect {4, 8, 64, 32}. Zero sizes pass, and words
            // after the height are ignored.
            if (!(words >> region->name >> x >> y >> w >> h) || w < 0 || h < 0) {
                return fail("a region line needs a name, x, y, width and height");
            }
            if (!hasPage) {
                return fail("a region before any page");
            }
            region->texture = page;
            region->rect = {x, y, w, h};
            // A repeated name replaces the earlier region.
            atlas->m_regions[region->name] = std::move(region);
        } else {
            return fail("unknown line \"" + kind + "\"");
        }
    }
    if (!hasPage) {
        return fail("no page");
    }
    return atlas;
}

std::shared_ptr<const AtlasRegion> Atlas::findRegion(const std::string& name) const {
    auto it = m_regions.find(name);
    return it == m_regions.end() ? nullptr : it->second;
}

std::shared_ptr<RegionAttachment> AttachmentLoader::newRegionAttachment(const std::string& name,
                                                                        const std::string& region,
                                                                        std::string* error) const {
    auto found = m_atlas ? m_atlas->findRegion(region) : nullptr;
    if (!found) {
        if (error) {
            *error = "the atlas has no region \"" + region + "\"";
        }
        return nullptr;
    }
    auto attachment = std::make_shared<RegionAttachment>();
    attachment->name = name;
    attachment->region = std::move(found);
    // Read through the attachment, because `found` is empty after the move.
    attachment->width = attachment->region->rect.width;
    attachment->height = attachment->region->rect.height;
    return attachment;
}

}  // namespace cm::host::skel

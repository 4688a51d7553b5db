#pragma once
// A skeleton's texture atlas, read from its ".atlas" text (docs/skeleton-format.md):
// "page <image>" lines name the page images, "region <name> <x> <y> <w> <h>"
// lines the rectangles of the page above them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/skeleton/SkeletonData.h"

namespace cm::host::skel {

class Atlas {
public:
    // Loads a page image by the name its line gives; null for an image that cannot be read.
    using PageLoader = std::function<std::shared_ptr<Texture>(const std::string& page)>;

    // Null with the reason in `error` for a text that is no atlas.
    static std::shared_ptr<Atlas> read(std::string_view text, const PageLoader& loadPage, std::string* error);

    std::shared_ptr<const AtlasRegion> findRegion(const std::string& name) const;
    size_t regionCount() const { return m_regions.size(); }

private:
    std::map<std::string, std::shared_ptr<const AtlasRegion>, std::less<>> m_regions;
};

// Makes the attachments that a skeleton file names, from the regions of one atlas.
class AttachmentLoader {
public:
    explicit AttachmentLoader(std::shared_ptr<const Atlas> atlas) : m_atlas(std::move(atlas)) {}

    // Null with the reason in `error` when the atlas lacks the region.
    std::shared_ptr<RegionAttachment> newRegionAttachment(const std::string& name, const std::string& region,
                                                          std::string* error) const;

private:
    std::shared_ptr<const Atlas> m_atlas;
};

}  // namespace cm::host::skel

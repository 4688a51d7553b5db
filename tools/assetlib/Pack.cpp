/*
 * Finds a page size and a place on it for each frame, then describes the result as property list
 * text. packItems tries growing pages and hands each to packOnto, which writes x and y straight
 * into the caller's items. plistText reads those positions, so it must run after packItems and be
 * given the page size that call returned.
 */
#include "Pack.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <stdexcept>

namespace cm::assets {

namespace {

// A flat run of the skyline, y being its first free row. The runs stand in order of x and cover
// the page width without gaps; both the search and the cutting in packOnto rely on that.
struct Segment {
    int x, y, width;
};

// Bottom-left skyline: each item goes where its top edge lands highest on the page.
bool packOnto(std::vector<PackItem*>& order, int padding, PageSize page) {
    std::vector<Segment> sky{{0, 0, page.width}};
    for (PackItem* item : order) {
        int w = item->width + padding, h = item->height + padding;
        int bestY = INT_MAX, bestX = 0;
        size_t bestIndex = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            int x = sky[i].x;
            if (x + w > page.width)
                break;
            // The item must clear the deepest run it spans. With y 20 over x 0 to 30 and y 10 over
            // x 30 to 100, a w of 40 gets y 20 at x 0 but y 10 at x 30, so x 30 wins.
            int y = 0, covered = 0;
            for (size_t j = i; j < sky.size() && covered < w; ++j) {
                y = std::max(y, sky[j].y);
                covered = sky[j].x + sky[j].width - x;
            }
            if (y + h <= page.height && y < bestY) {
                bestY = y;
                bestX = x;
                bestIndex = i;
            }
        }
        if (bestY == INT_MAX)
            return false;
        // A padding of 2 leaves 1 pixel to the page edge and 2 between neighbours.
        item->x = bestX + padding / 2;
        item->y = bestY + padding / 2;
        Segment placed{bestX, bestY + h, w};
        // Cut the segments under the new one, then insert it.
        size_t i = bestIndex;
        while (i < sky.size() && sky[i].x < bestX + w) {
            int end = sky[i].x + sky[i].width;
            // After an erase the next run sits in slot i, so i stays put. For an item over x 30 to
            // 70, a run from 30 to 100 is cut to start at 70 with width 30.
            if (end <= bestX + w) {
                sky.erase(sky.begin() + static_cast<long>(i));
            } else {
                sky[i].width = end - (bestX + w);
                sky[i].x = bestX + w;
                break;
            }
        }
        sky.insert(sky.begin() + static_cast<long>(bestIndex), placed);
        for (size_t k = 0; k + 1 < sky.size();) {
            if (sky[k].y == sky[k + 1].y) {
                sky[k].width += sky[k + 1].width;
                sky.erase(sky.begin() + static_cast<long>(k) + 1);
            } else {
                ++k;
            }
        }
    }
    return true;
}

std::string escapeXml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

PageSize packItems(std::vector<PackItem>& items, int padding, int maxSide) {
    std::vector<PackItem*> order;
    for (auto& item : items)
        order.push_back(&item);
    // Tallest first, then widest. Only pointers are sorted, so the items, and the property list
    // made from them, keep the caller's order.
    std::stable_sort(order.begin(), order.end(), [](const PackItem* a, const PackItem* b) {
        return a->height != b->height ? a->height > b->height : a->width > b->width;
    });
    // Pages go 64x32, 64x64, 128x64, 128x128 and so on, doubling in area, so the first that fits
    // is the smallest tried. A maxSide of 1000 stops at 512.
    for (int side = 64; side <= maxSide; side *= 2) {
        for (PageSize page : {PageSize{side, side / 2}, PageSize{side, side}}) {
            if (page.height < 64 && side > 64)
                continue;
            if (packOnto(order, padding, page))
                return page;
        }
    }
    throw std::runtime_error("frames do not fit on a " + std::to_string(maxSide) + " page");
}

std::string plistText(const std::vector<PackItem>& items, const std::string& textureFile, PageSize page) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const auto& item : items) {
        std::string size = "{" + std::to_string(item.width) + "," + std::to_string(item.height) + "}";
        out << "        <key>" << escapeXml(item.name) << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << item.x << "," << item.y << "},"
            << size << "}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{0,0}," << size << "}</string>\n"
            << "            <key>sourceSize</key>\n            <string>" << size << "</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << escapeXml(textureFile)
        << "</string>\n"
        << "        <key>size</key>\n        <string>{" << page.width << "," << page.height << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << escapeXml(textureFile) << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace cm::assets

/*
 * Turns the text of the asset list into an Inventory, one line at a time. A header line picks
 * where the names after it go, and that choice, held in target or pendingKind, lasts until the
 * next header. Name lines pass through expandBraces, and each name that comes out is appended in
 * order, repeats included. The first bad line ends the parse with an error that gives its line
 * number.
 */
#include "Inventory.h"

#include <sstream>
#include <stdexcept>

#include "Description.h"

namespace cm::assets {

std::vector<std::string> Inventory::allImages() const {
    std::vector<std::string> out;
    for (const auto& [atlas, frames] : atlases)
        out.insert(out.end(), frames.begin(), frames.end());
    out.insert(out.end(), images.begin(), images.end());
    return out;
}

Inventory parseInventory(const std::string& text) {
    Inventory inv;
    std::vector<std::string>* target = nullptr;
    std::string pendingKind;
    std::stringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto note = line.find(" #");
        if (note != std::string::npos)
            line.erase(note);
        auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // Dropping a trailing \r lets a header from a file with CRLF line ends pass the test for
        // its closing bracket.
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        auto fail = [&](const std::string& why) {
            throw std::runtime_error("inventory line " + std::to_string(lineNo) + ": " + why);
        };
        if (line.front() == '[') {
            if (line.back() != ']')
                fail("unclosed section header");
            std::stringstream words(line.substr(1, line.size() - 2));
            std::string kind, arg;
            words >> kind >> arg;
            pendingKind.clear();
            // target points into the map. A std::map does not move its entries, so the pointer
            // stays valid as atlases are added, and a second header for the same atlas extends its
            // list.
            if (kind == "atlas" && !arg.empty())
                target = &inv.atlases[arg];
            else if (kind == "images")
                target = &inv.images;
            else if (kind == "fonts")
                target = &inv.fonts;
            else if (kind == "ttf")
                target = &inv.ttf;
            else if (kind == "sounds")
                target = &inv.sounds;
            else if (kind == "particles")
                target = &inv.particles;
            else if (kind == "skeletons")
                target = &inv.skeletons;
            else if (kind == "pending" && !arg.empty()) {
                // Without a target, the names that follow are stored in pending under this kind.
                target = nullptr;
                pendingKind = arg;
            } else {
                fail("unknown section " + line);
            }
            continue;
        }
        if (line.find(' ') != std::string::npos)
            fail("a name holds no blank: " + line);
        for (auto& name : expandBraces(line)) {
            if (target)
                target->push_back(name);
            else if (!pendingKind.empty())
                inv.pending.emplace_back(pendingKind, name);
            else
                fail("name outside a section: " + name);
        }
    }
    return inv;
}

}  // namespace cm::assets

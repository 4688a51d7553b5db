#pragma once
// The list of every asset name the game uses (assets/inventory.txt).
//
// Sections open with a bracketed header: `[atlas <Name>]` (frames of "Plist/<Name>.plist",
// each also a loose image), `[images]`, `[fonts]` (frame fonts, path without extension),
// `[ttf]`, `[sounds]` (file names under "Sounds/"), `[particles]` (particle descriptions),
// `[skeletons]` ("Effect/<name>" or "Character/<name>" folders), `[pending <kind>]` (named, not made yet).
// Each other line is one name or a brace pattern; text after " #" is a note.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cm::assets {

struct Inventory {
    std::map<std::string, std::vector<std::string>> atlases;  // atlas name -> frame names
    std::vector<std::string> images;                          // loose images outside atlases
    std::vector<std::string> fonts, ttf, sounds;
    std::vector<std::string> particles, skeletons;
    std::vector<std::pair<std::string, std::string>> pending;  // kind, name

    // Every image file: the atlas frames and the loose images.
    std::vector<std::string> allImages() const;
};

// Throws std::runtime_error on an unknown section or a name outside any section.
Inventory parseInventory(const std::string& text);

}  // namespace cm::assets

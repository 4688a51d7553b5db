// Renders every image and atlas frame of the inventory onto labelled review sheets.
//   cm_contactsheet <inventory.txt> <asset folder> <out folder> <latin font> <cjk font>
// Atlas frames are cut from the packed page by their property list, so a sheet also
// shows that the atlas and its list agree.
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "Canvas.h"
#include "Description.h"
#include "Inventory.h"
#include "Readers.h"

namespace {

using namespace cm::assets;

// A full sheet of 100 tiles has 10 rows, which makes it 1700 wide and 50 + 10 * 186 = 1910 high.
constexpr int kColumns = 10, kTileW = 170, kImageH = 150, kLabelH = 36, kPerSheet = 100, kTitleH = 50;

// Many tiles can point to the same atlas page, so the surface has to stay alive until their sheets
// are drawn; main keeps it in its owned list.
struct Tile {
    std::string label;
    cairo_surface_t* source;  // not owned
    int x, y, w, h;           // the part of source to show
};

void drawSheet(const std::string& title, const std::vector<Tile>& tiles, const std::string& path) {
    // Rounds up, so 23 tiles take 3 rows.
    int rows = static_cast<int>((tiles.size() + kColumns - 1) / kColumns);
    int width = kColumns * kTileW, height = kTitleH + rows * (kImageH + kLabelH);
    cairo_surface_t* sheet = newSurface(width, height);
    cairo_t* cr = cairo_create(sheet);
    // Unhinted advances, as measureText takes them, so a label fitted to its tile stays inside it.
    cairo_font_options_t* fontOptions = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fontOptions);
    cairo_font_options_destroy(fontOptions);
    setColor(cr, parseColor("#2c3e5c"));
    cairo_paint(cr);
    TextStyle titleStyle;
    titleStyle.size = 26;
    drawText(cr, title, 12, 34, titleStyle);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        // Tiles run left to right, then down: tile 23 is in column 3 of row 2, at x = 510 and y =
        // 50 + 2 * 186 = 422.
        double tx = static_cast<double>(i % kColumns) * kTileW;
        double ty = kTitleH + static_cast<double>(i / kColumns) * (kImageH + kLabelH);
        // The game's sky blue behind each picture, as on the main screen.
        cairo_rectangle(cr, tx + 2, ty + 2, kTileW - 4, kImageH - 2);
        setColor(cr, parseColor(i % 2 ? "#95c6ef" : "#8bbde8"));
        cairo_fill(cr);
        // Fits the picture with 5 pixels to spare on each side and does not enlarge it: 320x100
        // gets 0.5 from its width. Pictures under 40 both ways are doubled instead, at most to 78,
        // which still fits.
        double scale = std::min({1.0, (kTileW - 10.0) / t.w, (kImageH - 10.0) / t.h});
        if (t.w < 40 && t.h < 40)
            scale = 2;
        cairo_save(cr);
        cairo_translate(cr, tx + (kTileW - t.w * scale) / 2, ty + (kImageH - t.h * scale) / 2);
        cairo_scale(cr, scale, scale);
        // Moves the wanted part of the source to the origin; the rectangle then keeps neighbouring
        // frames of the same page out of the tile.
        cairo_set_source_surface(cr, t.source, -t.x, -t.y);
        cairo_rectangle(cr, 0, 0, t.w, t.h);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_rectangle(cr, tx + 2, ty + kImageH, kTileW - 4, kLabelH - 2);
        setColor(cr, parseColor("#f4f6fb"));
        cairo_fill(cr);
        // The name on the first line, the size under it; a name too long for the tile is set smaller.
        std::string label = t.label;
        // The longer prefix must come before "GameScene/", or "Wordart/" would be left on the
        // label. The loop goes on after a match, so "GameScene/Images/a.png" loses both prefixes.
        for (const char* prefix : {"GameScene/Wordart/", "GameScene/", "Images/"})
            if (label.rfind(prefix, 0) == 0)
                label = label.substr(std::string(prefix).size());
        cairo_save(cr);
        cairo_rectangle(cr, tx + 2, ty + kImageH, kTileW - 4, kLabelH - 2);
        cairo_clip(cr);
        TextStyle s;
        s.size = 11;
        s.top = s.bottom = parseColor("#1c2740");
        TextBox box = measureText(label, s.size);
        // The text starts 5 pixels in, so it may reach 160: a label that extends to 200 at size 11
        // is set at 8.8.
        if (box.left + box.width > kTileW - 10)
            s.size *= (kTileW - 10) / (box.left + box.width);
        drawText(cr, label, tx + 5, ty + kImageH + 14, s);
        // Set outright, so the size line keeps its height even when the name above was shrunk. It
        // gives the picture's real size, not the scaled one.
        s.size = 10;
        s.top = s.bottom = parseColor("#56627a");
        drawText(cr, std::to_string(t.w) + "x" + std::to_string(t.h), tx + 5, ty + kImageH + 29, s);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    writePng(sheet, path);
    cairo_surface_destroy(sheet);
    std::cout << path << "\n";
}

void drawSheets(const std::string& title, const std::vector<Tile>& tiles, const std::string& outDir) {
    // 230 tiles become parts 1 to 3 with 100, 100 and 30 tiles, named with "-1" to "-3". A list
    // that fits one sheet gets no number, and an empty list writes nothing.
    for (size_t start = 0, part = 1; start < tiles.size(); start += kPerSheet, ++part) {
        std::vector<Tile> chunk(tiles.begin() + static_cast<long>(start),
                                tiles.begin() + static_cast<long>(std::min(tiles.size(), start + kPerSheet)));
        std::string name = title + (tiles.size() > kPerSheet ? "-" + std::to_string(part) : "");
        drawSheet(name, chunk, outDir + "/" + name + ".png");
    }
}

// A line of sample text set with a frame font's glyphs, for the fonts sheet.
cairo_surface_t* fontSample(const FrameFontFile& font, cairo_surface_t* page, const std::string& text) {
    int width = 0;
    // Skips the same characters as the drawing pass, so the width matches the pen's travel. Bytes
    // are read as unsigned, so values above 127 do not turn negative; each byte is looked up as
    // one character code.
    for (unsigned char c : text)
        if (font.chars.count(c))
            width += font.chars.at(c).xadvance;
    cairo_surface_t* s = newSurface(std::max(1, width + 20), font.lineHeight + 20);
    cairo_t* cr = cairo_create(s);
    int pen = 10;
    for (unsigned char c : text) {
        if (!font.chars.count(c))
            continue;
        const FontChar& g = font.chars.at(c);
        // Shifts the whole page so the glyph lands at the pen: with pen 10, xoffset 1 and g.x 64
        // the page starts at -53, and its column 64 falls on 11.
        cairo_set_source_surface(cr, page, pen + g.xoffset - g.x, 10 + g.yoffset - g.y);
        cairo_rectangle(cr, pen + g.xoffset, 10 + g.yoffset, g.width, g.height);
        cairo_fill(cr);
        pen += g.xadvance;
    }
    cairo_destroy(cr);
    return s;
}

}  // namespace

// The fonts are loaded first because each sheet draws text. Atlas sheets are written as each atlas
// is read, while images, fonts and skeleton regions are collected and drawn at the end.
int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr
            << "usage: cm_contactsheet <inventory> <asset folder> <out folder> <latin font> <cjk font>\n";
        return 2;
    }
    const std::string dir = argv[2], out = argv[3];
    // Declared outside the try block so that the cleanup at the end can reach it.
    std::vector<cairo_surface_t*> owned;
    try {
        loadFaces(argv[4], argv[5]);
        // Sheets of an earlier run may no longer exist under the same names.
        std::filesystem::create_directories(out);
        // Removes the .png entries directly in the output folder, whatever made them, and does not
        // enter subfolders. It runs before the inventory is read, so a run that fails later has
        // already cleared the old sheets.
        for (const auto& entry : std::filesystem::directory_iterator(out))
            if (entry.path().extension() == ".png")
                std::filesystem::remove(entry.path());
        auto inventory = parseInventory(readTextFile(argv[1]));
        for (const auto& [name, frames] : inventory.atlases) {
            Atlas atlas = readAtlas(dir + "/Plist/" + name + ".plist");
            owned.push_back(readPng(dir + "/Plist/" + atlas.textureFileName));
            std::vector<Tile> tiles;
            for (const auto& frame : frames) {
                // Goes by the inventory's names, so a frame that the list lacks stops the run,
                // while extra frames in the list are not shown.
                auto it = atlas.frames.find(frame);
                if (it == atlas.frames.end())
                    throw std::runtime_error(name + " lacks " + frame);
                tiles.push_back(
                    {frame, owned.back(), it->second.x, it->second.y, it->second.width, it->second.height});
            }
            drawSheets("atlas-" + name, tiles, out);
        }
        std::vector<Tile> loose;
        for (const auto& image : inventory.images) {
            owned.push_back(readPng(dir + "/" + image));
            loose.push_back({image, owned.back(), 0, 0, cairo_image_surface_get_width(owned.back()),
                             cairo_image_surface_get_height(owned.back())});
        }
        std::vector<Tile> fonts;
        for (const auto& fontName : inventory.fonts) {
            FrameFontFile font = readFrameFont(readTextFile(dir + "/" + fontName + ".fnt"));
            // The page file is named relative to the folder of the .fnt file, not to the asset
            // folder.
            std::string pagePath = std::filesystem::path(dir + "/" + fontName).parent_path().string() + "/";
            owned.push_back(readPng(pagePath + font.pageFiles[0]));
            // Kept in its own variable because the samples pushed below change what owned.back()
            // returns.
            cairo_surface_t* page = owned.back();
            for (const char* sample : {"0123456789", "+1.5k 2m 30/45 x2 99%", "00m01m30 ~16 Lv.7 y"}) {
                owned.push_back(fontSample(font, page, sample));
                fonts.push_back({fontName + " " + sample, owned.back(), 0, 0,
                                 cairo_image_surface_get_width(owned.back()),
                                 cairo_image_surface_get_height(owned.back())});
            }
            // Sized by the font's own scaleW and scaleH, not by the loaded picture.
            fonts.push_back({fontName + " page", page, 0, 0, font.scaleW, font.scaleH});
        }
        // Skeleton regions, cut from their pages by the atlas lines.
        std::vector<Tile> regions;
        for (const auto& folder : inventory.skeletons) {
            const std::string name = std::filesystem::path(folder).filename().string();
            // Folders under "Effect/" use the fixed name "skeleton", others repeat the last part
            // of their path: "Hero/knight" reads "Hero/knight/knight.png".
            const std::string stem =
                dir + "/" + folder + "/" + (folder.rfind("Effect/", 0) == 0 ? "skeleton" : name);
            owned.push_back(readPng(stem + ".png"));
            std::stringstream lines(readTextFile(stem + ".atlas"));
            std::string word, region;
            int x = 0, y = 0, w = 0, h = 0;
            while (lines >> word) {
                // Only lines starting with "region" and followed by a name and four numbers give a
                // tile. Any other word drops the rest of its line, which also skips extra fields
                // after a region. If the numbers cannot be read, the stream stays failed and the
                // loop ends.
                if (word == "region" && lines >> region >> x >> y >> w >> h)
                    regions.push_back({folder + " " + region, owned.back(), x, y, w, h});
                else
                    lines.ignore(1 << 20, '\n');
            }
        }
        if (!loose.empty())
            drawSheets("images", loose, out);
        if (!regions.empty())
            drawSheets("skeletons", regions, out);
        if (!fonts.empty())
            drawSheets("fonts", fonts, out);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // Surfaces go first, then the faces, and cairo's static data last, since resetting it requires
    // that no cairo objects are left.
    for (auto* s : owned)
        cairo_surface_destroy(s);
    releaseFaces();
    cairo_debug_reset_static_data();
    return 0;
}

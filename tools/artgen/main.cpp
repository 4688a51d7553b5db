// Draws every record of one art description into the asset folder.
//   cm_artgen <description.txt> <asset folder> <latin font> <cjk font>
#include <cairo.h>

#include <iostream>

#include "Canvas.h"
#include "Description.h"
#include "FrameFont.h"
#include "Painters.h"

namespace {

// The record's name is used as the file name under outDir, extension and subfolders included.
void drawImage(const cm::assets::Record& r, const std::string& outDir) {
    cairo_surface_t* s = cm::assets::drawRecord(r);
    cm::assets::writePng(s, outDir + "/" + r.name);
    cairo_surface_destroy(s);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: cm_artgen <description> <asset folder> <latin font> <cjk font>\n";
        return 2;
    }
    try {
        // Measuring and drawing text need the faces, so they load before any record is drawn.
        cm::assets::loadFaces(argv[3], argv[4]);
        auto records = cm::assets::parseDescription(cm::assets::readTextFile(argv[1]));
        for (const auto& r : records) {
            if (r.kind == "framefont")
                cm::assets::makeFrameFont(r, argv[2]);
            else
                drawImage(r, argv[2]);
        }
        // cairo's reset may only run once no cairo object is left, so the faces go first.
        cm::assets::releaseFaces();
        cairo_debug_reset_static_data();
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

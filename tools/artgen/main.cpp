// Draws every record of one art description into the asset folder.
//   cm_artgen <description.txt> <asset folder> <latin font> <cjk font>
#include <cairo.h>

#include <cmath>
#include <iostream>

#include "Canvas.h"
#include "Description.h"
#include "FrameFont.h"
#include "Painters.h"

namespace {

void drawImage(const cm::assets::Record& r, const std::string& outDir) {
    auto size = r.numbers("size");
    if (size.empty() && r.kind == "caption") {
        int cw = 0, ch = 0;
        cm::assets::captionSize(r, cw, ch);
        size = {static_cast<double>(cw), static_cast<double>(ch)};
    }
    if (size.size() != 2)
        throw std::runtime_error("line " + std::to_string(r.line) + ": size=W,H is needed");
    auto it = cm::assets::painters().find(r.kind);
    if (it == cm::assets::painters().end())
        throw std::runtime_error("line " + std::to_string(r.line) + ": no painter " + r.kind);
    int w = static_cast<int>(size[0]), h = static_cast<int>(size[1]);
    cairo_surface_t* s = cm::assets::newSurface(w, h);
    cairo_t* cr = cairo_create(s);
    it->second(cr, r, w, h);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error("line " + std::to_string(r.line) + ": " + cairo_status_to_string(status));
    }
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
        cm::assets::loadFaces(argv[3], argv[4]);
        auto records = cm::assets::parseDescription(cm::assets::readTextFile(argv[1]));
        for (const auto& r : records) {
            if (r.kind == "framefont")
                cm::assets::makeFrameFont(r, argv[2]);
            else
                drawImage(r, argv[2]);
        }
        cm::assets::releaseFaces();
        cairo_debug_reset_static_data();
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

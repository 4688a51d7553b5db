// Makes one skeleton's files from its source folder (assets/skeletons/<kind>/<name>/): draws the
// regions that "parts.txt" describes, packs them onto the page "<stem>.png", writes "<stem>.atlas"
// and copies "<stem>.skel". The stem is "skeleton" for an effect and the name for a character.
//   cm_skelpack <source folder> <asset folder> <latin font> <cjk font>
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Canvas.h"
#include "Description.h"
#include "Pack.h"
#include "Painters.h"

namespace fs = std::filesystem;

// Works in one pass: the records are drawn and measured, then placed, then copied onto the page
// while the atlas text is built. A wrong argument count returns 2, and an exception from any step
// is reported with the source folder and returns 1.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: cm_skelpack <source folder> <asset folder> <latin font> <cjk font>\n";
        return 2;
    }
    const fs::path source = argv[1];
    try {
        // Both come from the end of the path: "assets/skeletons/Effect/spark" gives name "spark"
        // and kind "Effect". A trailing slash would leave the name empty and make "spark" the
        // kind.
        const std::string name = source.filename().string(), kind = source.parent_path().filename().string();
        if (kind != "Effect" && kind != "Character")
            throw std::runtime_error("the folder is not under Effect/ or Character/");
        const std::string stem = kind == "Effect" ? "skeleton" : name;
        const fs::path out = fs::path(argv[2]) / kind / name;
        cm::assets::loadFaces(argv[3], argv[4]);
        auto records =
            cm::assets::parseDescription(cm::assets::readTextFile((source / "parts.txt").string()));
        std::vector<cm::assets::PackItem> items;
        std::vector<cairo_surface_t*> surfaces;
        for (const auto& r : records) {
            // The name must be flat because its stem becomes one word of a space-separated region
            // line in the atlas.
            if (fs::path(r.name).extension() != ".png" || r.name.find('/') != std::string::npos)
                throw std::runtime_error("line " + std::to_string(r.line) + ": a region is <name>.png");
            // Compares with the regions accepted so far; two with one stem could not be told apart
            // in the atlas.
            for (const auto& item : items)
                if (item.name == fs::path(r.name).stem().string())
                    throw std::runtime_error("line " + std::to_string(r.line) + ": a second region " +
                                             item.name);
            cairo_surface_t* s = cm::assets::drawRecord(r);
            // surfaces and items grow together, so index i means the same region in both.
            surfaces.push_back(s);
            items.push_back({fs::path(r.name).stem().string(), cairo_image_surface_get_width(s),
                             cairo_image_surface_get_height(s)});
        }
        if (items.empty())
            throw std::runtime_error("parts.txt describes no region");
        // The loop below takes x and y from items, which must still be in the same order as
        // surfaces.
        auto page = cm::assets::packItems(items, 2, 2048);
        cairo_surface_t* pageSurface = cm::assets::newSurface(page.width, page.height);
        cairo_t* cr = cairo_create(pageSurface);
        // Replaces the page's pixels, alpha included, instead of blending with them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        std::ostringstream atlas;
        atlas << "# " << kind << " " << name << ": made by cm_skelpack from parts.txt\npage " << stem
              << ".png\n";
        for (size_t i = 0; i < items.size(); ++i) {
            cairo_set_source_surface(cr, surfaces[i], items[i].x, items[i].y);
            // The rectangle confines the fill to this region. Painting the whole page with this
            // operator would clear the regions already copied.
            cairo_rectangle(cr, items[i].x, items[i].y, items[i].width, items[i].height);
            cairo_fill(cr);
            cairo_surface_destroy(surfaces[i]);
            atlas << "region " << items[i].name << " " << items[i].x << " " << items[i].y << " "
                  << items[i].width << " " << items[i].height << "\n";
        }
        cairo_destroy(cr);
        cm::assets::writePng(pageSurface, (out / (stem + ".png")).string());
        cairo_surface_destroy(pageSurface);
        std::ofstream(out / (stem + ".atlas")) << atlas.str();
        // Without this option a second run would throw on the existing copy.
        fs::copy_file(source / (stem + ".skel"), out / (stem + ".skel"),
                      fs::copy_options::overwrite_existing);
        cm::assets::releaseFaces();
        // Cairo allows this only once no cairo object is left, so it comes after the surfaces, the
        // context and the faces are released.
        cairo_debug_reset_static_data();
    } catch (const std::exception& e) {
        std::cerr << source.string() << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

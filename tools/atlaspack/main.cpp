// Packs the frames that the inventory lists for each atlas into "Plist/<atlas>.png" and
// writes "Plist/<atlas>.plist" beside it.
//   cm_atlaspack <inventory.txt> <asset folder>
#include <cairo.h>

#include <fstream>
#include <iostream>

#include "Canvas.h"
#include "Description.h"
#include "Inventory.h"
#include "Pack.h"

// Handles each atlas on its own: load its frames, let packItems place them, copy them to one page,
// then write the page and its list. Returns 2 on wrong usage and 1 on an exception, which also
// stops the atlases still to come.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cm_atlaspack <inventory> <asset folder>\n";
        return 2;
    }
    const std::string dir = argv[2];
    try {
        auto inventory = cm::assets::parseInventory(cm::assets::readTextFile(argv[1]));
        for (const auto& [atlas, frames] : inventory.atlases) {
            // The two lists share an index, so the copying below depends on packItems keeping the
            // items in their order.
            std::vector<cm::assets::PackItem> items;
            std::vector<cairo_surface_t*> surfaces;
            for (const auto& frame : frames) {
                cairo_surface_t* s = cm::assets::readPng(dir + "/" + frame);
                surfaces.push_back(s);
                items.push_back({frame, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)});
            }
            auto page = cm::assets::packItems(items, 2, 4096);
            cairo_surface_t* pageSurface = cm::assets::newSurface(page.width, page.height);
            cairo_t* cr = cairo_create(pageSurface);
            // SOURCE copies colour and alpha as they are instead of blending. The rectangle
            // matters with it: a plain paint would also clear the page outside the frame.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            for (size_t i = 0; i < items.size(); ++i) {
                cairo_set_source_surface(cr, surfaces[i], items[i].x, items[i].y);
                cairo_rectangle(cr, items[i].x, items[i].y, items[i].width, items[i].height);
                cairo_fill(cr);
                // The context holds its own reference to the current source, so the frame can be
                // released here.
                cairo_surface_destroy(surfaces[i]);
            }
            cairo_destroy(cr);
            cm::assets::writePng(pageSurface, dir + "/Plist/" + atlas + ".png");
            cairo_surface_destroy(pageSurface);
            std::ofstream(dir + "/Plist/" + atlas + ".plist")
                << cm::assets::plistText(items, atlas + ".png", page);
            std::cout << "atlas " << atlas << ": " << items.size() << " frames on " << page.width << "x"
                      << page.height << "\n";
        }
        // Cairo requires that no objects remain when its static data is reset, so this waits until
        // the last page is gone.
        cairo_debug_reset_static_data();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}

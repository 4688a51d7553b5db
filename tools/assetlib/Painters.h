#pragma once
// Painters draw one asset family onto a cairo canvas from a description record.

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Description.h"

namespace cm::assets {

using Painter = void (*)(cairo_t* cr, const Record& r, double w, double h);

// Every painter by its kind name (the second word of an art record).
const std::map<std::string, Painter>& painters();
// A new surface of the record's `size` (a caption's own size when it gives none) painted by its
// painter; the caller destroys it. Throws naming the line on a bad record or a drawing error.
cairo_surface_t* drawRecord(const Record& r);

// Painters of one family each register into the shared table.
void addCarPainters(std::map<std::string, Painter>& table);
void addUiPainters(std::map<std::string, Painter>& table);
void addEffectPainters(std::map<std::string, Painter>& table);
void addTextPainters(std::map<std::string, Painter>& table);
void addPartPainters(std::map<std::string, Painter>& table);
void addScreenPainters(std::map<std::string, Painter>& table);

// Shared pieces.
struct Point {
    double x, y;
};
// A closed smooth outline through the points (Catmull-Rom as cubic Beziers).
void smoothPath(cairo_t* cr, const std::vector<Point>& pts, double tension = 1.0);
Rgba colorArg(const Record& r, const std::string& key, const std::string& fallback);
// A caption-like text centred on (cx, cy), shrunk to fit maxWidth.
void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth,
                 TextStyle style);
void coinShape(cairo_t* cr, double cx, double cy, double r, Rgba gold);
void gemShape(cairo_t* cr, double cx, double cy, double r, Rgba color);
// The size a caption record needs when it gives none: its text plus the outline.
void captionSize(const Record& r, int& w, int& h);
void starShape(cairo_t* cr, double cx, double cy, double r, Rgba color, bool face = false);

}  // namespace cm::assets

/*
 * Turns one description record into a painted cairo surface and holds the shapes that painters
 * share. drawRecord settles the size, finds the painter by the record's kind in the table from
 * painters(), and runs it on a new surface. The shape helpers draw on the caller's context in its
 * current coordinates and scale with the radius they are given. They leave line width, joins and
 * source colour changed, so a caller that needs its own settings must save them or set them again.
 */
#include "Painters.h"

#include <cmath>
#include <stdexcept>

namespace cm::assets {

// The function-local static is filled on the first call, and later calls return the same map, so
// the reference and any iterator into it stay valid while the program runs.
const std::map<std::string, Painter>& painters() {
    static const std::map<std::string, Painter> table = [] {
        std::map<std::string, Painter> t;
        addCarPainters(t);
        addUiPainters(t);
        addEffectPainters(t);
        addTextPainters(t);
        addPartPainters(t);
        addScreenPainters(t);
        return t;
    }();
    return table;
}

// Both lookups come before the surface is made, so a record without a usable size or a known kind
// throws with nothing to release.
cairo_surface_t* drawRecord(const Record& r) {
    auto size = r.numbers("size");
    // Only a missing size is worked out, and only for a caption; a caption with a single number
    // still fails the check for two.
    if (size.empty() && r.kind == "caption") {
        int cw = 0, ch = 0;
        captionSize(r, cw, ch);
        size = {static_cast<double>(cw), static_cast<double>(ch)};
    }
    if (size.size() != 2)
        throw std::runtime_error("line " + std::to_string(r.line) + ": size=W,H is needed");
    auto it = painters().find(r.kind);
    if (it == painters().end())
        throw std::runtime_error("line " + std::to_string(r.line) + ": no painter " + r.kind);
    // Fractions are cut off, so size=40.9,20 gives a surface 40 wide, and the painter gets these
    // whole numbers back as doubles.
    int w = static_cast<int>(size[0]), h = static_cast<int>(size[1]);
    cairo_surface_t* s = newSurface(w, h);
    cairo_t* cr = cairo_create(s);
    it->second(cr, r, w, h);
    // A cairo context keeps its first error and ignores later drawing, so one check after the
    // painter covers its calls. It has to be read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error("line " + std::to_string(r.line) + ": " + cairo_status_to_string(status));
    }
    return s;
}

// Needs at least one point, since pts[0] is read at once. The path is left on the context for the
// caller to fill or stroke.
void smoothPath(cairo_t* cr, const std::vector<Point>& pts, double tension) {
    size_t n = pts.size();
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0; the
        // modulo closes the loop, so the last point curves back to the first.
        const Point& p0 = pts[(i + n - 1) % n];
        const Point& p1 = pts[i];
        const Point& p2 = pts[(i + 1) % n];
        const Point& p3 = pts[(i + 2) % n];
        // With tension 1 and neighbours (0,0), (6,0), (6,6), the first control point is (6,0) plus
        // a sixth of (6,6), which is (7,1). Tension 0 puts the control points on the ends and
        // gives straight sides.
        double k = tension / 6;
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) * k, p1.y + (p2.y - p0.y) * k, p2.x - (p3.x - p1.x) * k,
                       p2.y - (p3.y - p1.y) * k, p2.x, p2.y);
    }
    cairo_close_path(cr);
}

// The fallback goes through parseColor just like the record's own text, so it must be a colour in
// the same notation.
Rgba colorArg(const Record& r, const std::string& key, const std::string& fallback) {
    return parseColor(r.text(key, fallback));
}

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth,
                 TextStyle style) {
    TextBox box = measureText(text, style.size);
    double room = maxWidth - 2 * style.outlineWidth;
    // With maxWidth 100 and outline 5 the room is 90; text 120 wide is scaled by 0.75, while its
    // outline shrinks only by the square root, to about 4.33, and the total is still under 100.
    // The test for a positive width keeps empty text from dividing by zero when the room is
    // negative.
    if (box.width > room && box.width > 0) {
        style.size *= room / box.width;
        style.outlineWidth *= std::sqrt(room / box.width);
        style.shadowDrop *= room / box.width;
        box = measureText(text, style.size);
    }
    // Taking off box.left centres the measured box instead of the pen origin: width 90, left 2 and
    // cx 50 give x = 3, so the box runs from 5 to 95. The baseline is also raised by half the
    // shadow drop, to balance text and shadow together.
    double x = cx - box.width / 2 - box.left;
    double baseline = cy - box.height / 2 - box.top - style.shadowDrop / 2;
    drawText(cr, text, x, baseline, style);
}

void coinShape(cairo_t* cr, double cx, double cy, double r, Rgba gold) {
    Rgba edge = darker(gold, 0.45);
    // Expects no current point, because cairo_arc would join one to the circle with a line. For r
    // = 100 the rim reaches 106 below the centre and the face only 97, which leaves a thick lower
    // edge.
    cairo_arc(cr, cx, cy + r * 0.06, r, 0, 2 * M_PI);
    setColor(cr, edge);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.97, 0, 2 * M_PI);
    fillVertical(cr, cy - r, cy + r, lighter(gold, 0.45), darker(gold, 0.12));
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    setColor(cr, darker(gold, 0.18));
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    // An embossed star in the middle.
    starPath(cr, cx, cy + r * 0.02, r * 0.45, r * 0.2, 5);
    setColor(cr, darker(gold, 0.25));
    cairo_fill(cr);
    starPath(cr, cx, cy - r * 0.03, r * 0.45, r * 0.2, 5);
    fillVertical(cr, cy - r * 0.5, cy + r * 0.45, lighter(gold, 0.7), lighter(gold, 0.1));
    cairo_new_path(cr);
    // Shine.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r * 0.97, 0, 2 * M_PI);
    cairo_clip(cr);
    ellipsePath(cr, cx - r * 0.35, cy - r * 0.5, r * 0.35, r * 0.18);
    setColor(cr, {1, 1, 1, 0.45});
    cairo_fill(cr);
    cairo_restore(cr);
}

void gemShape(cairo_t* cr, double cx, double cy, double r, Rgba color) {
    // A cut gem: flat table on top, crown facets, a pointed pavilion below.
    double top = cy - r * 0.62, girdle = cy - r * 0.18, bottom = cy + r * 0.9;
    double halfTop = r * 0.5, half = r;
    Rgba dark = darker(color, 0.45);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - halfTop, top);
    cairo_line_to(cr, cx + halfTop, top);
    cairo_line_to(cr, cx + half, girdle);
    cairo_line_to(cr, cx, bottom);
    cairo_line_to(cr, cx - half, girdle);
    cairo_close_path(cr);
    setColor(cr, dark);
    cairo_set_line_width(cr, r * 0.12);
    // Stroked before the fill, which covers the inner half of the line and leaves a border of 0.06
    // r outside the shape.
    cairo_stroke_preserve(cr);
    fillVertical(cr, top, bottom, lighter(color, 0.35), darker(color, 0.2));
    cairo_new_path(cr);
    // Crown band.
    cairo_move_to(cr, cx - halfTop, top);
    cairo_line_to(cr, cx + halfTop, top);
    cairo_line_to(cr, cx + half, girdle);
    cairo_line_to(cr, cx - half, girdle);
    cairo_close_path(cr);
    setColor(cr, withAlpha(lighter(color, 0.55), 0.9));
    cairo_fill(cr);
    // Facet lines.
    cairo_set_line_width(cr, r * 0.05);
    setColor(cr, withAlpha(darker(color, 0.1), 0.8));
    cairo_move_to(cr, cx - half, girdle);
    cairo_line_to(cr, cx + half, girdle);
    cairo_move_to(cr, cx - halfTop * 0.35, top);
    cairo_line_to(cr, cx - half * 0.35, girdle);
    cairo_line_to(cr, cx, bottom);
    cairo_line_to(cr, cx + half * 0.35, girdle);
    cairo_line_to(cr, cx + halfTop * 0.35, top);
    cairo_stroke(cr);
    // Glints.
    cairo_move_to(cr, cx - halfTop * 0.85, top + r * 0.08);
    cairo_line_to(cr, cx - halfTop * 0.3, top + r * 0.08);
    cairo_line_to(cr, cx - half * 0.62, girdle - r * 0.04);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1, 0.75});
    cairo_fill(cr);
}

void starShape(cairo_t* cr, double cx, double cy, double r, Rgba color, bool face) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    starPath(cr, cx, cy, r, r * 0.5, 5);
    setColor(cr, darker(color, 0.4));
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke_preserve(cr);
    fillVertical(cr, cy - r, cy + r, lighter(color, 0.55), darker(color, 0.05));
    cairo_new_path(cr);
    starPath(cr, cx - r * 0.05, cy - r * 0.08, r * 0.55, r * 0.26, 5);
    setColor(cr, withAlpha(lighter(color, 0.75), 0.55));
    cairo_fill(cr);
    if (face) {
        setColor(cr, darker(color, 0.7));
        cairo_arc(cr, cx - r * 0.17, cy - r * 0.02, r * 0.07, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, cx + r * 0.17, cy - r * 0.02, r * 0.07, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_line_width(cr, r * 0.06);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Cairo's y axis points down, so the arc from 0.15 pi to 0.85 pi passes through the bottom
        // and makes a smile.
        cairo_arc(cr, cx, cy + r * 0.1, r * 0.14, 0.15 * M_PI, 0.85 * M_PI);
        cairo_stroke(cr);
        setColor(cr, {1, 0.45, 0.5, 0.6});
        cairo_arc(cr, cx - r * 0.3, cy + r * 0.12, r * 0.07, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, cx + r * 0.3, cy + r * 0.12, r * 0.07, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

}  // namespace cm::assets

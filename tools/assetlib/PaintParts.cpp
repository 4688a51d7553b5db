// Particle textures and the region pictures of skeleton effects. Parts are drawn pale or white
// where the effect tints them, and centred, because a region is placed by its centre.
#include <algorithm>
#include <cmath>

#include "Painters.h"

namespace cm::assets {

namespace {

// A six-armed flake with side twigs over a faint glow.
void paintSnowflake(cairo_t* cr, const Record& r, double w, double h) {
    double s = std::min(w, h), cx = w / 2, cy = h / 2;
    Rgba c = colorArg(r, "color", "#ffffff");
    // Painted first so that it lies under the arms, whose colour is set after it.
    glow(cr, cx, cy, s * 0.5, withAlpha(c, 0.45));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.07);
    setColor(cr, c);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3, ca = std::cos(a), sa = std::sin(a);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + ca * s * 0.4, cy + sa * s * 0.4);
        for (double side : {-1.0, 1.0}) {
            // Twigs leave the arm at 45 degrees on both sides, from 0.24s out. They are 0.12s long
            // and so reach about 0.32s along the arm, short of its tip at 0.4s.
            double b = a + side * M_PI / 4;
            cairo_move_to(cr, cx + ca * s * 0.24, cy + sa * s * 0.24);
            cairo_line_to(cr, cx + ca * s * 0.24 + std::cos(b) * s * 0.12,
                          cy + sa * s * 0.24 + std::sin(b) * s * 0.12);
        }
    }
    // All arms and twigs go into one stroke. Where they cross, a translucent colour is laid down
    // once, so the centre does not turn denser.
    cairo_stroke(cr);
}

// A soft cloud of overlapping round puffs, lighter above.
void paintPuff(cairo_t* cr, const Record& r, double w, double h) {
    double s = std::min(w, h), cx = w / 2, cy = h / 2;
    Rgba c = colorArg(r, "color", "#ffffff");
    // Each row holds a puff's x and y offset from the centre and its radius, as shares of the
    // shorter side. Negative y is up.
    const double puffs[][3] = {
        {0, 0.05, 0.3}, {-0.2, 0.1, 0.2}, {0.2, 0.1, 0.22}, {-0.1, -0.12, 0.2}, {0.12, -0.14, 0.18}};
    // The radius is enlarged by 1.6 because a glow fades towards its edge; the first puff gets
    // 0.48s. The colour's own alpha is multiplied in, so a translucent `color` gives a thinner
    // cloud.
    for (const auto& p : puffs)
        glow(cr, cx + p[0] * s, cy + p[1] * s, p[2] * s * 1.6, withAlpha(c, c.a * 0.55));
    glow(cr, cx, cy - s * 0.08, s * 0.25, withAlpha({1, 1, 1, 1}, 0.35));
}

// A flame: three tongues from red outside to a pale yellow core, standing on the bottom edge.
void paintFlame(cairo_t* cr, const Record& r, double w, double h) {
    // Sideways shift of the tip, a quarter of the width per unit: 1 puts it at 0.75w and -1 at
    // 0.25w. The foot stays in place, and since the shift does not shrink with the layer, all
    // three tips share one x.
    double lean = r.number("lean", 0);
    glow(cr, w / 2, h * 0.75, w * 0.5, withAlpha(parseColor("#ff7a1f"), 0.45));
    const char* hues[] = {"#e8331c", "#ff8f1f", "#ffe36b"};
    for (int layer = 0; layer < 3; ++layer) {
        // Scales of 1, 0.72 and 0.44 on a common base put the tips at about 0.05h, 0.31h and
        // 0.57h. The outer tongue must come first, or it would cover the others.
        double k = 1 - layer * 0.28, fw = w * 0.42 * k, fh = h * 0.92 * k, base = h * 0.97, x = w / 2;
        cairo_move_to(cr, x - fw, base - fw * 0.6);
        cairo_curve_to(cr, x - fw, base - fh * 0.55, x - fw * 0.1 + lean * w * 0.2, base - fh * 0.7,
                       x + lean * w * 0.25, base - fh);
        cairo_curve_to(cr, x + fw * 0.5, base - fh * 0.65, x + fw, base - fh * 0.45, x + fw, base - fw * 0.6);
        // Rounds off the foot; the curve is pulled towards the base line but stays a little above
        // it.
        cairo_curve_to(cr, x + fw, base, x - fw, base, x - fw, base - fw * 0.6);
        cairo_close_path(cr);
        fillVertical(cr, base - fh, base, lighter(parseColor(hues[layer]), 0.25), parseColor(hues[layer]));
        // Drops the tongue just filled, otherwise the next layer's fill would cover it again.
        cairo_new_path(cr);
    }
}

// A vortex disc: dark centre, arms winding in, a bright rim.
void paintSwirl(cairo_t* cr, const Record& r, double w, double h) {
    double s = std::min(w, h), cx = w / 2, cy = h / 2;
    Rgba c = colorArg(r, "color", "#9b5cff"), rim = colorArg(r, "rim", "#5ff2ff");
    glow(cr, cx, cy, s * 0.5, withAlpha(c, 0.8));
    cairo_arc(cr, cx, cy, s * 0.36, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, s * 0.36);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.08, 0.02, 0.18, 1);
    // Keeps the colour at 60% strength until near the edge, so the disc looks deep and brightens
    // only at the rim.
    cairo_pattern_add_color_stop_rgba(p, 0.7, c.r * 0.6, c.g * 0.6, c.b * 0.6, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    int arms = static_cast<int>(r.number("arms", 5));
    for (int i = 0; i < arms; ++i) {
        double a0 = i * 2 * M_PI / arms;
        for (int k = 0; k <= 24; ++k) {
            // Each arm turns 2.6 radians, about 149 degrees, while its distance falls from 0.34s
            // to 0.04s. It starts just inside the disc's edge at 0.36s. The 25 points give 24
            // short straight pieces that read as a curve.
            double t = k / 24.0, a = a0 + t * 2.6, d = s * (0.34 - 0.3 * t);
            double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
            k == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        setColor(cr, withAlpha(lighter(c, 0.55), 0.85));
        cairo_set_line_width(cr, s * 0.035);
        cairo_stroke(cr);
    }
    // Drawn last: the rim covers 0.35s to 0.39s and so hides both the disc's edge and the outer
    // ends of the arms.
    cairo_arc(cr, cx, cy, s * 0.37, 0, 2 * M_PI);
    setColor(cr, rim);
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
}

// A ring of light: a bright band with a soft edge (scaled up by the animation).
void paintHalo(cairo_t* cr, const Record& r, double w, double h) {
    double s = std::min(w, h);
    Rgba c = colorArg(r, "color", "#ffffff");
    // Four strokes on one circle, each narrower and stronger than the last: 0.16s wide at 0.18,
    // down to 0.04s at 0.78. Their overlap makes the soft edge. The widest reaches 0.48s, so the
    // ring is not cut off by the picture.
    for (int i = 0; i < 4; ++i) {
        cairo_arc(cr, w / 2, h / 2, s * 0.4, 0, 2 * M_PI);
        setColor(cr, withAlpha(c, 0.18 + i * 0.2));
        cairo_set_line_width(cr, s * (0.16 - i * 0.04));
        cairo_stroke(cr);
    }
}

// A green round badge with a white tick.
void paintCheck(cairo_t* cr, const Record& r, double w, double h) {
    double s = std::min(w, h), cx = w / 2, cy = h / 2;
    Rgba c = colorArg(r, "color", "#3cc45a");
    // The darker disc is 0.04s larger than the one painted over it, and what still shows is the
    // outline.
    cairo_arc(cr, cx, cy, s * 0.44, 0, 2 * M_PI);
    setColor(cr, darker(c, 0.45));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * M_PI);
    fillVertical(cr, cy - s * 0.4, cy + s * 0.4, lighter(c, 0.35), c);
    // Without this the circle would stay in the path and be stroked in white along with the tick.
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - s * 0.2, cy);
    cairo_line_to(cr, cx - s * 0.05, cy + s * 0.15);
    cairo_line_to(cr, cx + s * 0.22, cy - s * 0.16);
    setColor(cr, {1, 1, 1, 1});
    cairo_set_line_width(cr, s * 0.1);
    cairo_stroke(cr);
}

// A round creature's body: outlined, shaded, glossy, with two eyes and horns.
void paintCreature(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#8a52d6");
    // The horn tips stay clear of the top edge, the outline of the bottom one.
    double cx = w / 2, cy = h * 0.57, rx = w * 0.42, ry = h * 0.37;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // `side` mirrors each horn about the middle. Horns come before the body, which then hides
    // their lower ends.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, cx + side * rx * 0.45, cy - ry * 0.75);
        cairo_line_to(cr, cx + side * rx * 0.75, cy - ry * 1.3);
        cairo_line_to(cr, cx + side * rx * 0.8, cy - ry * 0.55);
        cairo_close_path(cr);
        setColor(cr, parseColor("#ffe9a8"));
        cairo_fill_preserve(cr);
        setColor(cr, darker(c, 0.5));
        cairo_set_line_width(cr, w * 0.02);
        cairo_stroke(cr);
    }
    ellipsePath(cr, cx, cy, rx, ry);
    setColor(cr, darker(c, 0.5));
    cairo_set_line_width(cr, w * 0.04);
    // Stroked before the fill, which covers the inner half of the line and leaves 0.02w of outline
    // outside the body.
    cairo_stroke_preserve(cr);
    fillVertical(cr, cy - ry, cy + ry, lighter(c, 0.35), c);
    cairo_new_path(cr);
    ellipsePath(cr, cx - rx * 0.25, cy - ry * 0.55, rx * 0.35, ry * 0.15);
    setColor(cr, {1, 1, 1, 0.35});
    cairo_fill(cr);
    for (double side : {-1.0, 1.0}) {
        ellipsePath(cr, cx + side * rx * 0.35, cy - ry * 0.05, rx * 0.2, ry * 0.24);
        setColor(cr, {1, 1, 1, 1});
        cairo_fill(cr);
        // The pupils sit at 0.3rx where the eyes sit at 0.35rx, and slightly lower, so the
        // creature looks inward and down.
        cairo_arc(cr, cx + side * rx * 0.3, cy, rx * 0.09, 0, 2 * M_PI);
        setColor(cr, parseColor("#1c2340"));
        cairo_fill(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // With y pointing down, 36 to 144 degrees is the lower part of the circle, which makes a
    // smile.
    cairo_arc(cr, cx, cy + ry * 0.3, rx * 0.25, 0.2 * M_PI, 0.8 * M_PI);
    setColor(cr, darker(c, 0.6));
    cairo_set_line_width(cr, w * 0.03);
    cairo_stroke(cr);
}

}  // namespace

// Only adds or replaces entries, so it can share a table with the other painter groups. If a key
// is used twice, the later call wins.
void addPartPainters(std::map<std::string, Painter>& table) {
    table["snowflake"] = paintSnowflake;
    table["puff"] = paintPuff;
    table["flame"] = paintFlame;
    table["swirl"] = paintSwirl;
    table["halo"] = paintHalo;
    table["check"] = paintCheck;
    table["creature"] = paintCreature;
}

}  // namespace cm::assets

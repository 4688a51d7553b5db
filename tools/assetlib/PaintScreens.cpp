// Whole-screen pieces of the main screen and the splash: the sky, the race track with its
// infield, the finish sign, clouds, the recycle bin, HUD plates and the splash art.
#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include "Painters.h"

namespace cm::assets {

namespace {

// A closed polygon in the house style: a dark outline of its own colour around a vertical
// gradient from light above (at y0) to the colour itself below (at y1).
void outlinedPolygon(cairo_t* cr, std::initializer_list<Point> pts, Rgba c, double lineWidth, double y0,
                     double y1, double light = 0.3) {
    cairo_new_path(cr);
    for (const Point& p : pts)
        cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    setColor(cr, darker(c, 0.5));
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke_preserve(cr);
    fillVertical(cr, y0, y1, lighter(c, light), c);
    cairo_new_path(cr);
}

// The vertical sky that the game tints: pale grey above to white below, so the tint shows
// its own colour near the ground and a little deeper above.
void paintSky(cairo_t* cr, const Record& r, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, colorArg(r, "top", "#e4e4e4"), colorArg(r, "bottom", "#ffffff"));
    cairo_new_path(cr);
}

// A lane centre line as a rounded rectangle (a stadium when the radius is half the width).
void lanePath(cairo_t* cr, double cx, double cy, double laneW, double laneH, double radius) {
    cairo_new_path(cr);
    roundedRect(cr, cx - laneW / 2, cy - laneH / 2, laneW, laneH, radius);
}

// The track: kerbs, asphalt, edge lines and a dashed centre line along a stadium whose
// centre line is `lane` (w,h) with corner `radius`, around a mown infield. The picture's
// middle is the stadium's middle. Lengths are in screen units, `scale` pixels each.
void paintRunway(cairo_t* cr, const Record& r, double w, double h) {
    const double pixels = r.number("scale", 1);
    cairo_scale(cr, pixels, pixels);
    w /= pixels;
    h /= pixels;
    auto lane = r.numbers("lane", {444, 700});
    double laneW = lane.at(0), laneH = lane.at(1);
    double radius = r.number("radius", 180);
    double width = r.number("width", 60);
    double kerb = r.number("kerb", 6);
    double cx = w / 2, cy = h / 2;
    Rgba asphalt = colorArg(r, "color", "#5d6a86");
    Rgba grass = colorArg(r, "grass", "#8fd66e");
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    // Drop shadow of the whole track.
    cairo_save(cr);
    cairo_translate(cr, 0, 7);
    lanePath(cr, cx, cy, laneW, laneH, radius);
    cairo_set_line_width(cr, width + kerb * 2 + 4);
    setColor(cr, {0.06, 0.12, 0.25, 0.22});
    cairo_stroke(cr);
    cairo_restore(cr);

    // Infield grass in light and dark bands, with a darker rim.
    double inset = width / 2 + kerb;
    cairo_new_path(cr);
    roundedRect(cr, cx - laneW / 2 + inset, cy - laneH / 2 + inset, laneW - 2 * inset, laneH - 2 * inset,
                radius - inset);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillVertical(cr, cy - laneH / 2, cy + laneH / 2, lighter(grass, 0.12), darker(grass, 0.06));
    cairo_new_path(cr);
    double band = r.number("band", 50);
    setColor(cr, withAlpha(lighter(grass, 0.35), 0.35));
    for (double y = cy - laneH / 2; y < cy + laneH / 2; y += band * 2)
        cairo_rectangle(cr, 0, y, w, band);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    roundedRect(cr, cx - laneW / 2 + inset, cy - laneH / 2 + inset, laneW - 2 * inset, laneH - 2 * inset,
                radius - inset);
    setColor(cr, withAlpha(darker(grass, 0.35), 0.6));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);

    // Kerbs: red and white blocks along both edges.
    lanePath(cr, cx, cy, laneW, laneH, radius);
    cairo_set_line_width(cr, width + kerb * 2);
    setColor(cr, {1, 1, 1, 1});
    cairo_stroke_preserve(cr);
    double dash[] = {14, 14};
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, colorArg(r, "kerb_color", "#ff5a4e"));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);

    // Asphalt with a light crown along the centre.
    lanePath(cr, cx, cy, laneW, laneH, radius);
    cairo_set_line_width(cr, width);
    setColor(cr, darker(asphalt, 0.1));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width * 0.7);
    setColor(cr, asphalt);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width * 0.35);
    setColor(cr, lighter(asphalt, 0.06));
    cairo_stroke(cr);

    // White edge lines and the dashed centre line.
    for (double off : {-1.0, 1.0}) {
        double d = off * (width / 2 - 4);
        lanePath(cr, cx, cy, laneW + 2 * d, laneH + 2 * d, radius + d);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, {1, 1, 1, 0.85});
        cairo_stroke(cr);
    }
    lanePath(cr, cx, cy, laneW, laneH, radius);
    double centre[] = {18, 16};
    cairo_set_dash(cr, centre, 2, 0);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, {1, 1, 1, 0.55});
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A chequered band across the lane between two posts with pennants: the finish line seen
// from above. The band spans `band` of the picture's width.
void paintFinish(cairo_t* cr, const Record& r, double w, double h) {
    double bandW = w * r.number("band", 0.84);
    int columns = static_cast<int>(r.number("columns", 12));
    double x0 = (w - bandW) / 2, cell = bandW / columns;
    double bandH = cell * 2, y0 = h / 2 - cell;
    roundedRect(cr, x0 - 3, y0 - 3 + 4, bandW + 6, bandH + 6, 4);
    setColor(cr, {0.05, 0.1, 0.2, 0.35});
    cairo_fill(cr);
    roundedRect(cr, x0 - 3, y0 - 3, bandW + 6, bandH + 6, 4);
    setColor(cr, parseColor("#1c2233"));
    cairo_fill(cr);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < columns; ++col) {
            cairo_rectangle(cr, x0 + col * cell, y0 + row * cell, cell, cell);
            setColor(cr, (row + col) % 2 ? parseColor("#1c2233") : parseColor("#ffffff"));
            cairo_fill(cr);
        }
    }
    // Posts at both ends with little pennants.
    Rgba pennant = colorArg(r, "color", "#ffd23a");
    for (double px : {x0 - 5.0, x0 + bandW + 5}) {
        cairo_arc(cr, px, h / 2, h * 0.16, 0, 2 * M_PI);
        setColor(cr, parseColor("#2b3550"));
        cairo_fill(cr);
        cairo_arc(cr, px, h / 2 - 1, h * 0.11, 0, 2 * M_PI);
        fillVertical(cr, h / 2 - h * 0.12, h / 2 + h * 0.1, lighter(pennant, 0.4), pennant);
        cairo_new_path(cr);
    }
}

// A fluffy cloud: overlapping puffs with a blue-grey underside.
void paintCloud(cairo_t* cr, const Record& r, double w, double h) {
    static const double puffs[][3] = {
        {0.22, 0.62, 0.2}, {0.42, 0.45, 0.28}, {0.65, 0.5, 0.24}, {0.82, 0.64, 0.16}, {0.5, 0.68, 0.22}};
    Rgba shade = colorArg(r, "shade", "#c9dcf2");
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        for (const auto& p : puffs) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, p[0] * w, p[1] * h + (pass == 0 ? h * 0.05 : 0), p[2] * w, 0, 2 * M_PI);
        }
        if (pass == 0) {
            setColor(cr, withAlpha(shade, 0.9));
            cairo_fill(cr);
        } else {
            fillVertical(cr, 0, h, {1, 1, 1, 1}, mix({1, 1, 1, 1}, shade, 0.35));
            cairo_new_path(cr);
        }
    }
}

// The recycle bin shown while a car is dragged: a bin with a lid and a looping arrow.
void paintBin(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ff6b5a");
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    glow(cr, w / 2, h / 2, std::min(w, h) * 0.5, {1, 1, 1, 0.35});
    // Body, narrowing to the bottom.
    outlinedPolygon(cr,
                    {{w * 0.22, h * 0.34}, {w * 0.78, h * 0.34}, {w * 0.72, h * 0.92}, {w * 0.28, h * 0.92}},
                    c, w * 0.05, h * 0.34, h * 0.92);
    setColor(cr, withAlpha(darker(c, 0.4), 0.7));
    cairo_set_line_width(cr, w * 0.035);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double x : {0.38, 0.5, 0.62}) {
        cairo_move_to(cr, w * x, h * 0.46);
        cairo_line_to(cr, w * (0.5 + (x - 0.5) * 0.85), h * 0.82);
    }
    cairo_stroke(cr);
    // Lid and handle.
    roundedRect(cr, w * 0.14, h * 0.2, w * 0.72, h * 0.12, h * 0.04);
    setColor(cr, darker(c, 0.5));
    cairo_set_line_width(cr, w * 0.05);
    cairo_stroke_preserve(cr);
    fillVertical(cr, h * 0.2, h * 0.32, lighter(c, 0.45), lighter(c, 0.1));
    cairo_new_path(cr);
    roundedRect(cr, w * 0.4, h * 0.1, w * 0.2, h * 0.12, h * 0.04);
    setColor(cr, darker(c, 0.5));
    cairo_stroke(cr);
    // Gloss.
    roundedRect(cr, w * 0.28, h * 0.38, w * 0.08, h * 0.4, w * 0.04);
    setColor(cr, {1, 1, 1, 0.35});
    cairo_fill(cr);
}

// A plate with the level's star badge: a round shield with a ring of dots.
void paintBadge(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ffb21f");
    double cx = w / 2, cy = h / 2, rad = std::min(w, h) * 0.44;
    starPath(cr, cx, cy + rad * 0.06, rad * 1.08, rad * 0.84, 12);
    setColor(cr, darker(c, 0.5));
    cairo_fill(cr);
    starPath(cr, cx, cy, rad * 1.04, rad * 0.82, 12);
    fillVertical(cr, cy - rad, cy + rad, lighter(c, 0.45), c);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, rad * 0.7, 0, 2 * M_PI);
    setColor(cr, darker(c, 0.35));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, rad * 0.64, 0, 2 * M_PI);
    fillVertical(cr, cy - rad, cy + rad, colorArg(r, "inner", "#4f8cff"),
                 darker(colorArg(r, "inner", "#4f8cff"), 0.3));
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - rad * 0.25, rad * 0.42, M_PI * 1.1, M_PI * 1.9);
    setColor(cr, {1, 1, 1, 0.3});
    cairo_set_line_width(cr, rad * 0.12);
    cairo_stroke(cr);
}

// The speed panel's dial: a disc with a dark rim that the countdown ring sits on; `hollow`
// draws only the rim (the ring's frame, drawn over the ring) and `band` only the ring itself,
// the picture that a radial progress cuts.
void paintDial(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#2b5fc7");
    double cx = w / 2, cy = h / 2, rad = std::min(w, h) * 0.46;
    if (r.has("band")) {
        cairo_arc(cr, cx, cy, rad * 0.86, 0, 2 * M_PI);
        cairo_set_line_width(cr, rad * 0.24);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - rad, 0, cy + rad);
        Rgba top = lighter(c, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 1);
        cairo_set_source(cr, p);
        cairo_stroke(cr);
        cairo_pattern_destroy(p);
        return;
    }
    if (r.has("hollow")) {
        for (double edge : {1.0, 0.72}) {
            cairo_arc(cr, cx, cy, rad * edge, 0, 2 * M_PI);
            setColor(cr, darker(c, 0.5));
            cairo_set_line_width(cr, rad * 0.07);
            cairo_stroke(cr);
        }
        cairo_arc(cr, cx, cy, rad * 0.86, 0, 2 * M_PI);
        setColor(cr, withAlpha(colorArg(r, "ring", "#bfe3ff"), 0.35));
        cairo_set_line_width(cr, rad * 0.22);
        cairo_stroke(cr);
        return;
    }
    cairo_arc(cr, cx, cy + rad * 0.05, rad, 0, 2 * M_PI);
    setColor(cr, darker(c, 0.55));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
    fillVertical(cr, cy - rad, cy + rad, lighter(c, 0.35), c);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, rad * 0.86, 0, 2 * M_PI);
    setColor(cr, withAlpha(darker(c, 0.5), 0.85));
    cairo_set_line_width(cr, rad * 0.1);
    cairo_stroke(cr);
    if (r.has("ring")) {
        cairo_arc(cr, cx, cy, rad * 0.86, 0, 2 * M_PI);
        setColor(cr, colorArg(r, "ring", "#ffffff"));
        cairo_set_line_width(cr, rad * 0.04);
        cairo_stroke(cr);
    }
}

// A video mark: a white film camera on a rounded red tile.
void paintVideo(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ff4d6d");
    roundedRect(cr, w * 0.06, h * 0.1, w * 0.88, h * 0.84, h * 0.2);
    setColor(cr, darker(c, 0.5));
    cairo_fill(cr);
    roundedRect(cr, w * 0.06, h * 0.06, w * 0.88, h * 0.8, h * 0.2);
    fillVertical(cr, h * 0.06, h * 0.86, lighter(c, 0.35), c);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.4, h * 0.28);
    cairo_line_to(cr, w * 0.68, h * 0.46);
    cairo_line_to(cr, w * 0.4, h * 0.64);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
}

// The gold-boost panel: a heap of coins with an x2 mark.
void paintGoldBoost(cairo_t* cr, const Record& r, double w, double h) {
    Rgba gold = colorArg(r, "color", "#ffc531");
    glow(cr, w / 2, h / 2, std::min(w, h) * 0.5, {1, 0.95, 0.6, 0.45});
    coinShape(cr, w * 0.36, h * 0.58, w * 0.22, darker(gold, 0.05));
    coinShape(cr, w * 0.6, h * 0.5, w * 0.24, gold);
    coinShape(cr, w * 0.45, h * 0.36, w * 0.2, lighter(gold, 0.1));
    TextStyle s;
    s.size = h * 0.34;
    s.top = parseColor("#fff4dc");
    s.bottom = parseColor("#ff9a2e");
    s.outline = parseColor("#7a3300");
    s.outlineWidth = h * 0.035;
    centredText(cr, r.text("text", "x2"), w * 0.62, h * 0.8, w * 0.7, s);
}

// The VIP corner tab: a gold ribbon with the letters, cut at its left end.
void paintVipTab(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#f2b632");
    outlinedPolygon(
        cr, {{w, h * 0.08}, {w * 0.12, h * 0.08}, {w * 0.02, h * 0.5}, {w * 0.12, h * 0.92}, {w, h * 0.92}},
        c, h * 0.06, 0, h, 0.4);
    TextStyle s;
    s.size = h * 0.46;
    s.outline = parseColor("#9a5b00");
    s.outlineWidth = h * 0.05;
    s.bottom = parseColor("#ffe9a8");
    centredText(cr, "VIP", w * 0.56, h * 0.5, w * 0.8, s);
}

// The splash background: sky, rolling hills and a road into the distance.
void paintSplash(cairo_t* cr, const Record&, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h * 0.62, parseColor("#6fb2ea"), parseColor("#cfe8fb"));
    cairo_new_path(cr);
    glow(cr, w * 0.78, h * 0.14, w * 0.3, {1, 0.97, 0.8, 0.9});
    cairo_arc(cr, w * 0.78, h * 0.14, w * 0.07, 0, 2 * M_PI);
    setColor(cr, parseColor("#fff6c8"));
    cairo_fill(cr);
    Rgba far = parseColor("#8fd66e"), near = parseColor("#5fbf52");
    cairo_move_to(cr, 0, h * 0.6);
    cairo_curve_to(cr, w * 0.3, h * 0.52, w * 0.6, h * 0.62, w, h * 0.55);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    fillVertical(cr, h * 0.52, h, lighter(far, 0.15), far);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h * 0.7);
    cairo_curve_to(cr, w * 0.4, h * 0.64, w * 0.7, h * 0.74, w, h * 0.68);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    fillVertical(cr, h * 0.64, h, near, darker(near, 0.2));
    cairo_new_path(cr);
    // The road: a trapezoid to the horizon with kerbs and a dashed middle.
    double top = h * 0.6, topHalf = w * 0.03;
    cairo_move_to(cr, w * 0.5 - topHalf, top);
    cairo_line_to(cr, w * 0.5 + topHalf, top);
    cairo_line_to(cr, w * 0.95, h);
    cairo_line_to(cr, w * 0.05, h);
    cairo_close_path(cr);
    setColor(cr, parseColor("#ffffff"));
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.5 - topHalf * 0.8, top);
    cairo_line_to(cr, w * 0.5 + topHalf * 0.8, top);
    cairo_line_to(cr, w * 0.9, h);
    cairo_line_to(cr, w * 0.1, h);
    cairo_close_path(cr);
    fillVertical(cr, top, h, parseColor("#8a93a8"), parseColor("#4f5a72"));
    cairo_new_path(cr);
    setColor(cr, {1, 1, 1, 0.85});
    for (int i = 0; i < 7; ++i) {
        double t0 = std::pow(i / 7.0, 1.8), t1 = std::pow((i + 0.5) / 7.0, 1.8);
        double y0 = top + (h - top) * t0, y1 = top + (h - top) * t1;
        double hw0 = 1 + 6 * t0, hw1 = 1 + 6 * t1;
        cairo_move_to(cr, w / 2 - hw0, y0);
        cairo_line_to(cr, w / 2 + hw0, y0);
        cairo_line_to(cr, w / 2 + hw1, y1);
        cairo_line_to(cr, w / 2 - hw1, y1);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    // Trees along the hills.
    for (int i = 0; i < 9; ++i) {
        double x = w * (0.06 + i * 0.11), y = h * (0.6 + 0.035 * std::sin(i * 1.7));
        if (std::fabs(x - w / 2) < w * 0.08)
            continue;
        double s = w * (0.035 + 0.01 * (i % 3));
        cairo_rectangle(cr, x - s * 0.15, y, s * 0.3, s * 0.9);
        setColor(cr, parseColor("#7a5230"));
        cairo_fill(cr);
        cairo_arc(cr, x, y - s * 0.2, s * 0.75, 0, 2 * M_PI);
        fillVertical(cr, y - s, y + s * 0.5, parseColor("#6fd66a"), parseColor("#2f9a48"));
        cairo_new_path(cr);
    }
}

// The game's name in word art over a car silhouette and a gold ribbon.
void paintLogo(cairo_t* cr, const Record& r, double w, double h) {
    // A soft light that fades out inside the picture's edges.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / h, 1);
    glow(cr, 0, 0, h * 0.5, {1, 1, 0.9, 0.5});
    cairo_restore(cr);
    // Ribbon behind the lower word.
    Rgba ribbon = colorArg(r, "color", "#ff5a4e");
    outlinedPolygon(cr,
                    {{w * 0.06, h * 0.62},
                     {w * 0.94, h * 0.62},
                     {w * 0.88, h * 0.76},
                     {w * 0.94, h * 0.9},
                     {w * 0.06, h * 0.9},
                     {w * 0.12, h * 0.76}},
                    ribbon, h * 0.025, h * 0.62, h * 0.9);
    TextStyle big;
    big.size = h * 0.36;
    big.top = parseColor("#fffbe0");
    big.bottom = parseColor("#ffb21f");
    big.outline = parseColor("#8a3c00");
    big.outlineWidth = big.size * 0.1;
    big.shadow = {0.2, 0.08, 0, 0.55};
    big.shadowDrop = big.size * 0.08;
    centredText(cr, r.text("text", "CAR"), w / 2, h * 0.32, w * 0.9, big);
    TextStyle small = big;
    small.size = h * 0.2;
    small.top = parseColor("#ffffff");
    small.bottom = parseColor("#ffe3d8");
    small.outline = darker(ribbon, 0.5);
    small.outlineWidth = small.size * 0.1;
    small.shadowDrop = small.size * 0.06;
    centredText(cr, r.text("subtext", "MERGE"), w / 2, h * 0.76, w * 0.72, small);
}

// The speed dial's needle: a tapered blade pointing right from a round hub near the left edge
// (the hub's centre is the picture's anchor, at a fifth of the height from the left).
void paintNeedle(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ff5a4e");
    const double hub = h * 0.45, cx = h * 0.5, cy = h / 2;
    cairo_move_to(cr, cx, cy - h * 0.3);
    cairo_line_to(cr, w - 2, cy);
    cairo_line_to(cr, cx, cy + h * 0.3);
    cairo_close_path(cr);
    setColor(cr, darker(c, 0.45));
    cairo_set_line_width(cr, h * 0.08);
    cairo_stroke_preserve(cr);
    fillVertical(cr, cy - h * 0.3, cy + h * 0.3, lighter(c, 0.35), c);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, hub, 0, 2 * M_PI);
    setColor(cr, darker(c, 0.45));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, hub * 0.7, 0, 2 * M_PI);
    setColor(cr, colorArg(r, "hub", "#ffd23a"));
    cairo_fill(cr);
}

}  // namespace

void addScreenPainters(std::map<std::string, Painter>& table) {
    table["sky"] = paintSky;
    table["runway"] = paintRunway;
    table["finish"] = paintFinish;
    table["cloud"] = paintCloud;
    table["bin"] = paintBin;
    table["badge"] = paintBadge;
    table["dial"] = paintDial;
    table["needle"] = paintNeedle;
    table["video"] = paintVideo;
    table["goldboost"] = paintGoldBoost;
    table["viptab"] = paintVipTab;
    table["splash"] = paintSplash;
    table["logo"] = paintLogo;
}

}  // namespace cm::assets

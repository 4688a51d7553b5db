// Cars: a side view for parked cars (stop images) and a top view for cars on the track (run images),
// painted with the nose to +x and turned nose up on a tall canvas. Shape follows the car's class,
// colour its place in the class.
#include <cmath>
#include <stdexcept>

#include "Painters.h"

namespace cm::assets {

namespace {

// One car outline seen from the side, in fractions of the box that paintCarSide lays out. The
// order of the points matters: body[7] gives the height of the deck under a spoiler, and glass[2]
// and glass[0] give the top and bottom of the window gradient. Keep those places when editing a
// shape.
struct SideShape {
    std::vector<Point> body;   // unit box, x to the right (front), y down
    std::vector<Point> glass;  // the window band
    double pillar;             // x of the pillar splitting the glass
    double wheelR;             // in units of the canvas width
    double rearWheel, frontWheel, axle;
    double light;  // y of the headlight
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. An unknown name throws instead of falling back to another shape. topShape keeps its
// own table: a new class needs an entry in both, or one of the two views will throw.
const SideShape& sideShape(const std::string& name) {
    static const std::map<std::string, SideShape> shapes = {
        {"compact",
         {{{0.90, 0.82},
           {0.95, 0.70},
           {0.94, 0.55},
           {0.82, 0.48},
           {0.72, 0.45},
           {0.63, 0.20},
           {0.45, 0.14},
           {0.26, 0.16},
           {0.12, 0.30},
           {0.06, 0.52},
           {0.07, 0.78},
           {0.50, 0.84}},
          {{0.68, 0.45}, {0.60, 0.24}, {0.44, 0.20}, {0.27, 0.22}, {0.17, 0.34}, {0.15, 0.45}},
          0.42,
          0.125,
          0.25,
          0.75,
          0.80,
          0.58}},
        {"sedan",
         {{{0.93, 0.80},
           {0.97, 0.68},
           {0.95, 0.55},
           {0.76, 0.49},
           {0.62, 0.27},
           {0.45, 0.22},
           {0.33, 0.24},
           {0.21, 0.45},
           {0.06, 0.48},
           {0.03, 0.62},
           {0.05, 0.78},
           {0.50, 0.82}},
          {{0.72, 0.49}, {0.60, 0.30}, {0.45, 0.26}, {0.34, 0.28}, {0.25, 0.47}},
          0.47,
          0.115,
          0.22,
          0.77,
          0.78,
          0.59}},
        {"sports",
         {{{0.93, 0.78},
           {0.98, 0.68},
           {0.96, 0.60},
           {0.76, 0.52},
           {0.60, 0.33},
           {0.44, 0.29},
           {0.28, 0.34},
           {0.10, 0.47},
           {0.03, 0.52},
           {0.03, 0.70},
           {0.07, 0.78},
           {0.50, 0.80}},
          {{0.72, 0.52}, {0.59, 0.36}, {0.45, 0.33}, {0.30, 0.38}, {0.19, 0.49}},
          0.46,
          0.12,
          0.22,
          0.78,
          0.77,
          0.62}},
        {"super",
         {{{0.94, 0.77},
           {0.99, 0.70},
           {0.97, 0.64},
           {0.70, 0.54},
           {0.55, 0.38},
           {0.42, 0.36},
           {0.22, 0.43},
           {0.05, 0.52},
           {0.02, 0.60},
           {0.03, 0.72},
           {0.08, 0.78},
           {0.50, 0.79}},
          {{0.66, 0.54}, {0.54, 0.41}, {0.42, 0.39}, {0.28, 0.45}, {0.24, 0.53}},
          0.0,
          0.125,
          0.21,
          0.79,
          0.76,
          0.65}},
        {"future",
         {{{0.90, 0.74},
           {0.99, 0.66},
           {0.95, 0.57},
           {0.72, 0.50},
           {0.58, 0.30},
           {0.40, 0.27},
           {0.20, 0.38},
           {0.04, 0.48},
           {0.01, 0.58},
           {0.05, 0.70},
           {0.30, 0.76},
           {0.70, 0.76}},
          {{0.70, 0.50}, {0.57, 0.33}, {0.40, 0.31}, {0.24, 0.40}, {0.14, 0.50}, {0.40, 0.52}},
          0.0,
          0.115,
          0.22,
          0.78,
          0.75,
          0.60}},
    };
    auto it = shapes.find(name);
    if (it == shapes.end())
        throw std::runtime_error("unknown car shape " + name);
    return it->second;
}

// Maps unit box points to the canvas. On a 200 by 100 canvas the side view uses w 192, h 88, x0 4
// and y0 8, so the point (0.5, 0.5) lands at (100, 52).
std::vector<Point> scaled(const std::vector<Point>& pts, double w, double h, double x0, double y0) {
    std::vector<Point> out;
    for (auto p : pts)
        out.push_back({x0 + p.x * w, y0 + p.y * h});
    return out;
}

// A white disc with a smaller coloured one on top, which leaves a white ring 0.16 r wide. The text
// "star" is a keyword that draws a star; other text is written out as it is.
void badge(cairo_t* cr, const std::string& text, double cx, double cy, double r, Rgba fill) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * M_PI);
    fillVertical(cr, cy - r, cy + r, lighter(fill, 0.25), darker(fill, 0.2));
    // Drops any path still held from the disc, so that it cannot become part of the star filled
    // next.
    cairo_new_path(cr);
    if (text == "star") {
        starPath(cr, cx, cy + r * 0.04, r * 0.62, r * 0.28, 5);
        setColor(cr, parseColor("#ffd23a"));
        cairo_fill(cr);
        return;
    }
    TextStyle s;
    s.size = r * 1.25;
    centredText(cr, text, cx, cy, r * 1.45, s);
}

// Layers from the tyre inwards: dark disc, rim, optional ring, spokes, hub. The ring at 0.78 r
// runs along the middle of the tyre band, which spans 0.58 r to r. The spokes end at 0.5 r, inside
// the rim, and the hub comes last to cover the point where they meet.
void wheel(cairo_t* cr, double cx, double cy, double r, Rgba rim, bool glowing) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColor(cr, parseColor("#2b2d3a"));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.58, 0, 2 * M_PI);
    fillVertical(cr, cy - r, cy + r, lighter(rim, 0.5), darker(rim, 0.2));
    cairo_new_path(cr);
    if (glowing) {
        cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * M_PI);
        setColor(cr, withAlpha(rim, 0.9));
        cairo_set_line_width(cr, r * 0.12);
        cairo_stroke(cr);
    }
    setColor(cr, darker(rim, 0.35));
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5);
    }
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.16, 0, 2 * M_PI);
    setColor(cr, lighter(rim, 0.6));
    cairo_fill(cr);
}

// Side decorations of prestige cars, clipped to the body by the caller.
void sideDecal(cairo_t* cr, const std::string& decal, double x0, double y0, double w, double h, Rgba accent) {
    // Each branch places its shapes by fractions of the body box. A decal name that matches no
    // branch paints nothing and raises no error.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (decal == "fire") {
        for (int i = 0; i < 4; ++i) {
            // Each flame starts 0.06 w further forward but is 0.04 w shorter, so the tips lie at
            // 0.52, 0.54, 0.56 and 0.58 of the width, each higher than the one before. Later
            // flames overlap earlier ones, and the colours alternate to keep them apart.
            double bx = x0 + w * (0.10 + i * 0.06), by = y0 + h * 0.66;
            cairo_move_to(cr, bx, by + h * 0.08);
            cairo_curve_to(cr, bx + w * 0.18, by + h * 0.06, bx + w * 0.28, by - h * 0.02,
                           bx + w * (0.42 - i * 0.04), by - h * (0.08 + 0.02 * i));
            cairo_curve_to(cr, bx + w * 0.24, by + h * 0.02, bx + w * 0.14, by + h * 0.1, bx, by + h * 0.08);
            setColor(cr, i % 2 ? parseColor("#ffe14a") : accent);
            cairo_fill(cr);
        }
    } else if (decal == "wind") {
        setColor(cr, withAlpha(accent, 0.95));
        cairo_set_line_width(cr, h * 0.035);
        for (int i = 0; i < 3; ++i) {
            // Three streaks at 0.56, 0.63 and 0.70 of the height; the lower ones end sooner, at
            // 0.75 and 0.65 of the width against 0.85 for the top one.
            double y = y0 + h * (0.56 + i * 0.07);
            cairo_move_to(cr, x0 + w * 0.12, y);
            cairo_curve_to(cr, x0 + w * 0.35, y - h * 0.05, x0 + w * 0.55, y + h * 0.05,
                           x0 + w * (0.85 - i * 0.1), y - h * 0.02);
            cairo_stroke(cr);
        }
    } else if (decal == "thunder") {
        double bx = x0 + w * 0.38, by = y0 + h * 0.45;
        cairo_move_to(cr, bx + w * 0.10, by);
        cairo_line_to(cr, bx - w * 0.02, by + h * 0.17);
        cairo_line_to(cr, bx + w * 0.06, by + h * 0.17);
        cairo_line_to(cr, bx - w * 0.04, by + h * 0.34);
        cairo_line_to(cr, bx + w * 0.15, by + h * 0.12);
        cairo_line_to(cr, bx + w * 0.07, by + h * 0.12);
        cairo_line_to(cr, bx + w * 0.16, by);
        cairo_close_path(cr);
        setColor(cr, accent);
        cairo_fill_preserve(cr);
        setColor(cr, {1, 1, 1, 0.9});
        cairo_set_line_width(cr, h * 0.012);
        cairo_stroke(cr);
    } else if (decal == "portal") {
        double cx = x0 + w * 0.45, cy = y0 + h * 0.64;
        for (int i = 0; i < 4; ++i) {
            // The rings widen from 0.05 to 0.155 of the width while their alpha falls from 0.9 to
            // 0.45, so the outermost is the faintest.
            ellipsePath(cr, cx, cy, w * (0.05 + i * 0.035), h * (0.05 + i * 0.03));
            setColor(cr, withAlpha(i % 2 ? lighter(accent, 0.4) : accent, 0.9 - i * 0.15));
            cairo_set_line_width(cr, h * 0.02);
            cairo_stroke(cr);
        }
    } else if (decal == "phantom") {
        setColor(cr, withAlpha(accent, 0.8));
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, x0 + w * (0.25 + i * 0.17), y0 + h * 0.63, w * 0.05, h * 0.05);
            cairo_fill(cr);
        }
    }
}

// Paints from back to front, each layer covering part of the one before: shadow, glow, arches,
// body, markings, windows, lights, spoiler, wheels, badge. Moving a step changes what hides what.
// Optional parts depend on whether the record has their argument.
void paintCarSide(cairo_t* cr, const Record& r, double w, double h) {
    const SideShape& s = sideShape(r.text("shape", "compact"));
    Rgba body = colorArg(r, "color", "#e74c3c");
    Rgba accent = colorArg(r, "accent", "#ffffff");
    Rgba rim = colorArg(r, "rim", "#d9dde6");
    Rgba outline = darker(body, 0.55);
    std::string glowText = r.text("glow");
    bool hover = r.text("shape") == "future";
    // Leave room for the badge and the shadow: the car sits in the lower part.
    double x0 = w * 0.02, y0 = h * 0.08, bw = w * 0.96, bh = h * 0.88;
    // The radius comes from the box width alone, so wheels stay round whatever the canvas
    // proportions. With bw 192 the compact's 0.125 gives 24 pixels.
    double wr = s.wheelR * bw;
    double axleY = y0 + s.axle * bh;

    // Ground shadow.
    ellipsePath(cr, x0 + bw * 0.5, axleY + wr * 0.95, bw * 0.46, wr * 0.28);
    setColor(cr, {0.05, 0.1, 0.2, 0.28});
    cairo_fill(cr);
    if (!glowText.empty())
        glow(cr, x0 + bw * 0.5, axleY + wr * 0.7, bw * 0.42, withAlpha(parseColor(glowText), 0.8));

    // Wheel arches behind the body.
    for (double wx : {s.rearWheel, s.frontWheel}) {
        // The arch is 0.12 wr larger than the wheel. The body painted next hides the part inside
        // its outline, so the dark edge shows only below the body.
        cairo_arc(cr, x0 + wx * bw, axleY, wr * 1.12, 0, 2 * M_PI);
        setColor(cr, darker(body, 0.7));
        cairo_fill(cr);
    }

    auto outlinePts = scaled(s.body, bw, bh, x0, y0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke is centred on the path and the fill then covers its inner half, so about 0.011 w
    // of outline stays visible. The stroke must keep the path, since the fill needs it too.
    smoothPath(cr, outlinePts, 0.9);
    setColor(cr, outline);
    cairo_set_line_width(cr, w * 0.022);
    cairo_stroke_preserve(cr);
    fillVertical(cr, y0 + bh * 0.15, y0 + bh * 0.85, lighter(body, 0.35), darker(body, 0.15));

    // Inside the body: stripe, decal, door line, lower shade.
    cairo_save(cr);
    // The clip takes the body path still current after the fill, and uses it up. The markings
    // below can therefore be plain rectangles and loose curves that run past the body's edge.
    cairo_clip(cr);
    // The shade goes on before the stripe and the decal, so that it does not darken them.
    cairo_rectangle(cr, x0, y0 + bh * 0.70, bw, bh * 0.3);
    setColor(cr, withAlpha(darker(body, 0.35), 0.55));
    cairo_fill(cr);
    if (r.has("stripe")) {
        // The stripe follows the headlight's height: for the compact, with light at 0.58, it runs
        // from 0.56 to 0.615 of the box.
        cairo_rectangle(cr, x0, y0 + bh * (s.light - 0.02), bw, bh * 0.055);
        setColor(cr, withAlpha(colorArg(r, "stripe", "#ffffff"), 0.9));
        cairo_fill(cr);
    }
    if (r.has("decal"))
        sideDecal(cr, r.text("decal"), x0, y0, bw, bh, accent);
    cairo_restore(cr);
    // cairo_restore brings back the clip but not the path, which is no part of the saved state.
    // Clearing it keeps leftovers out of the window shape.
    cairo_new_path(cr);

    // Windows.
    auto glassPts = scaled(s.glass, bw, bh, x0, y0);
    smoothPath(cr, glassPts, 0.6);
    setColor(cr, outline);
    cairo_set_line_width(cr, w * 0.012);
    cairo_stroke_preserve(cr);
    Rgba glass = colorArg(r, "glass", "#9fdcff");
    // In each shape glass[2] is the highest window point and glass[0] lies at or near the bottom
    // edge, so the gradient spans the glass and not the whole car.
    fillVertical(cr, glassPts[2].y, glassPts[0].y, lighter(glass, 0.5), darker(glass, 0.15));
    cairo_save(cr);
    cairo_clip(cr);
    // A slanted band of reflected light. It starts above the windows and ends below them, and the
    // clip trims it to the glass.
    cairo_move_to(cr, x0 + bw * 0.55, y0);
    cairo_line_to(cr, x0 + bw * 0.63, y0);
    cairo_line_to(cr, x0 + bw * 0.48, y0 + bh * 0.6);
    cairo_line_to(cr, x0 + bw * 0.40, y0 + bh * 0.6);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1, 0.45});
    cairo_fill(cr);
    // A pillar of 0 means undivided glass, as in the super and future shapes. The bar is as tall
    // as the box, but the clip ends it at the window's edge.
    if (s.pillar > 0) {
        cairo_rectangle(cr, x0 + bw * s.pillar - w * 0.012, y0, w * 0.024, bh);
        setColor(cr, body);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);

    // Body shine along the top.
    cairo_save(cr);
    // The earlier clip consumed the body path, so it is built again from the same points to keep
    // the shine on the body.
    smoothPath(cr, outlinePts, 0.9);
    cairo_clip(cr);
    ellipsePath(cr, x0 + bw * 0.78, y0 + bh * 0.52, bw * 0.14, bh * 0.035);
    setColor(cr, {1, 1, 1, 0.5});
    cairo_fill(cr);
    cairo_restore(cr);

    // Lights.
    ellipsePath(cr, x0 + bw * 0.93, y0 + bh * s.light, bw * 0.035, bh * 0.045);
    setColor(cr, parseColor("#fff6b0"));
    cairo_fill_preserve(cr);
    setColor(cr, outline);
    cairo_set_line_width(cr, w * 0.008);
    cairo_stroke(cr);
    cairo_rectangle(cr, x0 + bw * 0.035, y0 + bh * (s.light - 0.04), bw * 0.03, bh * 0.07);
    setColor(cr, parseColor("#ff4b4b"));
    cairo_fill(cr);

    if (r.has("spoiler")) {
        // A wing over the rear deck on two short posts.
        double deckY = y0 + bh * s.body[7].y, wingY = deckY - bh * 0.1;
        // The posts start at wing height and end slightly below the deck line, so they meet the
        // body. On the sports shape the deck is at 0.47 of the box and the wing at 0.37; on the
        // compact, body[7] is the back of the roof, which puts the wing above it.
        double wx0 = x0 + bw * 0.02, ww = bw * 0.17;
        cairo_set_line_width(cr, w * 0.016);
        setColor(cr, outline);
        for (double px : {0.35, 0.7}) {
            cairo_move_to(cr, wx0 + ww * px, wingY);
            cairo_line_to(cr, wx0 + ww * px + bw * 0.01, deckY + bh * 0.02);
        }
        cairo_stroke(cr);
        roundedRect(cr, wx0, wingY - bh * 0.035, ww, bh * 0.05, bh * 0.02);
        // The outline colour set for the posts is still the source here, so the wing's edge gets
        // it before the fill changes the colour.
        cairo_set_line_width(cr, w * 0.01);
        cairo_stroke_preserve(cr);
        setColor(cr, colorArg(r, "spoiler", "#333344"));
        cairo_fill(cr);
    }

    // Wheels come after the body so that they cover its lower edge. The future shape gets
    // flattened pads with a glow in the rim colour instead, and there glowrim has no effect.
    for (double wx : {s.rearWheel, s.frontWheel}) {
        if (hover) {
            ellipsePath(cr, x0 + wx * bw, axleY + wr * 0.2, wr * 1.05, wr * 0.55);
            setColor(cr, darker(body, 0.6));
            cairo_fill(cr);
            glow(cr, x0 + wx * bw, axleY + wr * 0.55, wr * 0.9, withAlpha(rim, 0.95));
        } else {
            wheel(cr, x0 + wx * bw, axleY, wr, rim, r.has("glowrim"));
        }
    }

    // Centre 0.17 h and radius 0.13 h leave 0.04 h above the badge. It is drawn last, so no part
    // of the car covers it.
    if (r.has("badge"))
        badge(cr, r.text("badge"), w * 0.13, h * 0.17, h * 0.13, colorArg(r, "badgecolor", "#2d3f8f"));
}

// A car outline seen from above, mirrored about y 0.5. paintCarTopAcross reads some points by
// place: body[2] and body[3] are the shoulder and tip of the nose, where the headlights go, and
// the last point marks the tail for the rear lights. Entries that stop early take the defaults
// given for the last fields.
struct TopShape {
    std::vector<Point> body;  // unit box, nose to +x
    double cabinAt, cabinLength, cabinWidth;
    double rearWheel, frontWheel;
    bool canopy;  // a bubble in place of a roof
    // Three-box bodies: x of the seams of the bonnet and the boot lid (0: none, a hatchback).
    double bonnetSeam = 0, bootSeam = 0;
    double roofShare = 0.5;    // of the cabin's length
    double wheelTrack = 0.42;  // the wheels' distance from the centre line, in body widths
};

const TopShape& topShape(const std::string& name) {
    static const std::map<std::string, TopShape> shapes = {
        // Short and round, nearly all cabin, the rear window at the tail.
        {"compact",
         {{{0.2, 0.08},
           {0.55, 0.04},
           {0.76, 0.1},
           {0.86, 0.3},
           {0.86, 0.7},
           {0.76, 0.9},
           {0.55, 0.96},
           {0.2, 0.92},
           {0.13, 0.7},
           {0.13, 0.3}},
          0.47,
          0.54,
          0.8,
          0.3,
          0.68,
          false,
          0,
          0,
          0.62}},
        // Long and slim: bonnet, cabin and boot, with the lids' seams.
        {"sedan",
         {{{0.05, 0.18},
           {0.5, 0.13},
           {0.88, 0.16},
           {0.98, 0.32},
           {0.98, 0.68},
           {0.88, 0.84},
           {0.5, 0.87},
           {0.05, 0.82},
           {0.02, 0.62},
           {0.02, 0.38}},
          0.47,
          0.32,
          0.62,
          0.2,
          0.78,
          false,
          0.72,
          0.2,
          0.5,
          0.35}},
        {"sports",
         {{{0.05, 0.12},
           {0.45, 0.08},
           {0.78, 0.16},
           {0.98, 0.36},
           {0.98, 0.64},
           {0.78, 0.84},
           {0.45, 0.92},
           {0.05, 0.88},
           {0.02, 0.62},
           {0.02, 0.38}},
          0.42,
          0.3,
          0.62,
          0.22,
          0.76,
          false}},
        {"super",
         {{{0.04, 0.05},
           {0.4, 0.06},
           {0.7, 0.2},
           {0.99, 0.42},
           {0.99, 0.58},
           {0.7, 0.8},
           {0.4, 0.94},
           {0.04, 0.95},
           {0.02, 0.7},
           {0.02, 0.3}},
          0.4,
          0.26,
          0.5,
          0.2,
          0.74,
          false}},
        {"future",
         {{{0.06, 0.2},
           {0.35, 0.06},
           {0.75, 0.14},
           {0.99, 0.5},
           {0.75, 0.86},
           {0.35, 0.94},
           {0.06, 0.8},
           {0.01, 0.5}},
          0.44,
          0.4,
          0.5,
          0.24,
          0.72,
          true}},
    };
    auto it = shapes.find(name);
    if (it == shapes.end())
        throw std::runtime_error("unknown car shape " + name);
    return it->second;
}

void paintCarTopAcross(cairo_t* cr, const Record& r, double w, double h);

// The track moves a car's picture as if its nose pointed up the screen: a canvas taller than wide is
// painted as the wide car turned a quarter counter-clockwise.
void paintCarTop(cairo_t* cr, const Record& r, double w, double h) {
    // A square canvas counts as wide, so its car is left with the nose to the right.
    if (h <= w) {
        paintCarTopAcross(cr, r, w, h);
        return;
    }
    cairo_save(cr);
    // Together the two calls send a point (x, y) to (y, h - x). On a 100 by 200 canvas the car is
    // painted as 200 by 100, and its nose at (200, 50) lands at (50, 0), the middle of the top
    // edge. The order matters: turning first would move the car off the canvas.
    cairo_translate(cr, 0, h);
    cairo_rotate(cr, -M_PI / 2);
    paintCarTopAcross(cr, r, h, w);
    cairo_restore(cr);
}

void paintCarTopAcross(cairo_t* cr, const Record& r, double w, double h) {
    std::string shape = r.text("shape", "compact");
    const TopShape& s = topShape(shape);
    Rgba body = colorArg(r, "color", "#e74c3c");
    Rgba outline = darker(body, 0.55);
    Rgba glassColor = colorArg(r, "glass", "#9fdcff");
    // The box is centred, so y 0.5 of the unit box falls on cy. Paired parts rely on this and are
    // placed at cy plus or minus one distance.
    double x0 = w * 0.02, y0 = h * 0.1, bw = w * 0.96, bh = h * 0.8, cy = h / 2;
    auto pts = scaled(s.body, bw, bh, x0, y0);

    // Shadow, glow and wheels under the body.
    cairo_save(cr);
    // The shift is in the car's own axes and turns with it. On a 100 by 200 canvas it is 3 along
    // the car and 7 across, which ends up as 7 to the right and 3 up.
    cairo_translate(cr, w * 0.015, h * 0.07);
    smoothPath(cr, pts, 0.8);
    setColor(cr, {0.05, 0.1, 0.2, 0.3});
    cairo_fill(cr);
    cairo_restore(cr);
    if (r.has("glow"))
        glow(cr, w / 2, cy, w * 0.5, withAlpha(colorArg(r, "glow", "#00e5ff"), 0.7));
    // Canopy cars have no wheels. For the others the body is painted over the wheels, so only the
    // part beyond its sides shows; the super's rear pair sits furthest out, reaching 0.476 h from
    // the centre line, just inside the canvas.
    if (!s.canopy) {
        double wheelW = w * (shape == "super" ? 0.17 : 0.15);
        for (double wx : {s.rearWheel, s.frontWheel})
            for (double side : {-1.0, 1.0}) {
                double wy = cy + side * bh * (shape == "super" && wx < 0.5 ? 0.47 : s.wheelTrack);
                roundedRect(cr, x0 + bw * wx - wheelW / 2, wy - h * 0.1, wheelW, h * 0.2, h * 0.05);
                setColor(cr, parseColor("#2b2d3a"));
                cairo_fill(cr);
            }
    }

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    smoothPath(cr, pts, 0.8);
    setColor(cr, outline);
    cairo_set_line_width(cr, h * 0.05);
    cairo_stroke_preserve(cr);
    // The gradient runs across the car, dark at both sides and light along the middle, which makes
    // the body look rounded.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y0 + bh);
    Rgba edge = darker(body, 0.2), mid = lighter(body, 0.3);
    cairo_pattern_add_color_stop_rgba(p, 0, edge.r, edge.g, edge.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, mid.r, mid.g, mid.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, edge.r, edge.g, edge.b, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern while it is the source, so releasing ours
    // here ends nothing still in use.
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_clip(cr);
    if (r.has("stripe")) {
        setColor(cr, withAlpha(colorArg(r, "stripe", "#ffffff"), 0.9));
        // Two bands at equal distances from the centre line, from 0.07 to 0.15 bh on either side,
        // filled together.
        cairo_rectangle(cr, x0, cy - bh * 0.15, bw, bh * 0.08);
        cairo_rectangle(cr, x0, cy + bh * 0.07, bw, bh * 0.08);
        cairo_fill(cr);
    }
    if (shape == "super") {
        // Side intakes in front of the rear wheels.
        for (double side : {-1.0, 1.0}) {
            ellipsePath(cr, x0 + bw * 0.34, cy + side * bh * 0.36, bw * 0.07, bh * 0.06);
            setColor(cr, withAlpha(darker(body, 0.7), 0.9));
            cairo_fill(cr);
        }
    }
    // Only bonnetSeam is tested, yet both seams are drawn, so a shape that sets one must set the
    // other.
    if (s.bonnetSeam > 0) {
        // The lids' seams, bowed towards the car's ends.
        cairo_set_line_width(cr, h * 0.02);
        setColor(cr, withAlpha(outline, 0.7));
        for (double seam : {s.bonnetSeam, s.bootSeam}) {
            // The sign follows the half of the car the seam is in: the sedan's 0.72 bows forward
            // and its 0.2 bows back, each by 0.035 bw before the curve softens it.
            const double bow = (seam > 0.5 ? 1 : -1) * bw * 0.035;
            cairo_move_to(cr, x0 + bw * seam, cy - bh * 0.4);
            cairo_curve_to(cr, x0 + bw * seam + bow, cy - bh * 0.15, x0 + bw * seam + bow, cy + bh * 0.15,
                           x0 + bw * seam, cy + bh * 0.4);
            cairo_stroke(cr);
        }
    }
    if (r.has("decal")) {
        // From above, the decal's name makes no difference: having one paints an accent band along
        // each side. The bands reach 0.55 bh from the centre, past the body's edge at about 0.5,
        // and the clip trims them.
        setColor(cr, withAlpha(colorArg(r, "accent", "#ffffff"), 0.9));
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, x0 + bw * 0.15, cy + side * bh * 0.46);
            cairo_curve_to(cr, x0 + bw * 0.4, cy + side * bh * 0.3, x0 + bw * 0.6, cy + side * bh * 0.5,
                           x0 + bw * 0.85, cy + side * bh * 0.36);
            cairo_line_to(cr, x0 + bw * 0.85, cy + side * bh * 0.55);
            cairo_line_to(cr, x0 + bw * 0.15, cy + side * bh * 0.55);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    if (r.has("glow")) {
        // Drawn after the clip is lifted, so the full width of the bright line shows on top of the
        // dark outline.
        smoothPath(cr, pts, 0.8);
        setColor(cr, withAlpha(lighter(colorArg(r, "glow", "#00e5ff"), 0.3), 0.9));
        cairo_set_line_width(cr, h * 0.02);
        cairo_stroke(cr);
    }

    // Cabin: glass all round with the roof on top, or a bubble canopy.
    double cw = bw * s.cabinLength, ch = bh * s.cabinWidth, ccx = x0 + bw * s.cabinAt;
    // The roof sits slightly behind the cabin's centre, which makes the windscreen longer than the
    // rear window. With cw 100, a share of 0.5 and ccx 200, the cabin runs from 150 to 250 and the
    // roof from 172 to 222, leaving 28 of glass in front and 22 behind.
    double roofW = cw * s.roofShare, roofX = ccx - cw * 0.03 - roofW / 2;
    if (s.canopy) {
        ellipsePath(cr, ccx, cy, cw / 2, ch / 2);
        setColor(cr, outline);
        cairo_set_line_width(cr, h * 0.025);
        cairo_stroke_preserve(cr);
        fillVertical(cr, cy - ch / 2, cy + ch / 2, lighter(glassColor, 0.5), darker(glassColor, 0.1));
        cairo_new_path(cr);
        ellipsePath(cr, ccx + cw * 0.12, cy - ch * 0.18, cw * 0.18, ch * 0.1);
        setColor(cr, {1, 1, 1, 0.7});
        cairo_fill(cr);
        // No roof is drawn on a canopy, but the badge is still placed by roofX, so it is set again
        // without the backward shift to centre the badge on the bubble.
        roofX = ccx - roofW / 2;
    } else {
        roundedRect(cr, ccx - cw / 2, cy - ch / 2, cw, ch, ch * 0.3);
        setColor(cr, outline);
        cairo_set_line_width(cr, h * 0.025);
        cairo_stroke_preserve(cr);
        fillVertical(cr, cy - ch / 2, cy + ch / 2, lighter(glassColor, 0.3), darker(glassColor, 0.2));
        cairo_new_path(cr);
        roundedRect(cr, roofX, cy - ch * 0.4, roofW, ch * 0.8, ch * 0.2);
        setColor(cr, lighter(body, 0.2));
        cairo_fill_preserve(cr);
        setColor(cr, outline);
        cairo_set_line_width(cr, h * 0.015);
        cairo_stroke(cr);
    }

    // Headlights halfway along the nose's taper, tail lights at the back.
    const Point &shoulder = s.body[2], tip = s.body[3];
    // lx is halfway between shoulder and tip. ly averages their distances from the centre line and
    // takes 0.6 of that to stay within the outline: the sedan's 0.34 and 0.18 average 0.26 and
    // give 0.156, at lx 0.93.
    double lx = (shoulder.x + tip.x) / 2, ly = (1 - shoulder.y - tip.y) / 2 * 0.6;
    for (double side : {-1.0, 1.0}) {
        ellipsePath(cr, x0 + bw * lx, cy + side * bh * ly, w * 0.022, h * 0.065);
        setColor(cr, parseColor("#fff6b0"));
        cairo_fill(cr);
        roundedRect(cr, x0 + bw * (s.body.back().x + 0.005), cy + side * bh * 0.28 - h * 0.05, w * 0.028,
                    h * 0.1, h * 0.02);
        setColor(cr, parseColor("#ff4b4b"));
        cairo_fill(cr);
    }
    if (r.has("spoiler")) {
        // The wing comes after the tail lights and hides them on bodies whose tail lies near the
        // start of the box.
        roundedRect(cr, x0 - w * 0.005, y0 + bh * 0.04, w * 0.065, bh * 0.92, w * 0.02);
        setColor(cr, colorArg(r, "spoiler", "#333344"));
        cairo_fill_preserve(cr);
        setColor(cr, outline);
        cairo_set_line_width(cr, h * 0.02);
        cairo_stroke(cr);
    }
    if (r.has("badge")) {
        // The radius is limited by both roof measures so that the disc stays on the roof. With ch
        // 50 and roofW 40 the limits are 17 and 18, so 17 is used.
        double rr = std::min(ch * 0.34, roofW * 0.45);
        double bx = roofX + roofW / 2;
        cairo_arc(cr, bx, cy, rr, 0, 2 * M_PI);
        setColor(cr, colorArg(r, "badgecolor", "#2d3f8f"));
        cairo_fill(cr);
        std::string b = r.text("badge");
        if (b == "star") {
            starPath(cr, bx, cy + rr * 0.05, rr * 0.75, rr * 0.33, 5);
            setColor(cr, parseColor("#ffd23a"));
            cairo_fill(cr);
        } else {
            TextStyle ts;
            ts.size = rr * 1.3;
            centredText(cr, b, bx, cy, rr * 1.6, ts);
        }
    }
}

}  // namespace

// Adds both views to the caller's table, replacing any entry already stored under these keys. The
// painters themselves are local to this file, so the table is the way to reach them.
void addCarPainters(std::map<std::string, Painter>& table) {
    table["car_side"] = paintCarSide;
    table["car_top"] = paintCarTop;
}

}  // namespace cm::assets

// Screen pieces: parking bays, currencies, stars, buttons, boxes, icons and panels.
#include <cmath>
#include <stdexcept>
#include <utility>

#include "Painters.h"

namespace cm::assets {

namespace {

// Channels run from 0 to 1, alpha last. The unfilled chevron uses this for its outline.
const Rgba kInk = {0.11, 0.16, 0.30, 1};

// Stacks a dark body, a coloured face and a pale gloss strip. With h = 100 the body covers 6 to
// 100 and the face 0 to 92, so an 8 unit dark lip shows along the bottom. Buttons and tile icons
// share it.
void glossyPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba c) {
    roundedRect(cr, x, y + h * 0.06, w, h * 0.94, radius);
    setColor(cr, darker(c, 0.45));
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h * 0.92, radius);
    fillVertical(cr, y, y + h * 0.92, lighter(c, 0.35), c);
    // fillVertical leaves its path in place, which paintRecall and paintEgg rely on. The face
    // therefore has to be dropped here, before the gloss strip is built and filled.
    cairo_new_path(cr);
    roundedRect(cr, x + w * 0.06, y + h * 0.08, w * 0.88, h * 0.32, radius * 0.6);
    setColor(cr, {1, 1, 1, 0.3});
    cairo_fill(cr);
}

// Parking bay seen slightly from above: asphalt tile with painted lines.
void paintBay(cairo_t* cr, const Record& r, double w, double h) {
    // Only "plus" and "vip" add a badge; any other value gives the plain bay. The variant also
    // picks the default colours, so it has to be read before them.
    std::string variant = r.text("variant", "normal");
    Rgba base = colorArg(r, "color", variant == "vip" ? "#f2b632" : "#6f82a6");
    Rgba line = colorArg(r, "line", variant == "vip" ? "#fff3c4" : "#ffffff");
    roundedRect(cr, w * 0.04, h * 0.1, w * 0.92, h * 0.86, h * 0.16);
    setColor(cr, darker(base, 0.4));
    cairo_fill(cr);
    // The same shape as the dark one, 6% of the height further up. With h = 100 the face ends at
    // 90 and the dark slab at 96, which leaves a visible front edge.
    roundedRect(cr, w * 0.04, h * 0.04, w * 0.92, h * 0.86, h * 0.16);
    fillVertical(cr, h * 0.04, h * 0.9, lighter(base, 0.18), darker(base, 0.08));
    cairo_new_path(cr);
    // Painted U of the bay.
    cairo_set_line_width(cr, h * 0.055);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, withAlpha(line, 0.9));
    // Runs down the left, along the bottom and up the right without closing, so the bay stays open
    // at the top.
    cairo_move_to(cr, w * 0.16, h * 0.18);
    cairo_line_to(cr, w * 0.16, h * 0.76);
    cairo_line_to(cr, w * 0.84, h * 0.76);
    cairo_line_to(cr, w * 0.84, h * 0.18);
    cairo_stroke(cr);
    if (variant == "plus") {
        // With h = 100, s is 24 and the green disc has a radius of 27.6. The arms of the plus
        // reach 14.4 from the centre, and half the line width of 10.08 adds a round end, giving
        // 19.44, well inside the disc.
        double cx = w / 2, cy = h * 0.46, s = h * 0.24;
        cairo_arc(cr, cx, cy, s * 1.15, 0, 2 * M_PI);
        setColor(cr, parseColor("#2fbf5a"));
        // Keeps the circle so that the next stroke can rim it in white.
        cairo_fill_preserve(cr);
        setColor(cr, {1, 1, 1, 1});
        cairo_set_line_width(cr, h * 0.03);
        cairo_stroke(cr);
        cairo_set_line_width(cr, s * 0.42);
        cairo_move_to(cr, cx - s * 0.6, cy);
        cairo_line_to(cr, cx + s * 0.6, cy);
        cairo_move_to(cr, cx, cy - s * 0.6);
        cairo_line_to(cr, cx, cy + s * 0.6);
        cairo_stroke(cr);
    } else if (variant == "vip") {
        TextStyle s;
        s.size = h * 0.26;
        s.top = parseColor("#ffffff");
        s.bottom = parseColor("#ffe9a8");
        s.outline = parseColor("#9a5b00");
        s.outlineWidth = h * 0.025;
        centredText(cr, "VIP", w / 2, h * 0.5, w * 0.5, s);
        // A small crown above the letters.
        double cx = w / 2, cy = h * 0.27, k = h * 0.09;
        // With h = 100 the crown spans from 18.9 at its middle tip to 32.4 at its base, above the
        // letters centred at 50. The points go from the lower left over the three tips to the
        // lower right, and closing the path draws the base.
        cairo_move_to(cr, cx - k * 1.4, cy + k * 0.6);
        cairo_line_to(cr, cx - k * 1.5, cy - k * 0.6);
        cairo_line_to(cr, cx - k * 0.6, cy);
        cairo_line_to(cr, cx, cy - k * 0.9);
        cairo_line_to(cr, cx + k * 0.6, cy);
        cairo_line_to(cr, cx + k * 1.5, cy - k * 0.6);
        cairo_line_to(cr, cx + k * 1.4, cy + k * 0.6);
        cairo_close_path(cr);
        setColor(cr, parseColor("#fff6d0"));
        cairo_fill(cr);
    }
}

void paintTipBar(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#102040d8");
    // Fades out towards both ends. For w = 400 the colour has full strength from 100 to 300. The
    // end stops repeat the same red, green and blue with alpha 0, so the fade does not drift
    // towards another colour.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.25, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 0.75, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, h * 0.08, w, h * 0.84);
    cairo_fill(cr);
    // cairo_set_source took its own reference, so this gives up only the one held here. Every
    // pattern created in these painters needs such a call.
    cairo_pattern_destroy(p);
}

void paintFlag(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ff5a4e");
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, parseColor("#6b4a2b"));
    cairo_set_line_width(cr, w * 0.07);
    cairo_move_to(cr, w * 0.22, h * 0.1);
    cairo_line_to(cr, w * 0.22, h * 0.94);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.25, h * 0.1);
    cairo_curve_to(cr, w * 0.5, h * 0.02, w * 0.7, h * 0.22, w * 0.95, h * 0.14);
    cairo_line_to(cr, w * 0.85, h * 0.33);
    cairo_line_to(cr, w * 0.95, h * 0.52);
    cairo_curve_to(cr, w * 0.7, h * 0.6, w * 0.5, h * 0.42, w * 0.25, h * 0.5);
    cairo_close_path(cr);
    setColor(cr, darker(c, 0.4));
    cairo_set_line_width(cr, w * 0.04);
    // The outline goes down before the fill, which then covers its inner half. Of the 0.04 w line,
    // 0.02 w remains visible outside the cloth. Many shapes below use the same order, and swapping
    // the two steps would make their outlines look twice as thick.
    cairo_stroke_preserve(cr);
    fillVertical(cr, 0, h * 0.55, lighter(c, 0.3), c);
    cairo_new_path(cr);
    starPath(cr, w * 0.55, h * 0.3, h * 0.12, h * 0.05, 5);
    setColor(cr, parseColor("#fff3a0"));
    cairo_fill(cr);
    // The knob comes last because it has to cover the top end of the pole.
    cairo_arc(cr, w * 0.22, h * 0.08, w * 0.07, 0, 2 * M_PI);
    setColor(cr, parseColor("#ffd23a"));
    cairo_fill(cr);
}

void paintRecall(cairo_t* cr, const Record& r, double w, double h) {
    double cx = w / 2, cy = h / 2, rad = std::min(w, h) * 0.45;
    cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
    // The record can change only the upper colour; the lower blue is fixed. The disc remains the
    // current path afterwards, so the white stroke below becomes its rim.
    fillVertical(cr, cy - rad, cy + rad, parseColor(r.text("color", "#56c7ff")), parseColor("#1f7fd6"));
    setColor(cr, {1, 1, 1, 1});
    cairo_set_line_width(cr, rad * 0.12);
    cairo_stroke(cr);
    // A curved arrow turning back.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, rad * 0.2);
    // Angles grow clockwise on screen because y points down, so this negative arc runs
    // anticlockwise from the upper right over the top to the lower left, a sweep of 189 degrees.
    cairo_arc_negative(cr, cx, cy, rad * 0.48, -0.2 * M_PI, -1.25 * M_PI);
    cairo_stroke(cr);
    // The arc's end point, about 0.34 rad left of the centre and 0.34 rad below it. The arrowhead
    // corners are offsets from it, so a change to the arc's radius or end angle has to be made
    // here too.
    double ax = cx + rad * 0.48 * std::cos(-1.25 * M_PI), ay = cy + rad * 0.48 * std::sin(-1.25 * M_PI);
    cairo_move_to(cr, ax - rad * 0.3, ay - rad * 0.05);
    cairo_line_to(cr, ax + rad * 0.12, ay + rad * 0.32);
    cairo_line_to(cr, ax + rad * 0.22, ay - rad * 0.2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void paintRing(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#6dff8a");
    // Six overlapping strokes build up a soft band. From the first to the last, the line narrows
    // from 0.2 h to 0.05 h while its alpha rises from 0.12 to 0.37, so the colour gathers towards
    // the inside. The first one reaches 0.48 h from the centre, just within the canvas.
    for (int i = 0; i < 6; ++i) {
        ellipsePath(cr, w / 2, h / 2, w * (0.44 - i * 0.012), h * (0.38 - i * 0.02));
        setColor(cr, withAlpha(c, 0.12 + i * 0.05));
        cairo_set_line_width(cr, h * (0.2 - i * 0.03));
        cairo_stroke(cr);
    }
    // A thin, nearly opaque core over the soft band, placed between the radii of the strokes
    // above.
    ellipsePath(cr, w / 2, h / 2, w * 0.42, h * 0.32);
    setColor(cr, withAlpha(lighter(c, 0.6), 0.95));
    cairo_set_line_width(cr, h * 0.05);
    cairo_stroke(cr);
}

void paintShadow(cairo_t* cr, const Record& r, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Makes the canvas two units wide and high, so that a unit circle becomes an ellipse touching
    // all four edges. Cairo ties a pattern to the user space in force when it is set as the
    // source, so the scale has to come before cairo_set_source for the fade to be stretched as
    // well.
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    Rgba c = colorArg(r, "color", "#0a1a3399");
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, c.a * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void paintCoin(cairo_t* cr, const Record& r, double w, double h) {
    // The radius is 0.44 of the shorter side, so a 100 by 100 canvas gets a coin of radius 44 with
    // 6 units left around it.
    coinShape(cr, w / 2, h / 2, std::min(w, h) * 0.44, colorArg(r, "color", "#ffc531"));
}

void paintGem(cairo_t* cr, const Record& r, double w, double h) {
    gemShape(cr, w / 2, h * 0.47, std::min(w, h) * 0.44, colorArg(r, "color", "#38c6ff"));
}

// Heaps: several coins or gems, back to front.
void paintPile(cairo_t* cr, const Record& r, double w, double h) {
    // The fraction is cut off, so 3.9 gives 3. With zero or less the loop at the end draws
    // nothing, though a requested sack still appears.
    int count = static_cast<int>(r.number("count", 3));
    bool gems = r.text("of", "coin") == "gem";
    Rgba c = colorArg(r, "color", gems ? "#38c6ff" : "#ffc531");
    // Centres as fractions of the canvas. The loop below wraps with the literal 9, which has to
    // change along with the number of entries here.
    static const Point spots[] = {{0.5, 0.35},  {0.3, 0.55}, {0.7, 0.55}, {0.5, 0.68}, {0.18, 0.72},
                                  {0.82, 0.72}, {0.38, 0.8}, {0.62, 0.8}, {0.5, 0.2}};
    bool sack = r.has("sack");
    // On a 100 by 100 canvas the radius is 15 in a sack, 28 for up to three pieces and 20 for
    // more.
    double rad = std::min(w, h) * (sack ? 0.15 : count <= 3 ? 0.28 : 0.2);
    if (sack) {
        Rgba cloth = colorArg(r, "sack", "#b5653a");
        cairo_move_to(cr, w * 0.3, h * 0.3);
        cairo_curve_to(cr, w * 0.0, h * 0.5, w * 0.05, h * 0.97, w * 0.5, h * 0.96);
        cairo_curve_to(cr, w * 0.95, h * 0.97, w * 1.0, h * 0.5, w * 0.7, h * 0.3);
        cairo_close_path(cr);
        setColor(cr, darker(cloth, 0.4));
        cairo_set_line_width(cr, w * 0.03);
        cairo_stroke_preserve(cr);
        fillVertical(cr, h * 0.3, h, lighter(cloth, 0.3), darker(cloth, 0.1));
        cairo_new_path(cr);
        // A rope round the neck and a star on the front.
        roundedRect(cr, w * 0.28, h * 0.36, w * 0.44, h * 0.06, h * 0.03);
        setColor(cr, parseColor("#ffd23a"));
        cairo_fill(cr);
        starPath(cr, w * 0.5, h * 0.7, w * 0.14, w * 0.06, 5);
        setColor(cr, withAlpha(lighter(cloth, 0.6), 0.9));
        cairo_fill(cr);
    }
    // Counts down, so piece 0 is painted last and lies on top. With a count of 10, piece 9 wraps
    // round to the first spot and ends up beneath piece 0.
    for (int i = count - 1; i >= 0; --i) {
        Point p = spots[i % 9];
        // Squeezes the heap towards the mouth of the sack at 0.3 h: a spot at 0.35 moves to 0.31
        // and one at 0.8 to 0.58.
        double y = r.has("sack") ? p.y * 0.6 + 0.1 : p.y;
        // Gems 1, 4, 7 and so on are lighter, which helps to tell overlapping stones apart.
        if (gems)
            gemShape(cr, p.x * w, y * h, rad, i % 3 == 1 ? lighter(c, 0.2) : c);
        else
            coinShape(cr, p.x * w, y * h, rad, c);
    }
}

void paintStar(cairo_t* cr, const Record& r, double w, double h) {
    // Painted before the star so that the halo lies behind it.
    if (r.has("halo"))
        glow(cr, w / 2, h / 2, std::min(w, h) * 0.5, withAlpha(colorArg(r, "halo", "#fff5a0"), 0.8));
    starShape(cr, w / 2, h * 0.53, std::min(w, h) * r.number("radius", 0.42), colorArg(r, "color", "#ffd23a"),
              r.has("face"));
}

void paintSparkle(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ffffff");
    glow(cr, w / 2, h / 2, std::min(w, h) * 0.5, withAlpha(c, 0.6));
    // The inner radius is a sixth of the outer one, which turns the four points into thin rays.
    starPath(cr, w / 2, h / 2, std::min(w, h) * 0.48, std::min(w, h) * 0.08, 4);
    setColor(cr, c);
    cairo_fill(cr);
}

void paintGlow(cairo_t* cr, const Record& r, double w, double h) {
    glow(cr, w / 2, h / 2, std::min(w, h) * 0.5, colorArg(r, "color", "#ffffff"));
}

void paintChevron(cairo_t* cr, const Record& r, double w, double h) {
    bool filled = r.has("filled");
    Rgba c = colorArg(r, "color", filled ? "#44e07a" : "#ffffff");
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, w * 0.08, h * 0.62);
    cairo_line_to(cr, w * 0.5, h * 0.12);
    cairo_line_to(cr, w * 0.92, h * 0.62);
    cairo_line_to(cr, w * 0.92, h * 0.9);
    cairo_line_to(cr, w * 0.5, h * 0.45);
    cairo_line_to(cr, w * 0.08, h * 0.9);
    cairo_close_path(cr);
    cairo_set_line_width(cr, h * 0.08);
    setColor(cr, filled ? darker(c, 0.5) : withAlpha(kInk, 0.55));
    // The path is kept for the fill that follows. In the unfilled look that fill has an alpha of
    // only 0.35, so the inner half of the outline still shows through it.
    cairo_stroke_preserve(cr);
    if (filled)
        fillVertical(cr, 0, h, lighter(c, 0.4), c);
    else
        setColor(cr, withAlpha(c, 0.35)), cairo_fill_preserve(cr);
    // Both branches leave the path in place, so it is cleared once here.
    cairo_new_path(cr);
}

// Trail textures: a soft horizontal band, white (tinted by the trail colour) or rainbow.
void paintStrip(cairo_t* cr, const Record& r, double w, double h) {
    // Turns the drawing by 90 degrees so that the code below can go on treating x as the length of
    // the trail. On a 20 by 200 canvas w becomes 200 and h 20, and the point (200, 20) lands at x
    // = 0, y = 200 of the sheet.
    if (r.has("vertical")) {
        cairo_translate(cr, w, 0);
        cairo_rotate(cr, M_PI / 2);
        std::swap(w, h);
    }
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 0, h);
    // The share of the height taken by the bright band. At 0.5 the stops with alpha 0.8 sit at
    // 0.25 and 0.75. At 1 they meet the transparent stops at the edges, and the soft fade turns
    // into a hard edge.
    double core = r.number("core", 0.5);
    cairo_pattern_add_color_stop_rgba(across, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(across, 0.5 - core / 2, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(across, 0.5, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(across, 0.5 + core / 2, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(across, 1, 1, 1, 1, 0);
    if (r.has("rainbow")) {
        cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, w, 0);
        const char* hues[] = {"#ff4d6d", "#ffb84d", "#fff04d", "#4dff88", "#4dc3ff", "#a04dff"};
        for (int i = 0; i < 6; ++i) {
            Rgba c = parseColor(hues[i]);
            // Six hues spread over 0, 0.2, 0.4, 0.6, 0.8 and 1. The divisor has to stay a floating
            // point number, since integer division would put the first five at 0.
            cairo_pattern_add_color_stop_rgb(along, i / 5.0, c.r, c.g, c.b);
        }
        cairo_set_source(cr, along);
        // A mask uses only the alpha of its pattern, so the white in the band has no effect here
        // and the hues show through its soft profile. The plain strip paints the band itself.
        cairo_mask(cr, across);
        cairo_pattern_destroy(along);
    } else {
        cairo_set_source(cr, across);
        cairo_paint(cr);
    }
    cairo_pattern_destroy(across);
}

void paintGift(cairo_t* cr, const Record& r, double w, double h) {
    Rgba box = colorArg(r, "color", "#ff5a6e");
    Rgba ribbon = colorArg(r, "ribbon", "#ffd23a");
    // On a 100 by 100 canvas the box covers 12 to 88 across and 38 to 94 down. The space above is
    // for the lid and the bow.
    double x = w * 0.12, y = h * 0.38, bw = w * 0.76, bh = h * 0.56;
    roundedRect(cr, x, y, bw, bh, w * 0.06);
    setColor(cr, darker(box, 0.45));
    cairo_set_line_width(cr, w * 0.03);
    cairo_stroke_preserve(cr);
    if (r.has("rainbow")) {
        cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + bw, 0);
        const char* hues[] = {"#ff6b6b", "#ffb14d", "#ffe45c", "#5be37d", "#4db8ff", "#a66bff"};
        for (int i = 0; i < 6; ++i) {
            Rgba c = parseColor(hues[i]);
            cairo_pattern_add_color_stop_rgb(p, i / 5.0, c.r, c.g, c.b);
        }
        cairo_set_source(cr, p);
        // This fill uses up the path, while fillVertical in the other branch does not, which is
        // why only that branch clears it.
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else {
        fillVertical(cr, y, y + bh, lighter(box, 0.2), darker(box, 0.1));
        cairo_new_path(cr);
    }
    // The lid is 4% of the width wider than the box on each side and overlaps its top. Its outline
    // reuses the line width set for the box.
    roundedRect(cr, x - w * 0.04, y - h * 0.02, bw + w * 0.08, h * 0.16, w * 0.04);
    setColor(cr, darker(box, 0.45));
    cairo_stroke_preserve(cr);
    setColor(cr, r.has("rainbow") ? parseColor("#ffffff") : lighter(box, 0.15));
    cairo_fill(cr);
    // Drawn after the lid so that the ribbon runs over it. With h = 100 it goes from 36, the top
    // of the lid, to 94, the bottom of the box.
    cairo_rectangle(cr, w * 0.44, y - h * 0.02, w * 0.12, bh + h * 0.02);
    setColor(cr, ribbon);
    cairo_fill(cr);
    // Bow.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, w * 0.5, y - h * 0.02);
        // Each loop of the bow is one curve that starts and ends at the knot. The sign of side
        // mirrors it: with w = 100 the control points lie at 15 and 12 on the left, and at 85 and
        // 88 on the right.
        cairo_curve_to(cr, w * 0.5 + side * w * 0.35, y - h * 0.3, w * 0.5 + side * w * 0.38, y + h * 0.02,
                       w * 0.5, y - h * 0.02);
        setColor(cr, darker(ribbon, 0.35));
        cairo_set_line_width(cr, w * 0.025);
        cairo_stroke_preserve(cr);
        setColor(cr, ribbon);
        cairo_fill(cr);
    }
    // The knot hides the point where both loops meet, so it has to follow them.
    cairo_arc(cr, w * 0.5, y - h * 0.03, w * 0.06, 0, 2 * M_PI);
    setColor(cr, lighter(ribbon, 0.3));
    cairo_fill(cr);
    if (r.has("mark")) {
        TextStyle s;
        s.size = h * 0.3;
        s.outline = darker(box, 0.5);
        s.outlineWidth = h * 0.025;
        centredText(cr, r.text("mark"), w * 0.5, y + bh * 0.55, bw * 0.5, s);
    }
}

void paintEgg(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ffcf3f");
    std::vector<Point> egg = {{w * 0.5, h * 0.04}, {w * 0.84, h * 0.4},  {w * 0.86, h * 0.72},
                              {w * 0.5, h * 0.96}, {w * 0.14, h * 0.72}, {w * 0.16, h * 0.4}};
    smoothPath(cr, egg, 1.0);
    setColor(cr, darker(c, 0.45));
    cairo_set_line_width(cr, w * 0.035);
    cairo_stroke_preserve(cr);
    fillVertical(cr, 0, h, lighter(c, 0.5), darker(c, 0.1));
    cairo_save(cr);
    // Takes the egg outline that fillVertical left as the path and limits the zigzag to it. A clip
    // can only be narrowed, so the surrounding save and restore are what lift it again for the
    // star and the highlight.
    cairo_clip(cr);
    cairo_set_line_width(cr, h * 0.06);
    setColor(cr, withAlpha(lighter(c, 0.7), 0.9));
    cairo_move_to(cr, 0, h * 0.55);
    // Nine points from edge to edge, alternating between 0.58 h and 0.48 h. The clip trims the
    // ends to the shell.
    for (int i = 0; i <= 8; ++i)
        cairo_line_to(cr, w * i / 8.0, h * (i % 2 ? 0.48 : 0.58));
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    starShape(cr, w * 0.5, h * 0.7, w * 0.14, parseColor("#ff7a3d"));
    ellipsePath(cr, w * 0.36, h * 0.28, w * 0.08, h * 0.12);
    setColor(cr, {1, 1, 1, 0.55});
    cairo_fill(cr);
}

void paintStencil(cairo_t* cr, const Record& r, double w, double h) {
    // Any shape other than "rect" gives an ellipse. Both fill the canvas from edge to edge in
    // opaque white.
    if (r.text("shape") == "rect")
        roundedRect(cr, 0, 0, w, h, std::min(w, h) * 0.2);
    else
        ellipsePath(cr, w / 2, h / 2, w / 2, h / 2);
    setColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
}

void paintHand(cairo_t* cr, const Record& r, double w, double h) {
    Rgba skin = colorArg(r, "color", "#ffe0c2");
    Rgba ink = parseColor("#6b3f23");
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Pointing finger with its tip at (0.3, top), then the fist below.
    roundedRect(cr, w * 0.2, h * 0.02, w * 0.2, h * 0.55, w * 0.1);
    setColor(cr, ink);
    cairo_set_line_width(cr, w * 0.05);
    cairo_stroke_preserve(cr);
    setColor(cr, skin);
    cairo_fill(cr);
    // The fist is painted over the lower end of the finger, and its outline reuses the finger's
    // line width.
    std::vector<Point> fist = {{w * 0.2, h * 0.42},  {w * 0.85, h * 0.44}, {w * 0.92, h * 0.68},
                               {w * 0.78, h * 0.95}, {w * 0.3, h * 0.95},  {w * 0.12, h * 0.7}};
    smoothPath(cr, fist, 0.8);
    setColor(cr, ink);
    cairo_stroke_preserve(cr);
    setColor(cr, skin);
    cairo_fill(cr);
    // Repaints the inside of the finger in plain skin colour down to 0.44 h. This covers the ink
    // of the fist where it crosses the finger, so the two read as one hand.
    roundedRect(cr, w * 0.22, h * 0.04, w * 0.16, h * 0.4, w * 0.08);
    setColor(cr, skin);
    cairo_fill(cr);
    setColor(cr, withAlpha(ink, 0.6));
    cairo_set_line_width(cr, w * 0.03);
    for (double x : {0.55, 0.72}) {
        cairo_move_to(cr, w * x, h * 0.46);
        cairo_line_to(cr, w * x, h * 0.62);
    }
    cairo_stroke(cr);
    roundedRect(cr, w * 0.25, h * 0.06, w * 0.1, h * 0.08, w * 0.04);
    setColor(cr, {1, 1, 1, 0.7});
    cairo_fill(cr);
    // Comes last because it has to cover the bottom of the fist.
    roundedRect(cr, w * 0.3, h * 0.82, w * 0.5, h * 0.16, w * 0.05);
    setColor(cr, colorArg(r, "cuff", "#4fa3ff"));
    cairo_fill(cr);
}

// Declared ahead because paintButton calls it before its definition further down.
void paintGlyph(cairo_t* cr, const Record& r, double cx, double cy, double s, Rgba c);

void paintButton(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#3fcf5a");
    // "round" is a fraction of the height: with h = 100 the default gives a corner radius of 42
    // for the dark rim and 38.64 for the panel set inside it.
    double radius = h * r.number("round", 0.42);
    roundedRect(cr, w * 0.02, h * 0.04, w * 0.96, h * 0.92, radius);
    setColor(cr, darker(c, 0.55));
    cairo_fill(cr);
    glossyPanel(cr, w * 0.04, h * 0.05, w * 0.92, h * 0.86, radius * 0.92, c);
    if (r.has("text")) {
        TextStyle s;
        s.size = h * 0.45;
        s.outline = darker(c, 0.55);
        s.outlineWidth = h * 0.05;
        // With h = 100 the bright face of the panel runs from 5 to about 84, so its middle is near
        // 45. Centring on 50 would make the label look too low.
        centredText(cr, r.text("text"), w / 2, h * 0.45, w * 0.8, s);
    }
    if (r.has("glyph")) {
        // Independent of the label: if both are given, the glyph lies on top. The button colour is
        // passed along because the gear and percent glyphs derive their outlines from it.
        paintGlyph(cr, r, w / 2, h * 0.47, std::min(w, h) * 0.9, c);
    }
}

void paintPanel(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#1b2a4ad0");
    roundedRect(cr, w * 0.02, h * 0.02, w * 0.96, h * 0.96, std::min(w, h) * r.number("round", 0.18));
    setColor(cr, c);
    // The path is kept for the optional border. On a 100 by 100 canvas that line is 4 wide, half
    // of it outside the panel, which just uses up the margin of 2.
    cairo_fill_preserve(cr);
    if (r.has("border")) {
        setColor(cr, colorArg(r, "border", "#ffffff"));
        cairo_set_line_width(cr, std::min(w, h) * 0.04);
        cairo_stroke(cr);
    }
    // Without a border the path would otherwise still be there after the return.
    cairo_new_path(cr);
}

void paintBar(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#9aa3b5");
    roundedRect(cr, 0, 0, w, h, h / 2);
    setColor(cr, darker(c, 0.4));
    cairo_fill(cr);
    // Inset by 0.12 h on every side, and its radius of 0.38 h is half its height, so both capsules
    // stay parallel. A 200 by 20 bar gets a core of 195.2 by 15.2.
    roundedRect(cr, h * 0.12, h * 0.12, w - h * 0.24, h * 0.76, h * 0.38);
    fillVertical(cr, 0, h, lighter(c, 0.4), c);
    cairo_new_path(cr);
    if (r.has("ticks")) {
        setColor(cr, withAlpha(darker(c, 0.3), 0.5));
        // Nine ticks at the tenths of the width, none at the ends. Subtracting 0.04 h centres each
        // 0.08 h wide tick on its mark.
        for (int i = 1; i < 10; ++i) {
            cairo_rectangle(cr, w * i / 10.0 - h * 0.04, h * 0.2, h * 0.08, h * 0.6);
        }
        cairo_fill(cr);
    }
}

void paintSpinner(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ffffff");
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, w * 0.1);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // Alpha climbs evenly from 0.15 on the first spoke to 1 on the twelfth. The first points
        // right and the others follow clockwise in steps of 30 degrees. Each needs a stroke of its
        // own, since one stroke has a single source colour.
        setColor(cr, withAlpha(c, 0.15 + 0.85 * i / 11.0));
        cairo_move_to(cr, w / 2 + std::cos(a) * w * 0.24, h / 2 + std::sin(a) * h * 0.24);
        cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.42, h / 2 + std::sin(a) * h * 0.42);
        cairo_stroke(cr);
    }
}

void paintDot(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ff3b3b");
    double rad = std::min(w, h) * 0.44;
    cairo_arc(cr, w / 2, h / 2, rad, 0, 2 * M_PI);
    setColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    // On a 100 by 100 canvas the white disc has a radius of 44 and the coloured one 34.32, which
    // leaves a white rim 9.68 wide.
    cairo_arc(cr, w / 2, h / 2, rad * 0.78, 0, 2 * M_PI);
    fillVertical(cr, 0, h, lighter(c, 0.3), darker(c, 0.1));
    cairo_new_path(cr);
    if (r.has("text")) {
        TextStyle s;
        s.size = rad;
        centredText(cr, r.text("text"), w / 2, h / 2, rad * 1.3, s);
    }
}

// A frame whose corners and edges survive nine-slice stretching.
void paintFrame(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ffe45c");
    // On a 100 by 100 canvas t is 12. The soft stroke covers 0 to 24 from the edge, just touching
    // the canvas border, and the solid one 7.2 to 16.8. The corner bends end at 2.5 t, so slice
    // margins below 30 would cut into them. The middle stays unpainted.
    double t = std::min(w, h) * 0.12;
    roundedRect(cr, t, t, w - 2 * t, h - 2 * t, t * 1.5);
    setColor(cr, withAlpha(c, 0.35));
    cairo_set_line_width(cr, t * 2);
    cairo_stroke_preserve(cr);
    setColor(cr, c);
    cairo_set_line_width(cr, t * 0.8);
    cairo_stroke(cr);
}

// The pictogram named by a record's "glyph", centred at (cx, cy) in a square of side s.
void paintGlyph(cairo_t* cr, const Record& r, double cx, double cy, double s, Rgba c) {
    // An empty name matches no branch and draws nothing, which lets an icon consist of its
    // background alone. A name that is not known throws.
    std::string glyph = r.text("glyph");
    Rgba ink = colorArg(r, "ink", "#ffffff");
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, ink);
    if (glyph == "parking") {
        roundedRect(cr, cx - s * 0.22, cy - s * 0.25, s * 0.44, s * 0.5, s * 0.08);
        cairo_set_line_width(cr, s * 0.05);
        cairo_stroke(cr);
        TextStyle t;
        t.size = s * 0.4;
        // Equal ends turn the letter's gradient into a flat colour.
        t.top = t.bottom = ink;
        centredText(cr, "P", cx, cy, s * 0.3, t);
    } else if (glyph == "limit") {
        ellipsePath(cr, cx, cy + s * 0.08, s * 0.3, s * 0.17);
        cairo_set_line_width(cr, s * 0.07);
        cairo_stroke(cr);
        // An arrow rising out of the ring. The shaft starts at 0.16 s above the centre and the
        // head's base lies at 0.14 s, so they overlap without a gap.
        cairo_move_to(cr, cx, cy - s * 0.32);
        cairo_line_to(cr, cx + s * 0.14, cy - s * 0.14);
        cairo_line_to(cr, cx - s * 0.14, cy - s * 0.14);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, s * 0.08);
        cairo_move_to(cr, cx, cy - s * 0.16);
        cairo_line_to(cr, cx, cy + s * 0.06);
        cairo_stroke(cr);
    } else if (glyph == "wheel") {
        const char* hues[] = {"#ff5a5a", "#ffd23a", "#44d67a", "#4fa3ff"};
        for (int i = 0; i < 8; ++i) {
            cairo_move_to(cr, cx, cy);
            // cairo_arc joins the current point to the start of the arc, so starting at the centre
            // yields a closed wedge of 45 degrees. With four hues for eight wedges, opposite ones
            // share a colour.
            cairo_arc(cr, cx, cy, s * 0.32, i * M_PI / 4, (i + 1) * M_PI / 4);
            cairo_close_path(cr);
            setColor(cr, parseColor(hues[i % 4]));
            cairo_fill(cr);
        }
        cairo_arc(cr, cx, cy, s * 0.32, 0, 2 * M_PI);
        // The wedges changed the source colour, so the ink has to be set again for the rim and the
        // hub.
        setColor(cr, ink);
        cairo_set_line_width(cr, s * 0.05);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, s * 0.07, 0, 2 * M_PI);
        cairo_fill(cr);
    } else if (glyph == "shop") {
        cairo_set_line_width(cr, s * 0.06);
        // One open line forms the handle, the slanted back, the base, the front and the rim of a
        // cart, ending where it meets the back again.
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.2);
        cairo_line_to(cr, cx - s * 0.2, cy - s * 0.2);
        cairo_line_to(cr, cx - s * 0.1, cy + s * 0.12);
        cairo_line_to(cr, cx + s * 0.22, cy + s * 0.12);
        cairo_line_to(cr, cx + s * 0.28, cy - s * 0.1);
        cairo_line_to(cr, cx - s * 0.16, cy - s * 0.1);
        cairo_stroke(cr);
        cairo_arc(cr, cx - s * 0.06, cy + s * 0.24, s * 0.05, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, cx + s * 0.18, cy + s * 0.24, s * 0.05, 0, 2 * M_PI);
        cairo_fill(cr);
    } else if (glyph == "star") {
        starShape(cr, cx, cy + s * 0.02, s * 0.3, parseColor("#ffd23a"), true);
    } else if (glyph == "gem") {
        gemShape(cr, cx, cy, s * 0.28, parseColor("#38c6ff"));
    } else if (glyph == "lock") {
        cairo_set_line_width(cr, s * 0.09);
        // From pi to two pi is the upper half, as y points down. The shackle comes first so that
        // the body, which starts slightly higher than its ends, covers them.
        cairo_arc(cr, cx, cy - s * 0.08, s * 0.17, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        roundedRect(cr, cx - s * 0.27, cy - s * 0.1, s * 0.54, s * 0.42, s * 0.08);
        fillVertical(cr, cy - s * 0.1, cy + s * 0.32, lighter(ink, 0.3), ink);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy + s * 0.08, s * 0.06, 0, 2 * M_PI);
        setColor(cr, darker(ink, 0.6));
        cairo_fill(cr);
    } else if (glyph == "speaker" || glyph == "mute") {
        cairo_move_to(cr, cx - s * 0.28, cy - s * 0.1);
        cairo_line_to(cr, cx - s * 0.14, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.04, cy - s * 0.26);
        cairo_line_to(cr, cx + s * 0.04, cy + s * 0.26);
        cairo_line_to(cr, cx - s * 0.14, cy + s * 0.1);
        cairo_line_to(cr, cx - s * 0.28, cy + s * 0.1);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, s * 0.05);
        if (glyph == "speaker") {
            for (double k : {0.14, 0.24}) {
                // Waves of 54 degrees to either side of straight right. Each is stroked on its
                // own, since a second arc on the same path would be joined to the first by a line.
                cairo_arc(cr, cx + s * 0.04, cy, s * k, -0.3 * M_PI, 0.3 * M_PI);
                cairo_stroke(cr);
            }
        } else {
            setColor(cr, parseColor("#ff4b4b"));
            cairo_set_line_width(cr, s * 0.07);
            cairo_move_to(cr, cx + s * 0.12, cy - s * 0.12);
            cairo_line_to(cr, cx + s * 0.32, cy + s * 0.12);
            cairo_move_to(cr, cx + s * 0.32, cy - s * 0.12);
            cairo_line_to(cr, cx + s * 0.12, cy + s * 0.12);
            cairo_stroke(cr);
        }
    } else if (glyph == "tree") {
        setColor(cr, parseColor("#7a4a2a"));
        cairo_set_line_width(cr, s * 0.09);
        cairo_move_to(cr, cx, cy + s * 0.36);
        cairo_line_to(cr, cx, cy);
        cairo_stroke(cr);
        Rgba bloom = colorArg(r, "bloom", "#ffb7d5");
        static const Point puffs[] = {{0, -0.14},    {-0.17, -0.04}, {0.17, -0.04},
                                      {-0.1, -0.25}, {0.1, -0.25},   {0, -0.02}};
        // One pass per layer: all dark discs, then all light ones, then the stars. Finishing puff
        // by puff would leave dark rims on top of neighbouring light discs. The light discs are
        // smaller and sit a little higher, so the dark edge shows 0.035 s at the bottom and only
        // 0.005 s at the top.
        for (auto p : puffs) {
            cairo_arc(cr, cx + p.x * s, cy + p.y * s, s * 0.14, 0, 2 * M_PI);
            setColor(cr, darker(bloom, 0.25));
            cairo_fill(cr);
        }
        for (auto p : puffs) {
            cairo_arc(cr, cx + p.x * s, cy + p.y * s - s * 0.015, s * 0.12, 0, 2 * M_PI);
            setColor(cr, bloom);
            cairo_fill(cr);
        }
        for (auto p : puffs) {
            starPath(cr, cx + p.x * s + s * 0.03, cy + p.y * s - s * 0.04, s * 0.035, s * 0.015, 5);
            setColor(cr, {1, 1, 1, 0.9});
            cairo_fill(cr);
        }
    } else if (glyph == "card") {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Tilts the card by about 7 degrees anticlockwise. Until the restore, coordinates are
        // relative to the card's centre, so the text and stars tilt with it.
        cairo_rotate(cr, -0.12);
        roundedRect(cr, -s * 0.34, -s * 0.22, s * 0.68, s * 0.44, s * 0.06);
        setColor(cr, darker(ink, 0.5));
        cairo_set_line_width(cr, s * 0.03);
        cairo_stroke_preserve(cr);
        fillVertical(cr, -s * 0.22, s * 0.22, lighter(ink, 0.4), ink);
        cairo_new_path(cr);
        TextStyle t;
        t.size = s * 0.22;
        t.outline = darker(ink, 0.6);
        t.outlineWidth = s * 0.02;
        centredText(cr, "%", -s * 0.12, 0, s * 0.3, t);
        // Stars form a column going down in steps of 0.07 s. The fifth is centred at 0.14 s and
        // still fits above the card's lower edge at 0.22 s; a sixth would stick out.
        int stars = static_cast<int>(r.number("stars", 1));
        for (int i = 0; i < stars; ++i) {
            starPath(cr, s * 0.12, -s * 0.14 + i * s * 0.07, s * 0.035, s * 0.015, 5);
            setColor(cr, parseColor("#fff3a0"));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    } else if (glyph == "skip") {
        // Two triangles side by side, the first from -0.22 s to -0.02 s and the second from 0 to
        // 0.2 s, filled together.
        for (double dx : {-0.12, 0.1}) {
            cairo_move_to(cr, cx + (dx - 0.1) * s, cy - s * 0.16);
            cairo_line_to(cr, cx + (dx + 0.1) * s, cy);
            cairo_line_to(cr, cx + (dx - 0.1) * s, cy + s * 0.16);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    } else if (glyph == "gear") {
        // Eight square teeth round a rim, with a hole through the hub.
        cairo_new_path(cr);
        const int teeth = 8;
        for (int i = 0; i < teeth * 4; ++i) {
            // Four corners per tooth, 11.25 degrees apart: two on the outer radius, then two on
            // the inner. The half step back centres the first tooth on angle 0, with corners at
            // about -5.6 and 5.6 degrees.
            const double a = (i - 0.5) * M_PI / (teeth * 2);
            const double rad = (i % 4 < 2) ? s * 0.36 : s * 0.27;
            cairo_line_to(cr, cx + rad * std::cos(a), cy + rad * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        // Runs against the direction of the rim, so under cairo's default winding rule the two
        // cancel out and the hub stays open. The new sub path before it prevents a line from the
        // rim to the hub.
        cairo_arc_negative(cr, cx, cy, s * 0.11, 2 * M_PI, 0);
        cairo_close_path(cr);
        setColor(cr, darker(c, 0.55));
        cairo_set_line_width(cr, s * 0.05);
        cairo_stroke_preserve(cr);
        fillVertical(cr, cy - s * 0.36, cy + s * 0.36, ink, darker(ink, 0.12));
        cairo_new_path(cr);
    } else if (glyph == "percent") {
        TextStyle t;
        t.size = s * 0.5;
        t.outline = darker(c, 0.5);
        t.outlineWidth = s * 0.04;
        // The record's "text" replaces the plain sign, so an icon can show a value such as 50%.
        centredText(cr, r.text("text", "%"), cx, cy, s * 0.8, t);
    } else if (!glyph.empty()) {
        throw std::runtime_error("unknown icon glyph " + glyph);
    }
}

// Small pictograms on a round or tile background.
void paintIcon(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#4fa3ff");
    double cx = w / 2, cy = h / 2, s = std::min(w, h);
    // Any value other than "round" or "tile" leaves the background out. On a 100 by 100 canvas the
    // dark disc ends at 98 and the face at 94, giving a lip of 4 at the bottom. Only the round
    // background reads "ring".
    if (r.text("back", "round") == "round") {
        cairo_arc(cr, cx, cy + s * 0.03, s * 0.45, 0, 2 * M_PI);
        setColor(cr, darker(c, 0.45));
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, s * 0.44, 0, 2 * M_PI);
        fillVertical(cr, 0, h, lighter(c, 0.35), c);
        cairo_new_path(cr);
        if (r.has("ring")) {
            cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * M_PI);
            setColor(cr, colorArg(r, "ring", "#ffffff"));
            cairo_set_line_width(cr, s * 0.04);
            cairo_stroke(cr);
        }
    } else if (r.text("back") == "tile") {
        glossyPanel(cr, w * 0.06, h * 0.06, w * 0.88, h * 0.88, s * 0.2, c);
    }
    paintGlyph(cr, r, cx, cy, s, c);
}

}  // namespace

void addUiPainters(std::map<std::string, Painter>& table) {
    // Assigning through the key replaces a painter already stored under that name, so with a clash
    // the table filled last wins.
    table["bay"] = paintBay;
    table["tipbar"] = paintTipBar;
    table["flag"] = paintFlag;
    table["recall"] = paintRecall;
    table["ring"] = paintRing;
    table["shadow"] = paintShadow;
    table["coin"] = paintCoin;
    table["gem"] = paintGem;
    table["pile"] = paintPile;
    table["star"] = paintStar;
    table["sparkle"] = paintSparkle;
    table["glow"] = paintGlow;
    table["chevron"] = paintChevron;
    table["strip"] = paintStrip;
    table["gift"] = paintGift;
    table["egg"] = paintEgg;
    table["stencil"] = paintStencil;
    table["hand"] = paintHand;
    table["button"] = paintButton;
    table["panel"] = paintPanel;
    table["bar"] = paintBar;
    table["spinner"] = paintSpinner;
    table["dot"] = paintDot;
    table["frame"] = paintFrame;
    table["icon"] = paintIcon;
}

}  // namespace cm::assets

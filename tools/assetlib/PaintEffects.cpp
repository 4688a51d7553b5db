// Frame animations and effect pictures. Frame painters take `frame` (from 1) and `of`.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "Painters.h"

namespace cm::assets {

namespace {

// A small fixed-seed generator so that every build draws the same frames.
struct Lcg {
    uint32_t state;
    // Steps the state with 32-bit unsigned arithmetic, where overflow wraps by definition, then
    // drops the low 8 bits and divides by 2^24. The result lies in [0, 1) and never reaches 1.
    // Each call changes the state, so adding, removing or reordering calls changes every later
    // draw of the same picture.
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    }
};

// Place of this frame in the cycle, from 0 up to but not including 1. Frame 1 of 8 gives 0 and
// frame 8 gives 7/8 = 0.875, so a looping painter does not draw its first frame twice. A missing
// `of`, or one of 1 or less, gives 0 and avoids dividing by zero.
double phase(const Record& r) {
    double of = r.number("of", 1);
    return of <= 1 ? 0 : (r.number("frame", 1) - 1) / of;
}

// Builds the path only; the caller strokes it, as strokeBolt does. The line is cut into `steps`
// equal parts and each inner joint is pushed sideways by up to `jag`, while both ends stay exact.
// Nine steps therefore take eight draws from `rng`. The two ends must differ, because the unit
// normal is divided by the length.
void boltPath(cairo_t* cr, double x0, double y0, double x1, double y1, double jag, Lcg& rng, int steps) {
    cairo_move_to(cr, x0, y0);
    double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    double nx = -dy / len, ny = dx / len;
    for (int i = 1; i < steps; ++i) {
        double t = static_cast<double>(i) / steps, off = (rng.next() - 0.5) * 2 * jag;
        cairo_line_to(cr, x0 + dx * t + nx * off, y0 + dy * t + ny * off);
    }
    cairo_line_to(cr, x1, y1);
}

// Strokes the current path three times, from a wide faint band to a narrow core. The first two
// strokes preserve the path for the next one, and the last one clears it, so a following shape
// starts afresh. The widest band is four times `width`, which callers must leave room for.
void strokeBolt(cairo_t* cr, Rgba core, Rgba halo, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, withAlpha(halo, 0.35));
    cairo_set_line_width(cr, width * 4);
    cairo_stroke_preserve(cr);
    setColor(cr, halo);
    cairo_set_line_width(cr, width * 2);
    cairo_stroke_preserve(cr);
    setColor(cr, core);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Horizontal lightning between the two ends of the picture.
void paintBolt(cairo_t* cr, const Record& r, double w, double h) {
    // The frame number alone seeds the generator, so each frame has its own shape but draws the
    // same on every run: frame 1 gives 7932, frame 2 gives 15851. The value must fit uint32_t,
    // since converting a double outside that range is undefined.
    Lcg rng{static_cast<uint32_t>(r.number("frame", 1) * 7919 + 13)};
    Rgba halo = colorArg(r, "color", "#8fd8ff");
    // The joints stay within 0.28h of the middle, and the widest stroke adds 0.14h on each side,
    // so the bolt keeps between 0.08h and 0.92h.
    boltPath(cr, w * 0.04, h / 2, w * 0.96, h / 2, h * 0.28, rng, 9);
    strokeBolt(cr, {1, 1, 1, 1}, halo, h * 0.07);
    // A thinner fork that ends high or low by an even chance. That draw happens before boltPath
    // takes its own three, so it is part of the frame's fixed sequence.
    boltPath(cr, w * 0.3, h / 2, w * 0.6, h * (rng.next() < 0.5 ? 0.15 : 0.85), h * 0.1, rng, 4);
    strokeBolt(cr, {1, 1, 1, 0.9}, halo, h * 0.035);
}

// A wall-hit burst: a ring and sparks flying out, fading as the frames go.
void paintBurst(cairo_t* cr, const Record& r, double w, double h) {
    double t = phase(r), s = std::min(w, h);
    Rgba c = colorArg(r, "color", "#fff27a");
    // As `t` stays below 1, the last frame is still faintly visible: with 8 frames it has a fade
    // of 0.125.
    double fade = 1 - t;
    glow(cr, w / 2, h / 2, s * (0.15 + 0.25 * t), withAlpha({1, 1, 1, 1}, fade * 0.9));
    cairo_arc(cr, w / 2, h / 2, s * (0.1 + 0.36 * t), 0, 2 * M_PI);
    setColor(cr, withAlpha(c, fade));
    // The added 0.5 keeps a thin line when the fade is nearly spent.
    cairo_set_line_width(cr, s * 0.06 * fade + 0.5);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        // Eight sparks 45 degrees apart, tilted by 0.2 radians off the axes. They travel from
        // 0.12s towards 0.44s, just inside the ring, whose radius grows from 0.1s towards 0.46s.
        double a = i * M_PI / 4 + 0.2, d = s * (0.12 + 0.32 * t);
        starPath(cr, w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, s * 0.07 * fade + 1,
                 s * 0.025 * fade + 0.4, 4, t * 2);
        setColor(cr, withAlpha(i % 2 ? c : Rgba{1, 1, 1, 1}, fade));
        cairo_fill(cr);
    }
}

// Turning light rays behind a prize (looping: the last frame leads into the first).
void paintRays(cairo_t* cr, const Record& r, double w, double h) {
    double t = phase(r), s = std::min(w, h);
    int count = static_cast<int>(r.number("rays", 12));
    Rgba c = colorArg(r, "color", "#fff3b0");
    // The gradient reaches zero alpha at s / 2, the same radius as the wedges, so the rays fade
    // out with no visible outer edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, s / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    for (int i = 0; i < count; ++i) {
        // Over a whole cycle the rays turn by one gap, not a full circle, which is enough for a
        // seamless loop because they are all alike. With 12 rays the gap is 30 degrees, so 8
        // frames turn 3.75 degrees each. A wedge is 2 * half = 13.5 degrees wide, or 45% of the
        // gap.
        double a = (i + t) * 2 * M_PI / count, half = M_PI / count * 0.45;
        cairo_move_to(cr, w / 2, h / 2);
        cairo_arc(cr, w / 2, h / 2, s / 2, a - half, a + half);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern once it is set as source, so this
    // releases only the one from the create call.
    cairo_pattern_destroy(p);
    glow(cr, w / 2, h / 2, s * 0.25, withAlpha({1, 1, 1, 1}, 0.8));
}

// Skill showcases behind a prestige car in the shop.
void paintSkill(cairo_t* cr, const Record& r, double w, double h) {
    std::string skill = r.text("skill");
    double t = phase(r);
    Rgba c = colorArg(r, "color", "#ffffff");
    // Reseeded from the frame number, so the Thunder branch, the only one to draw from it, gets
    // new positions and jags in each frame.
    Lcg rng{static_cast<uint32_t>(r.number("frame", 1) * 104729 + 7)};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (skill == "Thunder") {
        // Strikes fall one after another and flash.
        double flash = std::sin(t * M_PI);
        glow(cr, w * 0.5, h * 0.6, h * 0.7, withAlpha(c, 0.5 * flash));
        for (int i = 0; i < 3; ++i) {
            double x = w * (0.25 + 0.25 * i + (rng.next() - 0.5) * 0.1);
            // Length of strike `i` as a share of its full drop. Each starts 0.2 of the cycle after
            // the one before and takes a third of the cycle to land: strike 1 starts at t = 0.2
            // and is complete at about 0.53.
            double reach = std::clamp(t * 3 - i * 0.6, 0.0, 1.0);
            // A strike that has not begun would otherwise show as a short flat bolt along the top
            // edge. At t = 0 this skips all three.
            if (reach <= 0)
                continue;
            boltPath(cr, x, 0, x + (rng.next() - 0.5) * w * 0.1, h * 0.95 * reach, w * 0.04, rng, 7);
            strokeBolt(cr, {1, 1, 1, 1}, c, h * 0.04);
        }
    } else if (skill == "StrongWind") {
        for (int i = 0; i < 6; ++i) {
            // Each streak moves right by 1.5 widths per cycle and wraps after 1.4. Its left end
            // runs from -0.3w to 1.1w, so it jumps back only once it is past the right edge. For i
            // = 3 and t = 0.5, 1.86 wraps to 0.46 and x is 0.16w.
            double y = h * (0.18 + i * 0.13), x = std::fmod(t * 1.5 + i * 0.37, 1.4) * w - w * 0.3;
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + w * 0.15, y - h * 0.12, x + w * 0.3, y + h * 0.1, x + w * 0.45,
                           y - h * 0.02);
            setColor(cr, withAlpha(i % 2 ? Rgba{1, 1, 1, 1} : lighter(c, 0.5), 0.85));
            cairo_set_line_width(cr, h * 0.035);
            cairo_stroke(cr);
        }
        // An open arc of 288 degrees whose radius swings between 0.05h and 0.35h and is back at
        // its start after one cycle.
        cairo_arc(cr, w * 0.5, h * 0.5, h * (0.2 + 0.15 * std::sin(t * 2 * M_PI)), 0, 1.6 * M_PI);
        setColor(cr, withAlpha({1, 1, 1, 1}, 0.5));
        cairo_set_line_width(cr, h * 0.03);
        cairo_stroke(cr);
    } else if (skill == "Portal") {
        double cx = w * 0.5, cy = h * 0.5;
        glow(cr, cx, cy, h * 0.55, withAlpha(parseColor("#b36bff"), 0.7));
        for (int i = 0; i < 5; ++i) {
            double a0 = t * 2 * M_PI + i * 1.25;
            ellipsePath(cr, cx, cy, h * (0.12 + i * 0.08), h * (0.08 + i * 0.055));
            cairo_new_path(cr);
            // The stretch applies while the arc is added to the path and is undone before the
            // stroke. The ring becomes an ellipse 1.4 times as wide as high, but its line keeps an
            // even thickness.
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, 1.4, 1);
            cairo_arc(cr, 0, 0, h * (0.1 + i * 0.07), a0, a0 + 1.3 * M_PI);
            cairo_restore(cr);
            setColor(cr, withAlpha(i % 2 ? parseColor("#d9a8ff") : parseColor("#7a4dff"), 0.95 - i * 0.12));
            cairo_set_line_width(cr, h * 0.04);
            cairo_stroke(cr);
        }
        glow(cr, cx, cy, h * 0.14, {1, 1, 1, 0.95});
    } else if (skill == "FireTrack") {
        for (int i = 0; i < 7; ++i) {
            double x = w * (0.08 + i * 0.14);
            // Two whole flickers per cycle, so the loop closes, with an offset per flame so that
            // neighbours differ. The value stays between 0.5 and 1, which makes flames 0.275h to
            // 0.55h high.
            double flick = 0.75 + 0.25 * std::sin(t * 2 * M_PI * 2 + i * 1.7);
            double fh = h * 0.55 * flick, fw = w * 0.09;
            double base = h * 0.9;
            for (int layer = 0; layer < 3; ++layer) {
                // The layers scale by 1, 0.7 and 0.4 from a shared base line. The largest must be
                // painted first, or it would hide the hotter ones inside it.
                double k = 1 - layer * 0.3;
                cairo_move_to(cr, x - fw * k, base);
                cairo_curve_to(cr, x - fw * k, base - fh * k * 0.5, x + fw * 0.3 * k, base - fh * k * 0.7, x,
                               base - fh * k);
                cairo_curve_to(cr, x + fw * 0.6 * k, base - fh * k * 0.6, x + fw * k, base - fh * k * 0.4,
                               x + fw * k, base);
                cairo_close_path(cr);
                const char* hues[] = {"#ff4b1f", "#ff9b26", "#ffe867"};
                setColor(cr, withAlpha(parseColor(hues[layer]), 0.95));
                cairo_fill(cr);
            }
        }
    } else if (skill == "Phantom") {
        for (int i = 0; i < 4; ++i) {
            // Four ghosts a quarter of a cycle apart share one path from 0.2w to 0.8w. Each
            // shrinks and fades as `d` nears 1, then starts again at the left.
            double d = std::fmod(t + i * 0.25, 1.0);
            double x = w * (0.2 + 0.6 * d), y = h * (0.5 + 0.25 * std::sin(i * 1.9 + t * 4));
            glow(cr, x, y, h * 0.3 * (1 - d * 0.4), withAlpha(c, 0.8 * (1 - d)));
            ellipsePath(cr, x, y, w * 0.1 * (1 - d * 0.5), h * 0.13 * (1 - d * 0.5));
            setColor(cr, withAlpha(lighter(c, 0.4), 0.95 * (1 - d * 0.7)));
            cairo_fill(cr);
            for (int k = 1; k <= 3; ++k) {
                // Three dots trail to the left with radii of 0.03h, 0.02h and 0.01h.
                cairo_arc(cr, x - w * 0.04 * k, y, h * 0.03 * (4 - k) / 3, 0, 2 * M_PI);
                setColor(cr, withAlpha({1, 1, 1, 1}, 0.7 * (1 - d)));
                cairo_fill(cr);
            }
        }
    } else {
        // A misspelt skill name stops the build here instead of yielding an empty picture.
        throw std::runtime_error("unknown skill " + skill);
    }
}

// Slot-machine pieces.
void paintSlotItem(cairo_t* cr, const Record& r, double w, double h) {
    // Works on a copy because the record is const. In this copy `of` names what the pile is made
    // of, not the frame count that phase() reads.
    Record pile = r;
    pile.args["of"] = "gem";
    pile.args["count"] = r.text("count", "3");
    cairo_save(cr);
    // Squeezes the pile into the upper three quarters to leave room for the text. The restore must
    // come before centredText, or the letters would be squashed too.
    cairo_scale(cr, 1, 0.75);
    // Looked up when drawing, so a "pile" painter must be in the table by then.
    painters().at("pile")(cr, pile, w, h);
    cairo_restore(cr);
    TextStyle s;
    s.size = h * 0.3;
    s.top = parseColor("#ffffff");
    s.bottom = parseColor("#bfeaff");
    s.outline = parseColor("#0d4d8a");
    s.outlineWidth = h * 0.03;
    centredText(cr, r.text("text"), w / 2, h * 0.82, w * 0.9, s);
}

void paintBulbs(cairo_t* cr, const Record& r, double w, double h) {
    bool on = r.number("on", 0) > 0;
    int count = static_cast<int>(r.number("count", 10));
    for (int i = 0; i < count; ++i) {
        double x = w * (i + 0.5) / count, y = h / 2;
        // The two states are exact opposites: `on` lights bulbs 0, 2, 4 and so on, otherwise 1, 3,
        // 5. Swapping the two pictures makes the lights seem to run.
        bool lit = on ? i % 2 == 0 : i % 2 == 1;
        if (lit)
            glow(cr, x, y, h * 0.5, withAlpha(parseColor("#fff2a0"), 0.9));
        cairo_arc(cr, x, y, h * 0.2, 0, 2 * M_PI);
        setColor(cr, lit ? parseColor("#fffbe0") : parseColor("#c9a24a"));
        cairo_fill(cr);
    }
}

void paintSparkLine(cairo_t* cr, const Record& r, double w, double h) {
    double t = phase(r);
    Rgba c = colorArg(r, "color", "#fff3a0");
    for (int i = 0; i < 7; ++i) {
        // Over a cycle each star moves three sevenths of the width and wraps at the right edge.
        // Star 0 at t = 1/3 stands at w / 7, where star 1 began.
        double x = w * (std::fmod(i / 7.0 + t / 7.0 * 3, 1.0));
        double k = 0.5 + 0.5 * std::sin((i + t * 3) * 2.1);
        // The extra 2 keeps the tips from vanishing when the twinkle `k` is near 0.
        starPath(cr, x, h / 2, h * 0.45 * k + 2, h * 0.08, 4);
        setColor(cr, withAlpha(i % 2 ? c : Rgba{1, 1, 1, 1}, 0.5 + 0.5 * k));
        cairo_fill(cr);
    }
}

// A golden piggy bank facing right: body, ear, snout, eye, coin slot and legs.
void paintPig(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#ffc93a");
    Rgba ink = darker(c, 0.45);
    // The other parts are placed in units of the body's radii. Legs and ear are painted before the
    // body so that it covers their joints; the snout comes later to overlap its edge.
    double cx = w * 0.48, cy = h * 0.5, rx = w * 0.38, ry = h * 0.3;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, w * 0.025);
    for (double x : {-0.55, -0.2, 0.2, 0.55}) {
        cairo_rectangle(cr, cx + x * rx - w * 0.05, cy + ry * 0.6, w * 0.1, h * 0.2);
        // The outline below reuses this rectangle, so the path has to survive the fill.
        fillVertical(cr, cy + ry * 0.6, cy + ry * 0.6 + h * 0.2, c, darker(c, 0.2));
        setColor(cr, ink);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, cx + rx * 0.25, cy - ry * 0.8);
    cairo_line_to(cr, cx + rx * 0.45, cy - ry * 1.35);
    cairo_line_to(cr, cx + rx * 0.7, cy - ry * 0.65);
    cairo_close_path(cr);
    setColor(cr, darker(c, 0.1));
    cairo_fill_preserve(cr);
    setColor(cr, ink);
    cairo_stroke(cr);
    ellipsePath(cr, cx, cy, rx, ry);
    fillVertical(cr, cy - ry, cy + ry, lighter(c, 0.45), c);
    setColor(cr, ink);
    cairo_stroke(cr);
    ellipsePath(cr, cx - rx * 0.25, cy - ry * 0.5, rx * 0.4, ry * 0.16);
    setColor(cr, {1, 1, 1, 0.45});
    cairo_fill(cr);
    double sx = cx + rx * 0.98, sy = cy + ry * 0.1;
    ellipsePath(cr, sx, sy, rx * 0.16, ry * 0.28);
    setColor(cr, parseColor("#ffab6b"));
    cairo_fill_preserve(cr);
    setColor(cr, ink);
    cairo_stroke(cr);
    for (double dy : {-0.1, 0.12}) {
        ellipsePath(cr, sx + rx * 0.03, sy + dy * ry, rx * 0.04, ry * 0.06);
        setColor(cr, ink);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx + rx * 0.6, cy - ry * 0.3, rx * 0.07, 0, 2 * M_PI);
    setColor(cr, parseColor("#1c2340"));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - rx * 0.3, cy - ry * 0.98, rx * 0.5, ry * 0.1);
    setColor(cr, ink);
    cairo_fill(cr);
    // The tail sets no colour or width of its own: it uses the ink left by the coin slot and the
    // line width set at the top.
    cairo_move_to(cr, cx - rx * 0.98, cy - ry * 0.1);
    cairo_curve_to(cr, cx - rx * 1.2, cy - ry * 0.3, cx - rx * 1.2, cy + ry * 0.2, cx - rx * 1.08,
                   cy - ry * 0.05);
    cairo_stroke(cr);
}

// A slot lever's groove: a dark rounded slit with a light rim, standing upright.
void paintGroove(cairo_t* cr, const Record& r, double w, double h) {
    Rgba c = colorArg(r, "color", "#4a3a6b");
    // With the 0.05w margin the caps span the width, and half the rim line, 0.04w, fits in that
    // margin. The height must be at least the width, or the two caps would cross.
    double rad = w * 0.45;
    cairo_new_sub_path(cr);
    // Angles grow clockwise here because y points down, so this arc passes over the top and the
    // next one under the bottom. Cairo joins them with the right side, and closing the path adds
    // the left.
    cairo_arc(cr, w / 2, rad + w * 0.05, rad, M_PI, 2 * M_PI);
    cairo_arc(cr, w / 2, h - rad - w * 0.05, rad, 0, M_PI);
    cairo_close_path(cr);
    fillVertical(cr, 0, h, darker(c, 0.3), c);
    setColor(cr, lighter(c, 0.5));
    cairo_set_line_width(cr, w * 0.08);
    cairo_stroke(cr);
}

}  // namespace

// The painters are local to this file and reached only through these keys. Assigning to a key that
// is already present replaces its painter.
void addEffectPainters(std::map<std::string, Painter>& table) {
    table["bolt"] = paintBolt;
    table["burst"] = paintBurst;
    table["rays"] = paintRays;
    table["skill"] = paintSkill;
    table["slotitem"] = paintSlotItem;
    table["bulbs"] = paintBulbs;
    table["sparkline"] = paintSparkLine;
    table["pig"] = paintPig;
    table["groove"] = paintGroove;
}

}  // namespace cm::assets

/*
 * Wraps cairo in helpers for colours, shapes, gradients, text and PNG files. The shape functions
 * only add to the current path, which the caller then fills or strokes, while glow() paints by
 * itself. Text uses two font faces kept in g_faces, so loadFaces() must run before text is
 * measured or drawn. measureText() and drawText() both build their outlines through textPath(), so
 * a measured box matches the drawn ink.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "FrameFont.h"

namespace cm::assets {

Rgba parseColor(const std::string& text) {
    // One digit is divided by 15 and two by 255, so "f" and "ff" both give 1. "#f80" becomes 1,
    // 8/15 = 0.533 and 0.
    auto hex = [&](size_t at, size_t len) {
        return std::stoi(text.substr(at, len), nullptr, 16) / (len == 1 ? 15.0 : 255.0);
    };
    // The digits are checked before stoi sees them, because stoi accepts a sign and stops quietly
    // at the first character that is not a digit.
    if (text.empty() || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw std::runtime_error("not a colour: " + text);
    switch (text.size()) {
        case 4:
            return {hex(1, 1), hex(2, 1), hex(3, 1), 1};
        case 7:
            return {hex(1, 2), hex(3, 2), hex(5, 2), 1};
        case 9:
            return {hex(1, 2), hex(3, 2), hex(5, 2), hex(7, 2)};
        default:
            throw std::runtime_error("not a colour: " + text);
    }
}

// Linear in each channel, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped.
Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The white takes c's own alpha, so only the colour moves: a channel of 0.4 with t = 0.5 becomes
// 0.7 and the opacity stays.
Rgba lighter(Rgba c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Rgba darker(Rgba c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}
Rgba withAlpha(Rgba c, double a) {
    return {c.r, c.g, c.b, a};
}

void setColor(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void fillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this drops only ours and the gradient
    // stays the current source.
    cairo_pattern_destroy(p);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corners overlap. A 40 by 20 box with r =
    // 15 gets 10, which gives it round ends.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    // The corners run clockwise from the top right. cairo joins an arc to the current point with a
    // straight line, so the edges need no calls of their own.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    // Corners alternate between the outer and inner radius, starting straight up because y grows
    // downwards. Five points make 10 corners, 36 degrees apart; turn is in radians.
    for (int i = 0; i < points * 2; ++i) {
        double a = -M_PI / 2 + turn + i * M_PI / points;
        double r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A unit circle is drawn under a scaled matrix. The path outlives the restore, so a later
    // stroke has an even width instead of one stretched with the ellipse. rx and ry must not be
    // zero, as cairo refuses a scale it cannot invert.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgba c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    // A straight fade would still have 60% of the alpha here; 45% makes the light fall off faster
    // near the centre and leaves a long faint rim.
    cairo_pattern_add_color_stop_rgba(p, 0.4, c.r, c.g, c.b, c.a * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

namespace {

// Index 0 is the Latin face and index 1 the CJK face in both arrays. Each cairo face draws from
// the FT_Face at the same index, which must stay open as long as it is used.
struct Faces {
    FT_Library library = nullptr;
    FT_Face ft[2] = {nullptr, nullptr};
    cairo_font_face_t* face[2] = {nullptr, nullptr};
};
Faces g_faces;

}  // namespace

void loadFaces(const std::string& latinFile, const std::string& cjkFile) {
    // Once a library is set, a further call ignores its file names; other fonts need
    // releaseFaces() first.
    if (g_faces.library)
        return;
    if (FT_Init_FreeType(&g_faces.library))
        throw std::runtime_error("FreeType did not start");
    const std::string files[2] = {latinFile, cjkFile};
    for (int i = 0; i < 2; ++i) {
        if (FT_New_Face(g_faces.library, files[i].c_str(), 0, &g_faces.ft[i]))
            throw std::runtime_error("cannot load font " + files[i]);
        g_faces.face[i] = cairo_ft_font_face_create_for_ft_face(g_faces.ft[i], 0);
    }
}

cairo_font_face_t* faceFor(const std::string& text) {
    if (!g_faces.library)
        throw std::runtime_error("font faces not loaded");
    // In UTF-8 the bytes of a non-ASCII character are all 0x80 or above, so one such byte decides.
    // Empty text gets the Latin face.
    for (unsigned char c : text)
        if (c >= 0x80)
            return g_faces.face[1];
    return g_faces.face[0];
}

void releaseFaces() {
    // Users go before what they use: the cairo face, then its FT_Face, then the library. The reset
    // at the end makes a second call harmless and lets loadFaces() load again.
    for (int i = 0; i < 2; ++i) {
        if (g_faces.face[i])
            cairo_font_face_destroy(g_faces.face[i]);
        if (g_faces.ft[i])
            FT_Done_Face(g_faces.ft[i]);
    }
    if (g_faces.library)
        FT_Done_FreeType(g_faces.library);
    g_faces = Faces{};
}

namespace {

// Splits text into runs of ASCII and non-ASCII characters: the Latin face lacks CJK
// glyphs and the CJK face lacks good Latin ones, so each run takes its own face.
std::vector<std::string> textRuns(const std::string& text) {
    std::vector<std::string> runs;
    bool lastWide = false;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the character's length: 0xE4 >> 4 is 14, so it starts three bytes.
        // Characters are copied whole, so a run never begins in the middle of one.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        bool wide = c >= 0x80;
        if (runs.empty() || wide != lastWide)
            runs.emplace_back();
        runs.back() += text.substr(i, len);
        lastWide = wide;
        i += len;
    }
    return runs;
}

// Adds the outline of text to the path from the current point; gives the pen's advance.
double textPath(cairo_t* cr, const std::string& text, double size) {
    double startX = 0, y = 0, x = 0;
    cairo_get_current_point(cr, &startX, &y);
    for (const auto& run : textRuns(text)) {
        // A glyph the face lacks would print as a box: refuse it instead.
        FT_Face ft = g_faces.ft[faceFor(run) == g_faces.face[1] ? 1 : 0];
        for (unsigned code : decodeUtf8(run))
            if (FT_Get_Char_Index(ft, code) == 0) {
                std::ostringstream why;
                why << "no glyph for U+" << std::hex << std::uppercase << code << " in \"" << text << "\"";
                throw std::runtime_error(why.str());
            }
        cairo_set_font_face(cr, faceFor(run));
        cairo_set_font_size(cr, size);
        cairo_text_path(cr, run.c_str());
    }
    // cairo_text_path leaves the current point after the last glyph, so runs follow one another
    // and the distance from startX is the advance of the whole text.
    cairo_get_current_point(cr, &x, &y);
    return x - startX;
}

}  // namespace

TextBox measureText(const std::string& text, double size) {
    // An unbounded surface: on a small image surface cairo drops glyph outlines off its edge.
    cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(s);
    cairo_move_to(cr, 0, 0);
    double advance = textPath(cr, text, size);
    double x0, y0, x1, y1;
    // The extents cover the bare glyph outlines. Stroke width and shadow are not in them, so
    // callers add their own margin.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return {x1 - x0, y1 - y0, x0, y0, advance};
}

void drawText(cairo_t* cr, const std::string& text, double x, double baseline, const TextStyle& style) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The shadow is stroked as well as filled, which gives it the shape of the outlined text,
    // moved down by shadowDrop. It comes first so that the text lies over it.
    if (style.shadow.a > 0) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, baseline + style.shadowDrop);
        textPath(cr, text, style.size);
        setColor(cr, style.shadow);
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    textPath(cr, text, style.size);
    if (style.outlineWidth > 0) {
        setColor(cr, style.outline);
        // A stroke is centred on the path, so half of it falls inside and the fill below covers
        // it. An outlineWidth of 4 strokes 8 and shows 4 outside the glyph.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    // The gradient spans the ink, not the font size. With the baseline at 100, top -70 and height
    // 72, it runs from 30 to 102.
    TextBox box = measureText(text, style.size);
    fillVertical(cr, baseline + box.top, baseline + box.top + box.height, style.top, style.bottom);
    cairo_new_path(cr);
    cairo_restore(cr);
}

cairo_surface_t* newSurface(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // cairo reports failure through the status of the returned object, not with a null pointer.
    // The caller owns the surface and must destroy it.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a surface");
    return s;
}

void writePng(cairo_surface_t* surface, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

cairo_surface_t* readPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error("cannot read " + path);
    }
    // A PNG without alpha loads in another format, so it is painted onto an ARGB32 surface and
    // callers meet one pixel layout.
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_t* argb =
            newSurface(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return argb;
    }
    return s;
}

}  // namespace cm::assets

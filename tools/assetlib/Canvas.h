#pragma once
// Drawing helpers over cairo shared by the painters, the frame fonts and the contact sheet.

#include <cairo.h>

#include <string>

namespace cm::assets {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// "#rgb", "#rrggbb" or "#rrggbbaa"; throws on anything else.
Rgba parseColor(const std::string& text);
Rgba mix(Rgba a, Rgba b, double t);
Rgba lighter(Rgba c, double t);
Rgba darker(Rgba c, double t);
Rgba withAlpha(Rgba c, double a);

void setColor(cairo_t* cr, Rgba c);
// Fills the current path (kept) with a vertical gradient from `top` at y0 to `bottom` at y1.
void fillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
// A soft round light: colour at the centre fading to clear at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, Rgba c);

// Text faces: a bold Latin face and a CJK-capable face, loaded once from font files.
void loadFaces(const std::string& latinFile, const std::string& cjkFile);
// The CJK face for text with any non-ASCII character, the Latin face otherwise. Text
// drawing splits mixed text into runs, each in its own face.
cairo_font_face_t* faceFor(const std::string& text);
void releaseFaces();

struct TextStyle {
    double size = 48;
    Rgba top{1, 1, 1, 1}, bottom{1, 1, 1, 1};
    Rgba outline{0, 0, 0, 1};
    double outlineWidth = 0;
    Rgba shadow{0, 0, 0, 0};
    double shadowDrop = 0;
};
struct TextBox {
    double width = 0, height = 0;  // ink extents
    double left = 0, top = 0;      // ink offset from the pen origin (top negative)
    double advance = 0;
};
TextBox measureText(const std::string& text, double size);
// Draws `text` with its pen origin at (x, baseline) in the given style.
void drawText(cairo_t* cr, const std::string& text, double x, double baseline, const TextStyle& style);

cairo_surface_t* newSurface(int w, int h);
// Writes a PNG, making the folders on the way; throws on failure.
void writePng(cairo_surface_t* surface, const std::string& path);
// Reads a PNG as an ARGB32 surface; throws on failure.
cairo_surface_t* readPng(const std::string& path);

}  // namespace cm::assets

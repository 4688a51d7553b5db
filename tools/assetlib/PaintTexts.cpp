// Word art: captions drawn as chunky outlined, gradient-filled text.
#include <cmath>
#include <stdexcept>

#include "Painters.h"

namespace cm::assets {

namespace {

// Three hex colours per look, for the top and bottom of the letter gradient and for the outline.
// They stay text until captionStyle parses them.
struct CaptionLook {
    const char* top;
    const char* bottom;
    const char* outline;
};

const CaptionLook& look(const std::string& name) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::map<std::string, CaptionLook> looks = {
        {"gold", {"#fffbe0", "#ffb21f", "#8a3c00"}},   {"white", {"#ffffff", "#dbe9ff", "#23407a"}},
        {"green", {"#f4ffe0", "#6fe04a", "#1d5e12"}},  {"blue", {"#eefaff", "#5cc8ff", "#103f7a"}},
        {"red", {"#fff0e8", "#ff6a4d", "#7a1a0d"}},    {"purple", {"#fbefff", "#c48bff", "#3d1a7a"}},
        {"orange", {"#fff4dc", "#ff9a2e", "#7a3300"}},
    };
    auto it = looks.find(name);
    if (it == looks.end())
        throw std::runtime_error("unknown caption look " + name);
    return it->second;
}

// captionSize and paintCaption both take their style from here, which keeps the measured canvas in
// step with the drawn text.
TextStyle captionStyle(const Record& r) {
    const CaptionLook& l = look(r.text("look", "gold"));
    TextStyle s;
    s.size = r.number("fontsize", 56);
    s.top = parseColor(l.top);
    s.bottom = parseColor(l.bottom);
    s.outline = parseColor(l.outline);
    s.outlineWidth = s.size * 0.1;
    // Derived from the outline, so the outline has to be parsed first.
    s.shadow = withAlpha(darker(s.outline, 0.5), 0.55);
    s.shadowDrop = s.size * 0.08;
    return s;
}

void paintCaption(cairo_t* cr, const Record& r, double w, double h) {
    TextStyle s = captionStyle(r);
    std::string text = r.text("text");
    if (text.empty())
        throw std::runtime_error("line " + std::to_string(r.line) + ": caption without text");
    centredText(cr, text, w / 2, h / 2, w, s);
}

}  // namespace

void captionSize(const Record& r, int& w, int& h) {
    TextStyle s = captionStyle(r);
    TextBox box = measureText(r.text("text"), s.size);
    // At size 56 the outline is 5.6, so pad is 17.2 and 34.4 is added to each dimension.
    double pad = s.outlineWidth * 2 + 6;
    w = static_cast<int>(std::ceil(box.width + pad * 2));
    // Low letters still get a height of 0.8 of the font size.
    h = static_cast<int>(std::ceil(std::max(box.height, s.size * 0.8) + pad * 2 + s.shadowDrop));
}

void addTextPainters(std::map<std::string, Painter>& table) {
    table["caption"] = paintCaption;
}

}  // namespace cm::assets

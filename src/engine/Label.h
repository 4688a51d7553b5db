#pragma once
// A node of text in one of three font kinds: a TrueType file, the device's
// system font, or a bitmap font. Every operation that takes a text takes any
// value and shows its text form, so numbers may be passed. Entered by the
// host's class id, so a label the host made (a layout file's) is a Label.
//
// fitScale holds the label within a width: the scale at its first fit is the
// normal scale, a text too wide shrinks to exactly the width, a later text that
// fits returns to the normal scale. setString fits again once a width is held.

#include <optional>
#include <string>
#include <string_view>

#include "core/Value.h"
#include "core/Vec.h"
#include "engine/Node.h"
#include "host/Label.h"

namespace cm {

class Label : public Node {
public:
    static constexpr std::string_view kModuleName = "Label";
    static constexpr std::string_view kNormalFont = "Fonts/Normal.ttf";
    static constexpr std::string_view kEditorFont = "Editor/Fonts/fzht.ttf";
    static constexpr int kFontSize = 24;

    // ---- Creation: each returns a wrapper of the class it is called for (T), and runs no init.
    // An alignment name outside the table is logged and the host's own (left) used.
    template <class T = Label>
    static Ref<T> createWithBMFont(std::string_view fontName, const Value& text,
                                   std::string_view hAlignment = {}, double maxLineWidth = 0,
                                   Vec imageOffset = Vec::ZERO) {
        return wrapNew<T>(makeBMFont(fontName, text, hAlignment, maxLineWidth, imageOffset));
    }
    // The host has no distance-field text: the flag changes nothing.
    template <class T = Label>
    static Ref<T> createWithTTF(std::string_view fontName, const Value& text, double fontSize,
                                bool useDistanceField = false, std::string_view hAlignment = {}) {
        return wrapNew<T>(makeTTF(fontName, text, fontSize, useDistanceField, hAlignment));
    }
    // The dimension's x and y are the width and height of the text box, 0 for none.
    template <class T = Label>
    static Ref<T> createWithSystemFont(const Value& text, double fontSize, std::string_view fontName = "",
                                       std::string_view hAlignment = {}, std::string_view vAlignment = {},
                                       Vec dimension = Vec::ZERO) {
        return wrapNew<T>(makeSystemFont(text, fontSize, fontName, hAlignment, vAlignment, dimension));
    }
    template <class T = Label>
    static Ref<T> createNormalTTF(const Value& text, double fontSize = kFontSize,
                                  bool useDistanceField = false, std::string_view hAlignment = {}) {
        return createWithTTF<T>(kNormalFont, text, fontSize, useDistanceField, hAlignment);
    }
    template <class T = Label>
    static Ref<T> createEditorTTF(const Value& text, double fontSize = kFontSize,
                                  bool useDistanceField = false, std::string_view hAlignment = {}) {
        return createWithTTF<T>(kEditorFont, text, fontSize, useDistanceField, hAlignment);
    }

    // Whether the host's font cache draws every letter of the text with "Fonts/Normal.ttf" (its
    // fallback fonts counted, line breaks aside).
    static bool hasLetter(const Value& text);
    // "left" 0, "center" 1, "right" 2, "top" 0, "bottom" 2; none for another name.
    static std::optional<int> alignment(std::string_view name);

    // ---- Text
    // The host wraps at maxLineWidth when one is given; then fits to the held width, if any.
    void setString(const Value& text, std::optional<double> maxLineWidth = std::nullopt);
    // With useSystemFont set, the system-font rendering is refreshed first.
    void setStringLocal(const Value& text, std::optional<double> maxLineWidth = std::nullopt);
    std::string getString() const;
    // Where the next glyph would go, in the label's space.
    XY getNextFontPosition() const;

    // ---- Style
    void enableOutline(int r = 0, int g = 0, int b = 0, int a = 255, int size = 1);
    void enableGlow(int r = 0, int g = 0, int b = 0, int a = 255);
    // The host draws no blur: the radius changes nothing.
    void enableShadow(int r = 110, int g = 110, int b = 110, int a = 255, double offsetX = 2,
                      double offsetY = -2, int radius = 0);
    // The text colour with alpha 255 (in place of the node colour); no defaults.
    void setColor(int r, int g, int b) override;
    void requestSystemFontRefresh();
    void setSystemFontName(std::string_view name);
    void setLineHight(double height);

    // ---- Fitting
    void fitScale(double width);

    // Held by the object itself once set (never a class default).
    std::optional<double> m_fitWidth;
    std::optional<double> m_normalScale;

protected:
    template <class T>
    static Ref<T> wrapNew(host::Handle handle) {
        static_assert(std::is_base_of_v<Label, T>);
        Ref<T> object = std::make_shared<T>();
        registerObject<T>(handle, &classOf<T>(), object);
        return object;
    }
    host::Label* hostLabel() const { return nativeAs<host::Label>(); }

private:
    static host::Handle makeBMFont(std::string_view fontName, const Value& text, std::string_view hAlignment,
                                   double maxLineWidth, Vec imageOffset);
    static host::Handle makeTTF(std::string_view fontName, const Value& text, double fontSize,
                                bool useDistanceField, std::string_view hAlignment);
    static host::Handle makeSystemFont(const Value& text, double fontSize, std::string_view fontName,
                                       std::string_view hAlignment, std::string_view vAlignment,
                                       Vec dimension);
};

// Whether labels use the system font: `useSystemFont` of the host's configuration in g_setting.
bool useSystemFont();

// Enters Label under the host's class id of "Label", and its kind for layout files.
void loadLabelModule();

}  // namespace cm

/*
 * Builds host labels for three font kinds and passes later changes on to them. The make functions
 * configure a fresh host node and return its handle, which the header's templates wrap. Instance
 * methods look the host label up on each call and skip the host work when there is none. Text
 * changes run through setString, which refits the scale after the host has the new text, since
 * fitScale measures the content size. The module loader registers the class and a builder for
 * layout files.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Setting.h"
#include "engine/LayoutLoader.h"
#include "host/SceneGraph.h"

namespace cm {

namespace {

uint8_t channel(int value) {
    // Clamping comes before the cast, which would otherwise wrap: 300 gives 255 here, where a bare
    // cast gives 44.
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

host::Color4B rgba(int r, int g, int b, int a) {
    return {channel(r), channel(g), channel(b), channel(a)};
}

int fontSizeOf(double size) {
    // Rounds to the nearest whole size, so 23.6 becomes 24 where a cast would cut it to 23.
    return static_cast<int>(std::lround(size));
}

// Absent or outside the table: 0.
int alignmentOr0(std::string_view name) {
    return Label::alignment(name).value_or(0);
}

}  // namespace

// One table serves both axes, because callers cast the number to the horizontal or the vertical
// host type. The name's own axis is not checked: "top" given as a horizontal alignment counts as
// 0, the same as "left".
std::optional<int> Label::alignment(std::string_view name) {
    if (name == "left" || name == "top") {
        return 0;
    }
    if (name == "center") {
        return 1;
    }
    if (name == "right" || name == "bottom") {
        return 2;
    }
    return std::nullopt;
}

// ---- Creation

host::Handle Label::makeBMFont(std::string_view fontName, const Value& text, std::string_view hAlignment,
                               double maxLineWidth, Vec imageOffset) {
    host::Label& label = hostGraph().create<host::Label>();
    label.setBitmapFont(std::string(fontName), {imageOffset.x, imageOffset.y});
    label.setString(text.toDisplayString());
    // An empty name means none was given, so the host's alignment is left alone without a log
    // entry.
    if (!hAlignment.empty()) {
        if (std::optional<int> h = alignment(hAlignment)) {
            label.setAlignment(static_cast<host::TextHAlign>(*h));
        } else {
            logError("createWithBMFont: no alignment \"" + std::string(hAlignment) + "\"");
        }
    }
    label.setMaxLineWidth(static_cast<float>(maxLineWidth));
    return label.handle();
}

host::Handle Label::makeTTF(std::string_view fontName, const Value& text, double fontSize,
                            bool /*useDistanceField*/, std::string_view hAlignment) {
    host::Label& label = hostGraph().create<host::Label>();
    label.setFont(std::string(fontName), fontSizeOf(fontSize));
    label.setString(text.toDisplayString());
    // Unlike the bitmap font path, an unknown name falls back to 0 here without being logged.
    label.setAlignment(static_cast<host::TextHAlign>(alignmentOr0(hAlignment)));
    return label.handle();
}

host::Handle Label::makeSystemFont(const Value& text, double fontSize, std::string_view fontName,
                                   std::string_view hAlignment, std::string_view vAlignment, Vec dimension) {
    host::Label& label = hostGraph().create<host::Label>();
    // The host's system font constant goes in as the font, together with the size; the name of the
    // device font is a separate setting.
    label.setFont(std::string(host::Label::kSystemFont), fontSizeOf(fontSize));
    label.setSystemFontName(std::string(fontName));
    label.setString(text.toDisplayString());
    label.setAlignment(static_cast<host::TextHAlign>(alignmentOr0(hAlignment)),
                       static_cast<host::TextVAlign>(alignmentOr0(vAlignment)));
    label.setDimensions({dimension.x, dimension.y});
    return label.handle();
}

bool Label::hasLetter(const Value& text) {
    // The check runs against the normal font whatever font a given label uses, and needs no label
    // to exist.
    return hostGraph().fonts().providesGlyphs(std::string(kNormalFont), text.toDisplayString());
}

// ---- Text

void Label::setString(const Value& text, std::optional<double> maxLineWidth) {
    if (host::Label* label = hostLabel()) {
        label->setString(text.toDisplayString());
        // Without a width argument the host keeps the wrapping width set earlier; passing nothing
        // does not clear it.
        if (maxLineWidth) {
            label->setMaxLineWidth(static_cast<float>(*maxLineWidth));
        }
    }
    // Must follow the text and the wrapping width, as both can change the size that is measured.
    if (m_fitWidth) {
        fitScale(*m_fitWidth);
    }
}

void Label::setStringLocal(const Value& text, std::optional<double> maxLineWidth) {
    if (useSystemFont()) {
        requestSystemFontRefresh();
    }
    setString(text, maxLineWidth);
}

std::string Label::getString() const {
    const host::Label* label = hostLabel();
    return label ? label->string() : std::string();
}

XY Label::getNextFontPosition() const {
    const host::Label* label = hostLabel();
    if (!label) {
        return {};
    }
    const host::Vec2 next = label->nextFontPosition();
    return {next.x, next.y};
}

// ---- Style

void Label::enableOutline(int r, int g, int b, int a, int size) {
    if (host::Label* label = hostLabel()) {
        label->enableOutline(rgba(r, g, b, a), size);
    }
}

void Label::enableGlow(int r, int g, int b, int a) {
    if (host::Label* label = hostLabel()) {
        label->enableGlow(rgba(r, g, b, a));
    }
}

void Label::enableShadow(int r, int g, int b, int a, double offsetX, double offsetY, int radius) {
    if (host::Label* label = hostLabel()) {
        label->enableShadow(rgba(r, g, b, a), {static_cast<float>(offsetX), static_cast<float>(offsetY)},
                            radius);
    }
}

void Label::setColor(int r, int g, int b) {
    if (host::Label* label = hostLabel()) {
        label->setTextColor(rgba(r, g, b, 255));
    }
}

void Label::requestSystemFontRefresh() {
    if (host::Label* label = hostLabel()) {
        label->requestSystemFontRefresh();
    }
}

void Label::setSystemFontName(std::string_view name) {
    if (host::Label* label = hostLabel()) {
        label->setSystemFontName(std::string(name));
    }
}

void Label::setLineHight(double height) {
    if (host::Label* label = hostLabel()) {
        label->setLineHeight(static_cast<float>(height));
    }
}

// ---- Fitting

void Label::fitScale(double width) {
    m_fitWidth = width;
    // Taken once, at the first fit. Reading the scale anew each time would take an already
    // shrunken scale for the normal one, and a shorter text could not grow back.
    if (!m_normalScale) {
        m_normalScale = getScale();
    }
    // Measures the width at the normal scale, not the present one, so earlier shrinking has no
    // influence. With content 150 wide, a normal scale of 2 and a limit of 200, measured is 300
    // and the new scale is 200 / 300 * 2, about 1.33, which brings 150 back to 200.
    const double measured = getContentSize().width * *m_normalScale;
    if (measured > width) {
        setScale(width / measured * *m_normalScale);
    } else {
        setScale(*m_normalScale);
    }
}

bool useSystemFont() {
    // Read from the settings on each call, so a changed value takes effect at the next
    // setStringLocal.
    return g_setting().hostValue("useSystemFont").truthy();
}

void loadLabelModule() {
    addCppNodeClass(classOf<Label>());
    // A layout's text: TrueType, in the normal font and size unless the file names others.
    addLayoutKind("Label", [](host::SceneGraph& graph, const LayoutNodeData& data) -> host::Node& {
        host::Label& label = graph.create<host::Label>();
        // An empty font name and a missing size are replaced separately, so a file may give just
        // one of them.
        label.setFont(data.font.empty() ? std::string(Label::kNormalFont) : data.font,
                      fontSizeOf(data.fontSize.value_or(Label::kFontSize)));
        label.setString(data.text);
        return label;
    });
}

}  // namespace cm

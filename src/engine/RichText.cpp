/*
 * Turns marked-up text into positioned labels. setString cuts the text at its colour markers, then
 * each segment's body at newlines, and makes one label per piece with a line number and an
 * advance. updateItemPosition works only from that run list, and fitScale only from the content
 * size it sets, so the three must run in this order. init may be called again: it starts from an
 * empty list.
 */
#include "engine/RichText.h"

#include <algorithm>

#include "core/Log.h"
#include "engine/Color.h"
#include "engine/LayoutLoader.h"

namespace cm {

namespace {

constexpr std::string_view kMarker = "<#";
constexpr std::string_view kDefaultColor = "A0";

// Cut at every marker; the text before the first one is a segment of its own (a marker at 0 starts
// the first segment).
std::vector<std::string_view> segments(std::string_view text) {
    std::vector<std::string_view> out;
    size_t begin = 0;
    // The search starts at 1, so a marker at the very start makes no empty segment in front of it:
    // "ab<#X>cd" gives "ab" and "<#X>cd", while "<#X>cd" stays whole.
    for (size_t at = text.find(kMarker, 1); at != std::string_view::npos;
         at = text.find(kMarker, at + kMarker.size())) {
        out.push_back(text.substr(begin, at - begin));
        begin = at;
    }
    if (begin < text.size()) {
        out.push_back(text.substr(begin));
    }
    return out;
}

// The non-empty pieces between newline bytes.
std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> out;
    size_t begin = 0;
    // A begin equal to the size finds no newline, adds nothing and steps past the end, which stops
    // the loop. "a\n\nb" gives "a" and "b".
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > begin) {
            out.push_back(text.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    return out;
}

}  // namespace

void RichText::init(const Value& info) {
    m_items.clear();
    m_fontSize = Label::kFontSize;
    setAnchorPoint(0.5, 0.5);
    setCascadeOpacityEnabled(true);
    // Has to be settled before setString, which chooses the kind of label by it.
    m_isRefreshSystemFont = useSystemFont();
    if (info.isText()) {
        setString(info);
    } else if (info.isTable()) {
        if (const Value& text = info.asTable()->get("text"); !text.isNil()) {
            setString(text);
        }
    }
}

void RichText::setString(const Value& value) {
    // Must live to the end of the method, as the segments, colour ids and pieces are views into
    // it.
    const std::string text = value.toDisplayString();
    // The old labels are children of this node, so clearing the list alone would leave them on
    // screen.
    for (Run& run : m_items) {
        run.label->removeFromParent();
    }
    m_items.clear();
    int line = 1;
    for (std::string_view segment : segments(text)) {
        std::string_view colorId = kDefaultColor;
        std::string_view body = segment;
        if (segment.starts_with(kMarker)) {
            const size_t close = segment.find('>');
            if (close == std::string_view::npos) {
                logError("RichText: a colour marker without \">\" in \"" + text + "\"");
            } else {
                colorId = segment.substr(kMarker.size(), close - kMarker.size());
                body = segment.substr(close + 1);
            }
        }
        if (!ColorList().find(colorId)) {
            logError("RichText: no colour \"" + std::string(colorId) + "\"");
            colorId = kDefaultColor;
        }
        const std::vector<std::string_view> parts = pieces(body);
        for (size_t i = 0; i < parts.size(); ++i) {
            Ref<Label> label = m_isRefreshSystemFont ? Label::createWithSystemFont(parts[i], m_fontSize)
                                                     : Label::createNormalTTF(parts[i], m_fontSize);
            label->setAnchorPoint(0, 0);
            label->setColorByID(colorId);
            label->getContentSize();
            Run run{label, line, label->getNextFontPosition().x};
            m_items.push_back(run);
            addChild(*label);
            if (i + 1 < parts.size()) {
                ++line;
            }
        }
        if (body.ends_with('\n')) {
            ++line;
        }
    }
    updateItemPosition();
    // The content width has just changed, so a width asked for earlier is applied again.
    if (m_fitWidth) {
        fitScale(*m_fitWidth);
    }
}

void RichText::setStringLocal(const Value& text) {
    m_isRefreshSystemFont = useSystemFont();
    setString(text);
}

void RichText::fitScale(double width) {
    m_fitWidth = width;
    // Taken once, at the first fit. Reading it again later would take an already shrunk scale for
    // the normal one, and the text would never grow back.
    if (!m_normalScale) {
        m_normalScale = getScale();
    }
    // Measured at the normal scale, not the current one. With a normal scale of 1 and a width of
    // 100, a content width of 200 gives scale 0.5, and a later one of 80 gives 1 again.
    const double measured = getContentWidth() * *m_normalScale;
    // Unlike a shrink that stays, a later text that fits is shown at the normal scale again.
    setScale(measured > width ? width / measured * *m_normalScale : *m_normalScale);
}

void RichText::updateItemPosition() {
    // Each run's x on its line, and its line's rank from the top (0 first).
    std::vector<double> xs(m_items.size(), 0);
    std::vector<size_t> lineOf(m_items.size(), 0);
    // The height each line start raises every run before it by.
    std::vector<double> raise;
    int currentLine = 1;
    double penX = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Run& run = m_items[i];
        // Line numbers are only compared for a change, so a number that no run carries adds no
        // height.
        if (run.m_lineNum != currentLine) {
            currentLine = run.m_lineNum;
            penX = 0;
            raise.push_back(run.label->getContentSize().height);
        } else if (i > 0) {
            // A run starts where the one before it ends, so the pen moves by the previous run's
            // advance, not its own.
            penX += m_items[i - 1].m_endX;
            xs[i] = penX;
        }
        lineOf[i] = raise.size();
    }
    double width = 0;
    double height = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        double y = 0;
        // Sums the heights of the lines below. Three lines with first runs 10, 20 and 30 high
        // store 20 and 30 in raise, so they lie at y 50, 30 and 0.
        for (size_t k = lineOf[i]; k < raise.size(); ++k) {
            y += raise[k];
        }
        Label& label = *m_items[i].label;
        label.setPosition(xs[i], y);
        const Size size = label.getContentSize();
        width = std::max(width, xs[i] + size.width);
        // The size reaches to the furthest right and top edges, so a tall run that is not first on
        // its line still counts.
        height = std::max(height, y + size.height);
    }
    setContentSize(width, height);
}

void loadRichTextModule() {
    registerLayoutClass<RichText>("RichText");
}

}  // namespace cm

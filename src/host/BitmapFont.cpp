/*
 * Reads a text bitmap font, lays out UTF-8 text with it and turns the result into textured quads.
 * Parsing splits the text into tagged lines of key and value pairs, and one bad line refuses the
 * whole font. Loading shares parsed fonts by resolved file and fetches one texture for each page,
 * in page order. Layout yields glyph pointers with their origins, y up from the bottom of the text
 * box. Drawing uses a glyph's page number as an index into the loaded textures, relying on the
 * page checks made by the parser.
 */
#include "host/BitmapFont.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/Log.h"
#include "host/DrawList.h"
#include "host/FileSystem.h"
#include "host/SceneGraph.h"
#include "host/Texture.h"
#include "host/Utf8.h"

namespace cm::host {

namespace {

// Far beyond any real page or glyph, and small enough that sums of them stay exact in a float.
constexpr int kLargest = 1 << 20;
// Page ids run from 0 to 255.
constexpr int kMostPages = 256;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// One line: its tag and its pairs, values unquoted.
struct Line {
    // The views point into the parsed text, which must outlive the line.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;

    std::optional<std::string_view> value(std::string_view key) const {
        // When a key is repeated, its first value wins.
        for (const auto& [k, v] : pairs) {
            if (k == key) {
                return v;
            }
        }
        return std::nullopt;
    }
};

// False when a quoted value does not end on its line.
bool splitLine(std::string_view text, Line& line) {
    // The position moves forward through the line: skip passes blanks, word stops at a blank or
    // '='. An '=' must touch its key and value, since a blank between them ends the pair. Quotes
    // let a value hold blanks, as in file="my page.png".
    size_t pos = 0;
    auto skip = [&] {
        while (pos < text.size() && blank(text[pos])) {
            ++pos;
        }
    };
    auto word = [&] {
        const size_t begin = pos;
        while (pos < text.size() && !blank(text[pos]) && text[pos] != '=') {
            ++pos;
        }
        return text.substr(begin, pos - begin);
    };
    skip();
    line.tag = word();
    while (true) {
        skip();
        if (pos >= text.size()) {
            return true;
        }
        const std::string_view key = word();
        std::string_view value;
        if (pos < text.size() && text[pos] == '=') {
            ++pos;
            if (pos < text.size() && text[pos] == '"') {
                const size_t close = text.find('"', pos + 1);
                if (close == std::string_view::npos) {
                    return false;
                }
                value = text.substr(pos + 1, close - pos - 1);
                pos = close + 1;
            } else {
                const size_t begin = pos;
                while (pos < text.size() && !blank(text[pos])) {
                    ++pos;
                }
                value = text.substr(begin, pos - begin);
            }
        } else if (key.empty()) {
            ++pos;  // a stray '=' carries nothing
        }
        // A key without '=' is kept with an empty value; a value without a key is read past and
        // dropped.
        if (!key.empty()) {
            line.pairs.emplace_back(key, value);
        }
    }
}

// A reader of one line's numbers that remembers the first key that failed.
struct Numbers {
    const Line& line;
    std::string failed;

    // A failed read gives 0 and leaves its reason in failed, so a caller can read all its keys and
    // check once. A missing key fails only when there is no fallback, but a malformed value fails
    // even with one.
    int get(std::string_view key, std::optional<int> fallback = std::nullopt) {
        const std::optional<std::string_view> text = line.value(key);
        if (!text) {
            if (!fallback && failed.empty()) {
                failed = fmt::format("no {}", key);
            }
            return fallback.value_or(0);
        }
        int value = 0;
        const char* end = text->data() + text->size();
        const auto [ptr, ec] = std::from_chars(text->data(), end, value);
        // The number must fill the whole value and lie within plus or minus 1048576, so "12.5",
        // "7px" and an empty value are refused.
        if (ec != std::errc{} || ptr != end || value < -kLargest || value > kLargest) {
            if (failed.empty()) {
                failed = fmt::format("{}={} is no number", key, *text);
            }
            return 0;
        }
        return value;
    }
};

}  // namespace

// ---- The font

std::optional<BitmapFont> BitmapFont::parse(std::string_view text, std::string* error) {
    BitmapFont font;
    bool haveCommon = false;
    // -1 means that no page count was declared, which skips the comparison at the end.
    int declaredPages = -1;
    std::set<int> pageIds;
    std::map<int, std::string> pagesById;
    auto fail = [&](size_t lineNo, const std::string& why) {
        // Line number 0 marks a fault of the font as a whole and leaves out the "line" prefix. The
        // caller may pass no error string.
        if (error) {
            *error = lineNo ? fmt::format("line {}: {}", lineNo, why) : why;
        }
        return std::nullopt;
    };
    size_t lineNo = 0;
    // The <= gives even an empty text one pass. The loop ends because begin moves one past the
    // newline, or past the end of the text.
    for (size_t begin = 0; begin <= text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++lineNo;
        Line line;
        if (!splitLine(text.substr(begin, end - begin), line)) {
            return fail(lineNo, "a quoted value does not end");
        }
        begin = end + 1;
        Numbers n{line, {}};
        // Tags not listed below, blank lines among them, are passed over.
        if (line.tag == "info") {
            // A negative size is stored as its absolute value.
            font.m_size = std::abs(n.get("size", 0));
        } else if (line.tag == "common") {
            font.m_lineHeight = n.get("lineHeight");
            font.m_base = n.get("base", 0);
            font.m_scaleW = n.get("scaleW", 0);
            font.m_scaleH = n.get("scaleH", 0);
            declaredPages = n.get("pages", -1);
            if (n.failed.empty() && font.m_lineHeight <= 0) {
                n.failed = "the line height is not above 0";
            }
            haveCommon = true;
        } else if (line.tag == "page") {
            const int id = n.get("id");
            const std::optional<std::string_view> file = line.value("file");
            // The tests run in order and stop at the first failure, so a page is added only when
            // its id and file are good.
            if (n.failed.empty() && (id < 0 || id >= kMostPages)) {
                n.failed = fmt::format("page id {} is out of range", id);
            } else if (n.failed.empty() && (!file || file->empty())) {
                n.failed = "a page without a file";
            } else if (n.failed.empty() && !pagesById.emplace(id, std::string(*file)).second) {
                n.failed = fmt::format("page id {} twice", id);
            }
        } else if (line.tag == "char") {
            const int id = n.get("id");
            BitmapGlyph g;
            g.x = n.get("x");
            g.y = n.get("y");
            g.width = n.get("width");
            g.height = n.get("height");
            g.xOffset = n.get("xoffset", 0);
            g.yOffset = n.get("yoffset", 0);
            g.xAdvance = n.get("xadvance");
            g.page = n.get("page", 0);
            if (n.failed.empty() && (id < 0 || id > 0x10FFFF)) {
                n.failed = fmt::format("char id {} is no code point", id);
            } else if (n.failed.empty() && (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0)) {
                n.failed = fmt::format("char {} has a negative rectangle", id);
            } else if (n.failed.empty() && font.m_scaleW > 0 && font.m_scaleH > 0 &&
                       (g.x + g.width > font.m_scaleW || g.y + g.height > font.m_scaleH)) {
                n.failed = fmt::format("char {} lies outside its page", id);
            }
            // Collected for a check after the last line, because page lines may still follow.
            pageIds.insert(g.page);
            // Stored before the failure check below; a failure discards the whole font, so a bad
            // glyph never gets out. A repeated id replaces the earlier glyph.
            font.m_glyphs[static_cast<char32_t>(id)] = g;
        } else if (line.tag == "kerning") {
            const int first = n.get("first");
            const int second = n.get("second");
            const int amount = n.get("amount");
            // The pair is ordered: an amount for A then V says nothing about V then A.
            font.m_kernings[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = amount;
        }
        if (!n.failed.empty()) {
            return fail(lineNo, fmt::format("{} line: {}", line.tag, n.failed));
        }
    }
    if (!haveCommon) {
        return fail(0, "no common line");
    }
    // The map yields ids in ascending order, so each must equal the number of pages stored so far.
    // Ids 0 and 2 fail with "page 1 is missing". This makes the id an index into m_pages.
    for (const auto& [id, file] : pagesById) {
        if (id != static_cast<int>(font.m_pages.size())) {
            return fail(0, fmt::format("page {} is missing", font.m_pages.size()));
        }
        font.m_pages.push_back(file);
    }
    if (font.m_pages.empty()) {
        return fail(0, "no page");
    }
    if (declaredPages >= 0 && declaredPages != static_cast<int>(font.m_pages.size())) {
        return fail(0, fmt::format("{} pages declared, {} given", declaredPages, font.m_pages.size()));
    }
    // Drawing indexes the pages by this number without checking it again.
    for (int page : pageIds) {
        if (page < 0 || page >= static_cast<int>(font.m_pages.size())) {
            return fail(0, fmt::format("a char lies on page {}, which the font lacks", page));
        }
    }
    return font;
}

const BitmapGlyph* BitmapFont::glyph(char32_t code) const {
    auto it = m_glyphs.find(code);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(char32_t first, char32_t second) const {
    auto it = m_kernings.find({first, second});
    return it == m_kernings.end() ? 0 : it->second;
}

// ---- Laying text out

BitmapFont::Layout BitmapFont::layout(std::string_view utf8, float maxLineWidth, int hAlign,
                                      float lineHeight) const {
    // The result points at this font's glyphs, so the font must outlive it. Text is first broken
    // into lines with pen positions from 0, then placed once the widest line is known.
    Layout out;
    if (utf8.empty()) {
        return out;
    }
    // A line height of 0 or less selects the font's own.
    const float lineH = lineHeight > 0 ? lineHeight : static_cast<float>(m_lineHeight);
    struct Pen {
        const BitmapGlyph* glyph;
        float x;
    };
    // Each line's glyphs with their pen positions, and its width (the advances).
    std::vector<std::vector<Pen>> lines(1);
    std::vector<float> widths(1, 0);
    size_t lastBlank = 0;  // glyphs of the current line up to and with its last blank; 0 for none
    float widthAtBlank = 0;
    char32_t previous = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, pos);
        // Skipped whole, so "\r\n" breaks the line once.
        if (cp == U'\r') {
            continue;
        }
        if (cp == U'\n') {
            lines.emplace_back();
            widths.push_back(0);
            lastBlank = 0;
            // Kerning does not reach across a line break.
            previous = 0;
            continue;
        }
        const BitmapGlyph* g = glyph(cp);
        if (!g) {
            // A character the font lacks takes no space and is reported once per occurrence. The
            // previous glyph is kept, so the glyphs on either side of it are kerned as neighbours.
            out.missing.push_back(cp);
            continue;
        }
        float x = widths.back() + static_cast<float>(previous ? kerning(previous, cp) : 0);
        // A limit of 0 or less turns wrapping off. A glyph wider than the limit still goes on an
        // empty line, as breaking there would gain nothing.
        if (maxLineWidth > 0 && !lines.back().empty() && x + static_cast<float>(g->xAdvance) > maxLineWidth) {
            std::vector<Pen> carried;
            // With a limit of 50 and advances of 10, "ab cdef" overflows at e, whose x is 50. The
            // blank sits at 20, so shift is 30: c and d move to 0 and 10, the old line keeps "ab"
            // with width 20, and e follows at 20 on the new line.
            if (lastBlank > 0) {
                // What follows the blank moves to the new line; the blank itself is dropped.
                const float shift = lines.back()[lastBlank - 1].x +
                                    static_cast<float>(lines.back()[lastBlank - 1].glyph->xAdvance);
                carried.assign(lines.back().begin() + static_cast<std::ptrdiff_t>(lastBlank),
                               lines.back().end());
                for (Pen& p : carried) {
                    p.x -= shift;
                }
                const float carriedWidth = widths.back() - shift;
                lines.back().resize(lastBlank - 1);
                widths.back() = widthAtBlank;
                lines.push_back(std::move(carried));
                widths.push_back(carriedWidth);
            } else {
                // No blank to break at, so the line is cut right before this glyph.
                lines.emplace_back();
                widths.push_back(0);
            }
            // The recorded blank belonged to the line just closed; its index would be wrong for
            // the new one.
            lastBlank = 0;
            x = widths.back();
        }
        lines.back().push_back({g, x});
        widths.back() = x + static_cast<float>(g->xAdvance);
        if (cp == U' ') {
            lastBlank = lines.back().size();
            // The pen position before the blank, so a line broken here does not count the blank in
            // its width, which alignment uses.
            widthAtBlank = x;
        }
        previous = cp;
    }
    out.lines = static_cast<int>(lines.size());
    const float boxW = *std::max_element(widths.begin(), widths.end());
    const float boxH = lineH * static_cast<float>(lines.size());
    out.size = {boxW, boxH};
    float lastX = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float x0 = hAlign == 1 ? (boxW - widths[i]) / 2 : hAlign == 2 ? boxW - widths[i] : 0;
        // Lines go down from the top while y points up. With two lines of height 20 the second has
        // its top at 20, and a glyph with yOffset 3 and height 10 gets its lower edge at 7.
        const float top = boxH - lineH * static_cast<float>(i);
        for (const Pen& p : lines[i]) {
            const BitmapGlyph& g = *p.glyph;
            out.glyphs.push_back(
                {&g,
                 {x0 + p.x + static_cast<float>(g.xOffset), top - static_cast<float>(g.yOffset + g.height)}});
        }
        lastX = x0 + widths[i];
    }
    // The right end of the last line, at the bottom of the box.
    out.next = {lastX, 0};
    return out;
}

// ---- Loading with pages

namespace {

// Files whose failure has been logged. Later failures of the same file stay silent, though loading
// is tried again.
std::set<std::string>& failedFonts() {
    static std::set<std::string> failed;
    return failed;
}

// Parsed fonts by resolved file, shared while a label holds them.
std::map<std::string, std::weak_ptr<const BitmapFont>>& parsedFonts() {
    static std::map<std::string, std::weak_ptr<const BitmapFont>> fonts;
    return fonts;
}

}  // namespace

std::optional<LoadedBitmapFont> loadBitmapFont(SceneGraph& graph, const std::string& fntPath) {
    const std::string file = graph.resolveAsset(fntPath);
    auto refuse = [&](const std::string& why) -> std::optional<LoadedBitmapFont> {
        if (failedFonts().insert(file).second) {
            logError(fmt::format("cannot load bitmap font \"{}\": {}", fntPath, why));
        }
        return std::nullopt;
    };
    LoadedBitmapFont loaded;
    // A new file gets an empty entry here, which lock() turns into null just like an expired one.
    std::weak_ptr<const BitmapFont>& slot = parsedFonts()[file];
    loaded.font = slot.lock();
    if (!loaded.font) {
        const std::optional<std::string> text = FileSystem::instance().readFile(file);
        if (!text) {
            return refuse("the file cannot be read");
        }
        std::string error;
        std::optional<BitmapFont> font = BitmapFont::parse(*text, &error);
        if (!font) {
            return refuse(error);
        }
        loaded.font = std::make_shared<const BitmapFont>(std::move(*font));
        // The cache holds a weak pointer, so the font goes with its last user and is parsed anew
        // on the next load.
        slot = loaded.font;
    }
    // Page names are joined to the folder of the path as the caller gave it, not of the resolved
    // file.
    const std::filesystem::path folder = std::filesystem::path(fntPath).parent_path();
    for (const std::string& page : loaded.font->pages()) {
        std::shared_ptr<Texture> texture = graph.textures().addImage((folder / page).generic_string());
        if (!texture) {
            return refuse(fmt::format("its page \"{}\" cannot be read", page));
        }
        loaded.pages.push_back(std::move(texture));
    }
    // A success clears the mark, so a later failure of this file is logged again.
    failedFonts().erase(file);
    return loaded;
}

// ---- Drawing

void drawBitmapText(DrawList& out, const LoadedBitmapFont& font, const BitmapFont::Layout& layout,
                    Vec2 imageOffset, uint32_t program, const Affine& world, Color4B shown) {
    for (const BitmapFont::Placed& placed : layout.glyphs) {
        const BitmapGlyph& g = *placed.glyph;
        const Texture* page = font.pages[static_cast<size_t>(g.page)].get();
        // Glyphs without area, such as a typical space, only move the pen. The page test also
        // keeps the divisions below from dividing by zero.
        if (g.width == 0 || g.height == 0 || page->width() == 0 || page->height() == 0) {
            continue;
        }
        const float iw = 1.0f / static_cast<float>(page->width());
        const float ih = 1.0f / static_cast<float>(page->height());
        // On a page 256 wide, a glyph at x 64 with width 32 and no image offset spans u from 0.25
        // to 0.375.
        const float u0 = (static_cast<float>(g.x) + imageOffset.x) * iw;
        const float u1 = u0 + static_cast<float>(g.width) * iw;
        const float v0 = (static_cast<float>(g.y) + imageOffset.y) * ih;
        const float v1 = v0 + static_cast<float>(g.height) * ih;
        // Image rows count downward while the text's y points up, so v1, the glyph's lower edge in
        // the image, comes first.
        const QuadUV uv{{u0, u1, u0, u1}, {v1, v1, v0, v0}};
        out.addQuad(
            page, BlendFunc{}, program, world,
            {placed.origin.x, placed.origin.y, static_cast<float>(g.width), static_cast<float>(g.height)}, uv,
            shown);
    }
}

}  // namespace cm::host

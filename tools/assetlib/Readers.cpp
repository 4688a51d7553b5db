/*
 * Parses the two text formats that describe packed pictures: an XML property list of atlas frames,
 * and a line-based font description made of key=value fields. The property list is turned into
 * maps of key to node, level by level, and its brace strings into integers whose count is checked.
 * The font text is read one line at a time, with the first word choosing which part of the result
 * the fields fill. Required keys that are absent raise an error naming the key, so no default
 * silently takes their place.
 */
#include "Readers.h"

#include <pugixml.hpp>

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace cm::assets {

namespace {

// "{{x,y},{w,h}}" or "{w,h}": every number in order.
std::vector<int> braceNumbers(const std::string& s) {
    // "{{2,4},{30,-5}}" gives 2, 4, 30, -5. The comma added to the input flushes a number that
    // ends the string. Only whole numbers are understood: "{1.5,2}" gives three values and so
    // fails a count of 2.
    std::vector<int> out;
    std::string digits;
    for (char c : s + ",") {
        if ((c >= '0' && c <= '9') || c == '-') {
            digits += c;
        } else if (!digits.empty()) {
            out.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return out;
}

// A property list dictionary alternates key and value elements, so the value is the sibling right
// after its key. A missing dictionary gives an empty map, and a repeated key keeps its last value.
// The nodes are handles into the document, which must outlive the map.
std::map<std::string, pugi::xml_node> dictEntries(pugi::xml_node dict) {
    std::map<std::string, pugi::xml_node> out;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        out[key.text().get()] = key.next_sibling();
    return out;
}

// The map is not const because operator[] is used on it; the count check comes first, so a lookup
// never inserts an empty node.
std::vector<int> needNumbers(std::map<std::string, pugi::xml_node>& d, const char* key, size_t count,
                             const std::string& where) {
    if (!d.count(key))
        throw std::runtime_error(where + ": no " + key);
    auto v = braceNumbers(d[key].text().get());
    if (v.size() != count)
        throw std::runtime_error(where + ": bad " + key);
    return v;
}

}  // namespace

Atlas readAtlas(const std::string& plistPath) {
    // Stays in scope until the atlas is built, as the maps below only point into it.
    pugi::xml_document doc;
    if (!doc.load_file(plistPath.c_str()))
        throw std::runtime_error(plistPath + ": not XML");
    auto root = dictEntries(doc.child("plist").child("dict"));
    if (!root.count("frames") || !root.count("metadata"))
        throw std::runtime_error(plistPath + ": no frames or metadata");
    Atlas atlas;
    auto meta = dictEntries(root["metadata"]);
    if (!meta.count("textureFileName"))
        throw std::runtime_error(plistPath + ": no textureFileName");
    atlas.textureFileName = meta["textureFileName"].text().get();
    auto size = needNumbers(meta, "size", 2, plistPath);
    atlas.width = size[0];
    atlas.height = size[1];
    for (auto& [name, node] : dictEntries(root["frames"])) {
        auto d = dictEntries(node);
        std::string where = plistPath + " " + name;
        AtlasFrame f;
        auto frame = needNumbers(d, "frame", 4, where);
        auto offset = needNumbers(d, "offset", 2, where);
        auto source = needNumbers(d, "sourceColorRect", 4, where);
        auto sourceSize = needNumbers(d, "sourceSize", 2, where);
        if (!d.count("rotated"))
            throw std::runtime_error(where + ": no rotated");
        // The values are matched to the AtlasFrame fields by position, so their order must follow
        // the declaration. The rotated flag is an empty true or false element, which is why its
        // name is compared and not its text.
        f = {frame[0],
             frame[1],
             frame[2],
             frame[3],
             offset[0],
             offset[1],
             std::string(d["rotated"].name()) == "true",
             source[0],
             source[1],
             source[2],
             source[3],
             sourceSize[0],
             sourceSize[1]};
        atlas.frames[name] = f;
    }
    return atlas;
}

FrameFontFile readFrameFont(const std::string& text) {
    FrameFontFile font;
    bool info = false, common = false;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream words(line);
        std::string tag, word;
        words >> tag;
        // Fresh for each line, so a field missing here cannot be filled from an earlier line.
        std::map<std::string, std::string> f;
        while (words >> word) {
            auto eq = word.find('=');
            if (eq == std::string::npos)
                continue;
            std::string value = word.substr(eq + 1);
            if (!value.empty() && value.front() == '"') {
                // Splitting at spaces breaks a quoted value apart: "My Font" arrives as two words
                // and is joined until one ends in a quote. The size test stops a lone opening
                // quote from counting as its own end. A run of spaces inside the quotes becomes
                // one.
                while (value.size() < 2 || value.back() != '"') {
                    std::string more;
                    if (!(words >> more))
                        throw std::runtime_error("unclosed quote in: " + line);
                    value += " " + more;
                }
                value = value.substr(1, value.size() - 2);
            }
            f[word.substr(0, eq)] = value;
        }
        auto num = [&](const char* key) {
            if (!f.count(key))
                throw std::runtime_error(tag + " line without " + key);
            return std::stoi(f[key]);
        };
        if (tag == "info") {
            info = true;
        } else if (tag == "common") {
            common = true;
            font.lineHeight = num("lineHeight");
            font.base = num("base");
            font.scaleW = num("scaleW");
            font.scaleH = num("scaleH");
            font.pages = num("pages");
        } else if (tag == "page") {
            size_t id = static_cast<size_t>(num("id"));
            if (!f.count("file"))
                throw std::runtime_error("page line without file");
            // Pages may come in any order; if id 1 comes first, the list grows to two and entry 0
            // stays empty until its own line is read.
            if (font.pageFiles.size() <= id)
                font.pageFiles.resize(id + 1);
            font.pageFiles[id] = f["file"];
        } else if (tag == "chars") {
            font.declaredCount = num("count");
        } else if (tag == "char") {
            FontChar c;
            c.id = static_cast<unsigned>(num("id"));
            c.x = num("x"), c.y = num("y"), c.width = num("width"), c.height = num("height");
            c.xoffset = num("xoffset"), c.yoffset = num("yoffset"), c.xadvance = num("xadvance"),
            c.page = num("page");
            // Keyed by character code, so a repeated id replaces the earlier glyph.
            font.chars[c.id] = c;
        }
    }
    // Callers may rely on at least one page entry after this check.
    if (!info || !common || font.pageFiles.empty())
        throw std::runtime_error("frame font lacks info, common or page");
    return font;
}

}  // namespace cm::assets

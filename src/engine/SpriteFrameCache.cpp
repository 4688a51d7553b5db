/*
 * Reads atlas property lists into sprite frames, hands them to the scene graph's frame store and
 * memoizes lookups by name. parseAtlasPlist walks the XML with valueOf and reads brace notation
 * with BraceReader, setting bad frames aside as messages while the others go on. addSpriteFrames
 * then loads the picture, checks each frame against it and registers the frame under the atlas
 * path. That path ties loading to removal: removePlist rebuilds it to drop the same frames, then
 * clears them from the memo that frame() fills.
 */
#include "engine/SpriteFrameCache.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "engine/Director.h"
#include "host/FileSystem.h"
#include "host/SceneGraph.h"

namespace cm {

// ---- The atlas text

namespace {

std::string_view trim(std::string_view s) {
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// A cursor over "{a,b}" and "{{a,b},{c,d}}": spaces may stand between the parts.
struct BraceReader {
    std::string_view rest;

    // Consumes the character only on a match; leading spaces are dropped either way.
    bool take(char c) {
        rest = trim(rest);
        if (rest.empty() || rest.front() != c) {
            return false;
        }
        rest.remove_prefix(1);
        return true;
    }
    bool number(float& out) {
        rest = trim(rest);
        // from_chars does not accept a leading plus, so "+5" is read from the character after it.
        const char* begin = rest.data() + (!rest.empty() && rest.front() == '+' ? 1 : 0);
        auto [ptr, ec] = std::from_chars(begin, rest.data() + rest.size(), out);
        // from_chars also reads "inf" and "nan", which are refused here as coordinates.
        if (ec != std::errc() || !std::isfinite(out)) {
            return false;
        }
        // Counted from the start of rest, not from begin, so that a skipped plus is removed too.
        rest.remove_prefix(static_cast<size_t>(ptr - rest.data()));
        return true;
    }
    // Stops at the first part that fails, when a may already be written, so callers must discard
    // both numbers on false.
    bool pair(float& a, float& b) { return take('{') && number(a) && take(',') && number(b) && take('}'); }
    bool done() { return trim(rest).empty(); }
};

// The value element after each <key> of a dict.
pugi::xml_node valueOf(pugi::xml_node dict, std::string_view key) {
    // Keys and values are siblings in a dict, so the value is the node right after its key; the
    // first of duplicate keys wins. An absent key gives a null node, which pugixml lets callers
    // chain on: its text is "", and the brace parsers refuse that.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (key == k.text().get()) {
            return k.next_sibling();
        }
    }
    return {};
}

// Only "frame" is required. The optional keys may be absent, but one that is present and malformed
// rejects the whole frame. The reason is written to why only on failure.
std::optional<AtlasFrame> readFrame(std::string name, pugi::xml_node dict, std::string& why) {
    AtlasFrame f;
    f.name = std::move(name);
    const auto frame = parsePlistRect(valueOf(dict, "frame").text().get());
    if (!frame || frame->width <= 0 || frame->height <= 0 || frame->x < 0 || frame->y < 0) {
        why = "no \"frame\" rectangle of positive size";
        return std::nullopt;
    }
    f.frame = *frame;
    const pugi::xml_node rotated = valueOf(dict, "rotated");
    // A property list writes a boolean as an element named true or false with no text, so the name
    // is tested.
    f.rotated = rotated && std::string_view(rotated.name()) == "true";
    if (const pugi::xml_node offset = valueOf(dict, "offset")) {
        const auto p = parsePlistPoint(offset.text().get());
        if (!p) {
            why = "a malformed \"offset\"";
            return std::nullopt;
        }
        f.offset = *p;
    }
    // Without its own key the frame counts as untrimmed: a 30x20 frame gets a source size of 30x20
    // and, further down, a colour rectangle of {0, 0, 30, 20}.
    f.sourceSize = {f.frame.width, f.frame.height};
    if (const pugi::xml_node size = valueOf(dict, "sourceSize")) {
        const auto s = parsePlistPoint(size.text().get());
        if (!s || s->x <= 0 || s->y <= 0) {
            why = "a malformed \"sourceSize\"";
            return std::nullopt;
        }
        f.sourceSize = {s->x, s->y};
    }
    f.sourceColorRect = {0, 0, f.frame.width, f.frame.height};
    if (const pugi::xml_node source = valueOf(dict, "sourceColorRect")) {
        const auto r = parsePlistRect(source.text().get());
        if (!r) {
            why = "a malformed \"sourceColorRect\"";
            return std::nullopt;
        }
        f.sourceColorRect = *r;
    }
    return f;
}

}  // namespace

std::optional<host::Vec2> parsePlistPoint(std::string_view text) {
    BraceReader r{text};
    host::Vec2 p;
    // Text left after the closing brace is refused, so "{1,2}x" gives nothing.
    if (!r.pair(p.x, p.y) || !r.done()) {
        return std::nullopt;
    }
    return p;
}

std::optional<host::Rect2> parsePlistRect(std::string_view text) {
    BraceReader r{text};
    host::Rect2 rect;
    // "{{2,4},{30,20}}" gives x 2, y 4, width 30, height 20; the outer braces and the middle comma
    // are taken one by one around the two pairs.
    if (!r.take('{') || !r.pair(rect.x, rect.y) || !r.take(',') || !r.pair(rect.width, rect.height) ||
        !r.take('}') || !r.done()) {
        return std::nullopt;
    }
    return rect;
}

std::optional<AtlasPlist> parseAtlasPlist(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<AtlasPlist> {
        if (error) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    // Owns the tree; the nodes used below are handles into it and are valid only while it lives.
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        return fail(fmt::format("not XML ({} at byte {})", parsed.description(), parsed.offset));
    }
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node frames = valueOf(root, "frames");
    // A missing plist or root dict also ends here, since lookups on null nodes just give null
    // nodes.
    if (!root || std::string_view(frames.name()) != "dict") {
        return fail("no \"frames\" dict in a plist dict");
    }
    AtlasPlist atlas;
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        const pugi::xml_node value = k.next_sibling();
        std::string name = k.text().get();
        // Stands for a value that is not a dict; readFrame or the empty-name branch overwrites it
        // with its own reason.
        std::string why = "no dict";
        if (std::string_view(value.name()) == "dict" && !name.empty()) {
            if (auto f = readFrame(name, value, why)) {
                atlas.frames.push_back(std::move(*f));
                continue;
            }
        } else if (name.empty()) {
            why = "an empty name";
        }
        atlas.skipped.push_back(fmt::format("frame \"{}\": {}", name, why));
    }
    const pugi::xml_node meta = valueOf(root, "metadata");
    atlas.textureFileName = valueOf(meta, "textureFileName").text().get();
    // A missing or malformed size does not fail the atlas; the size just keeps its default.
    if (auto size = parsePlistPoint(valueOf(meta, "size").text().get())) {
        atlas.size = {size->x, size->y};
    }
    return atlas;
}

// ---- The cache

namespace {

std::string plistPath(std::string_view name) {
    return fmt::format("Plist/{}.plist", name);
}

// The picture's path: the metadata's name beside the atlas file, else the atlas path with ".png".
std::string texturePathOf(const std::string& plist, const AtlasPlist& atlas) {
    const std::filesystem::path path(plist);
    if (atlas.textureFileName.empty()) {
        return std::filesystem::path(path).replace_extension(".png").generic_string();
    }
    return (path.parent_path() / atlas.textureFileName).generic_string();
}

bool fitsTexture(const AtlasFrame& f, const host::Texture& texture) {
    // A rotated frame lies on its side in the texture, so its sides swap: 30x20 at x 100 reaches
    // 120 when rotated and fits a picture 128 wide, but would reach 130 upright.
    const float w = f.rotated ? f.frame.height : f.frame.width;
    const float h = f.rotated ? f.frame.width : f.frame.height;
    return f.frame.x + w <= static_cast<float>(texture.width()) &&
           f.frame.y + h <= static_cast<float>(texture.height());
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    return InstanceSlot<SpriteFrameCache>::get();
}

void SpriteFrameCache::destroyInstance() {
    InstanceSlot<SpriteFrameCache>::destroy();
}

host::SceneGraph& SpriteFrameCache::graph() {
    return Director::getInstance().sceneGraph();
}

bool SpriteFrameCache::addPlist(std::string_view name) {
    if (m_plistFileList.contains(name)) {
        return true;
    }
    if (!addSpriteFrames(plistPath(name))) {
        return false;
    }
    // Recorded only after success, so a failed atlas is tried again at the next call.
    m_plistFileList.emplace(name);
    return true;
}

bool SpriteFrameCache::addSpriteFrames(const std::string& path) {
    host::SceneGraph& g = graph();
    // The full path serves only the log messages; reading and registering use the path as given.
    const std::string file = host::FileSystem::instance().fullPathForFilename(path);
    const std::optional<std::string> text = host::FileSystem::instance().readFile(path);
    if (!text) {
        logError(fmt::format("cannot read atlas \"{}\"", file));
        return false;
    }
    std::string error;
    const std::optional<AtlasPlist> atlas = parseAtlasPlist(*text, &error);
    if (!atlas) {
        logError(fmt::format("malformed atlas \"{}\": {}", file, error));
        return false;
    }
    for (const std::string& line : atlas->skipped) {
        logError(fmt::format("atlas \"{}\": {} is left out", file, line));
    }
    // Whatever can fail the atlas as a whole comes before the loop, so a false result means no
    // frame was registered. Frames left out in the loop do not change the true result.
    const std::shared_ptr<host::Texture> texture = g.textures().addImage(texturePathOf(path, *atlas));
    if (!texture) {
        logError(fmt::format("atlas \"{}\" has no picture: its frames are not loaded", file));
        return false;
    }
    for (const AtlasFrame& f : atlas->frames) {
        if (!fitsTexture(f, *texture)) {
            logError(fmt::format("atlas \"{}\": frame \"{}\" lies outside its {}x{} picture and is left out",
                                 file, f.name, texture->width(), texture->height()));
            continue;
        }
        // The path tags the frame for removal and must equal what plistPath builds in removePlist:
        // addPlist("hero") tags with "Plist/hero.plist".
        g.spriteFrames().addSpriteFrame(f.name, {texture, f.frame, f.rotated, f.offset, f.sourceSize}, path);
    }
    return true;
}

void SpriteFrameCache::removePlist(std::string_view name) {
    if (auto it = m_plistFileList.find(name); it != m_plistFileList.end()) {
        m_plistFileList.erase(it);
    }
    // Runs even for a name not in the list, so frames registered by calling addSpriteFrames
    // directly with the same path are dropped too.
    for (const std::string& dropped : graph().spriteFrames().removeSpriteFramesOf(plistPath(name))) {
        // Without this, frame() would go on answering from the memo with a frame the host store
        // has dropped.
        if (auto it = m_frames.find(dropped); it != m_frames.end()) {
            m_frames.erase(it);
        }
    }
}

void SpriteFrameCache::removeAllPlist() {
    // A copy, because removePlist erases from the set being walked and still uses its name view
    // after the erase.
    const std::set<std::string, std::less<>> names = m_plistFileList;
    for (const std::string& name : names) {
        removePlist(name);
    }
}

SpriteFrameCache::Frame SpriteFrameCache::frame(const std::string& name) {
    // The memo answers before the host store is asked, so entries must be erased when their frames
    // are removed.
    if (auto it = m_frames.find(name); it != m_frames.end()) {
        return it->second;
    }
    Frame found = graph().spriteFrames().find(name);
    m_frames.emplace(name, found);
    return found;
}

}  // namespace cm

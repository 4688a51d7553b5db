#pragma once
// Texture atlases by name and the memo of frame lookups. An atlas is a property
// list "Plist/<name>.plist" beside its picture; every frame name ever asked is
// remembered with its frame, or with the fact that no loaded atlas holds it.
//
// Sections: the atlas text, the cache.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/Geometry.h"
#include "host/SpriteFrame.h"

namespace cm {

namespace host {
class SceneGraph;
}

// ---- The atlas text: an XML property list whose "frames" dict maps frame names to dicts of
// "frame" ("{{x,y},{w,h}}", pixels from the texture's top-left), "offset" ("{x,y}", y up),
// "rotated" (<true/> or <false/>), "sourceColorRect" and "sourceSize" ("{w,h}"), and whose
// "metadata" dict names "textureFileName" and "size".

struct AtlasFrame {
    std::string name;
    host::Rect2 frame;
    bool rotated = false;
    host::Vec2 offset;
    host::Rect2 sourceColorRect;
    host::Size2 sourceSize;
};

struct AtlasPlist {
    std::vector<AtlasFrame> frames;
    // Relative to the folder of the atlas file; empty when the file names none.
    std::string textureFileName;
    host::Size2 size;
    // One line per frame that was left out, and why.
    std::vector<std::string> skipped;
};

// Nothing, with the reason in `error`, for a text that is no property list with a "frames" dict.
// A frame entry that is malformed is left out and named in `skipped`.
std::optional<AtlasPlist> parseAtlasPlist(std::string_view text, std::string* error = nullptr);

// "{a,b}" and "{{a,b},{c,d}}", as the atlas writes them; nothing for any other text.
std::optional<host::Vec2> parsePlistPoint(std::string_view text);
std::optional<host::Rect2> parsePlistRect(std::string_view text);

// ---- The cache

class SpriteFrameCache {
public:
    using Frame = std::shared_ptr<const host::SpriteFrame>;

    static SpriteFrameCache& getInstance();
    // Forgets the memo and the atlas names (the host's frames stay with its graph).
    static void destroyInstance();

    // Loads "Plist/<name>.plist" once; a name loaded already does nothing. False (logged) when the
    // atlas cannot be loaded; the name is then not kept, so a later call tries again.
    bool addPlist(std::string_view name);
    // Loads an atlas by its full path, with no bookkeeping. False (logged) when the file is missing
    // or malformed, or its picture cannot be loaded.
    bool addSpriteFrames(const std::string& path);
    // Forgets the name, unloads its atlas and the memo's entries of the frames it dropped.
    void removePlist(std::string_view name);
    void removeAllPlist();

    // The memo read: the frame of the name, or null when no loaded atlas holds it. The first read
    // of a name asks the host and keeps the answer, a miss included.
    Frame frame(const std::string& name);
    bool isPlistLoaded(std::string_view name) const { return m_plistFileList.contains(std::string(name)); }

    // name -> frame, null for a remembered miss.
    std::map<std::string, Frame, std::less<>> m_frames;
    std::set<std::string, std::less<>> m_plistFileList;

private:
    static host::SceneGraph& graph();
};

}  // namespace cm

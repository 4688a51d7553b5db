#pragma once
// Readers of the atlas property lists and the frame-font descriptions we write, for the
// contact sheet and the asset tests.

#include <map>
#include <string>
#include <vector>

namespace cm::assets {

struct AtlasFrame {
    int x = 0, y = 0, width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    bool rotated = false;
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;  // sourceColorRect
    int sizeWidth = 0, sizeHeight = 0;                                // sourceSize
};
struct Atlas {
    std::map<std::string, AtlasFrame> frames;
    std::string textureFileName;
    int width = 0, height = 0;
};
// Throws std::runtime_error on anything that is not a frames + metadata property list.
Atlas readAtlas(const std::string& plistPath);

struct FontChar {
    unsigned id = 0;
    int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
};
struct FrameFontFile {
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0;
    std::vector<std::string> pageFiles;
    std::map<unsigned, FontChar> chars;
    int declaredCount = -1;  // from the "chars count=" line
};
// Throws std::runtime_error on a missing info, common or page line or a malformed field.
FrameFontFile readFrameFont(const std::string& text);

}  // namespace cm::assets

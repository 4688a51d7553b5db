#pragma once
// The text of a layout file (docs/layout-format.md): a tree of nodes, each with
// a kind, a name, its display fields and an optional custom class name, and the
// file's timeline of keyframes with its named animations. Reading checks every
// field's type; the tree is data only, built into nodes by the layout loader.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

namespace cm {

// One keyframe of a node's property: its frame number, its value (one to four numbers) and the
// ease name of the way to the next keyframe (empty: linear).
struct LayoutKeyframe {
    int frame = 0;
    std::vector<double> value;
    std::string ease;
};

// Where a node stands in its parent when the parent's size changes (the layout pass): at most one
// rule per axis, as a margin from an edge or an offset from the middle, and optionally a size as
// fractions of the parent's.
struct LayoutRelative {
    std::optional<double> left, right, centerX, bottom, top, centerY;
    std::optional<std::array<double, 2>> percentSize;
};

struct LayoutNodeData {
    std::string type = "Node";
    std::string name;
    // Empty: none.
    std::string customClass;
    std::optional<std::array<double, 2>> position, anchor, size, scale;
    std::optional<double> rotation, skewX, skewY;
    std::optional<bool> visible, cascadeOpacity, cascadeColor, flipX, flipY;
    std::optional<int> opacity, zOrder, tag;
    std::optional<std::array<int, 3>> color;
    // Sprite and nine-slice: a frame name or an image path; nine-slice: the cap insets.
    std::string image;
    std::optional<std::array<double, 4>> capInsets;
    // Texts: kept for the text kinds.
    std::string text, font;
    std::optional<double> fontSize;
    std::optional<LayoutRelative> relative;
    // The creation arguments of a class that takes some (a table of text keys, nil when none). Only
    // its being an object is checked here: the class reads the members, logging a wrong one.
    Value args;
    // Property name ("position", "scale", "rotation", "opacity", "color", "visible") -> keyframes
    // in frame order.
    std::map<std::string, std::vector<LayoutKeyframe>, std::less<>> tracks;
    std::vector<LayoutNodeData> children;
};

struct LayoutAnimation {
    std::string name;
    int start = 0;
    int end = 0;
};

struct LayoutDocument {
    double fps = 60;
    // Atlas names ("Plist/<name>.plist") the file's frames come from.
    std::vector<std::string> plists;
    LayoutNodeData root;
    std::vector<LayoutAnimation> animations;
    // The last keyframe or animation frame.
    int lastFrame = 0;
};

// Nothing, with the reason (and where) in `error`, for a text that is no layout document.
std::optional<LayoutDocument> parseLayout(std::string_view text, std::string* error = nullptr);

}  // namespace cm

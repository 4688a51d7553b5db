/*
 * Turns the JSON text of a layout into a LayoutDocument, or into nothing and a reason. parseLayout
 * reads the top-level fields and hands the root object to readNode, which calls itself for the
 * children; the small typed readers convert one value each and throw BadField when it does not
 * fit. The path of a value grows on the way down, so a message begins with something like
 * root.children[2].opacity. One frame counter, the document's lastFrame, goes by reference through
 * the whole descent and is only ever raised. The first wrong value ends the reading, so a caller
 * gets a complete document or none.
 */
#include "engine/LayoutFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace cm {

namespace {

using Json = nlohmann::json;

// Deeper trees are refused: a layout is a screen, not a list of thousands of levels.
constexpr int kMaxDepth = 64;
// Bounds the frame numbers of keyframes and animations, and keeps them well inside int for the
// cast in whole.
constexpr int kMaxFrame = 1'000'000;

// Derives from std::runtime_error so that the single catch in parseLayout takes it together with
// the JSON library's own parse errors.
struct BadField : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void bad(const std::string& where, std::string_view what) {
    throw BadField(fmt::format("{}: {}", where, what));
}

// Integer and fractional JSON numbers both pass and come back as double; a number inside quotes is
// a string and is refused.
double number(const Json& j, const std::string& where) {
    if (!j.is_number()) {
        bad(where, "a number is expected");
    }
    const double v = j.get<double>();
    if (!std::isfinite(v)) {
        bad(where, "a finite number is expected");
    }
    return v;
}

// Works on the double, so 3.0 is accepted as 3 while 3.5 is refused. The range is checked before
// the cast, because casting a double that int can't hold is undefined.
int whole(const Json& j, const std::string& where, int low, int high) {
    const double v = number(j, where);
    if (v != std::floor(v) || v < low || v > high) {
        bad(where, fmt::format("a whole number from {} to {} is expected", low, high));
    }
    return static_cast<int>(v);
}

std::string text(const Json& j, const std::string& where) {
    if (!j.is_string()) {
        bad(where, "a text is expected");
    }
    return j.get<std::string>();
}

bool flag(const Json& j, const std::string& where) {
    if (!j.is_boolean()) {
        bad(where, "true or false is expected");
    }
    return j.get<bool>();
}

// The length must be exactly N: a shorter or longer list is refused rather than padded or cut. A
// wrong element is reported under the path of the list, without its index.
template <size_t N>
std::array<double, N> numbers(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != N) {
        bad(where, fmt::format("a list of {} numbers is expected", N));
    }
    std::array<double, N> out{};
    for (size_t i = 0; i < N; ++i) {
        out[i] = number(j[i], where);
    }
    return out;
}

// Both spellings give red, green and blue from 0 to 255: "#ff8000" is read as 0xff8000 and split
// by shifts into 255, 128 and 0, the same as [255, 128, 0].
std::array<int, 3> colour(const Json& j, const std::string& where) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // The length and digit tests come before std::stoul, which would otherwise throw on a bad
        // first digit or quietly stop at a later one. The cast to unsigned char is needed because
        // std::isxdigit is undefined for a negative char.
        if (s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            })) {
            const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
            return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                    static_cast<int>(v & 255)};
        }
        bad(where, "a colour is \"#rrggbb\" or [r, g, b]");
    }
    if (!j.is_array() || j.size() != 3) {
        bad(where, "a colour is \"#rrggbb\" or [r, g, b]");
    }
    return {whole(j[0], where, 0, 255), whole(j[1], where, 0, 255), whole(j[2], where, 0, 255)};
}

// A scale is one number (both axes) or two.
std::array<double, 2> scale(const Json& j, const std::string& where) {
    if (j.is_number()) {
        const double s = number(j, where);
        return {s, s};
    }
    return numbers<2>(j, where);
}

// Zero means that the property can't be animated. keyframes relies on this for its check of the
// name, and on 1 to pick out the single-number properties.
size_t valueCount(std::string_view property) {
    if (property == "position" || property == "scale") {
        return 2;
    }
    if (property == "color") {
        return 3;
    }
    if (property == "rotation" || property == "opacity" || property == "visible") {
        return 1;
    }
    return 0;
}

// Reads the track of one property. Whatever the property, a key's value is stored as a list of
// doubles whose length is valueCount's answer, so a reader of the track needs the property name to
// interpret it.
std::vector<LayoutKeyframe> keyframes(const Json& j, const std::string& property, const std::string& where,
                                      int& lastFrame) {
    const size_t count = valueCount(property);
    if (count == 0) {
        bad(where, "an unknown property (position, scale, rotation, opacity, color, visible)");
    }
    if (!j.is_array()) {
        bad(where, "a list of keyframes is expected");
    }
    std::vector<LayoutKeyframe> out;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = fmt::format("{}[{}]", where, i);
        const Json& k = j[i];
        if (!k.is_object() || !k.contains("frame") || !k.contains("value")) {
            bad(at, "a keyframe is {\"frame\": n, \"value\": ...}");
        }
        LayoutKeyframe key;
        key.frame = whole(k["frame"], at + ".frame", 0, kMaxFrame);
        const Json& v = k["value"];
        if (property == "visible") {
            // A flag is kept as 1 or 0 so that it fits the same list of numbers as the other
            // properties.
            key.value = {flag(v, at + ".value") ? 1.0 : 0.0};
        } else if (property == "color") {
            const auto c = colour(v, at + ".value");
            key.value = {double(c[0]), double(c[1]), double(c[2])};
        } else if (property == "scale") {
            const auto s = scale(v, at + ".value");
            key.value = {s[0], s[1]};
        } else if (count == 1) {
            // Opacity goes through whole, so 127.5 or 300 is an error; rotation may be any finite
            // number. The two branches meet as double.
            key.value = {property == "opacity" ? whole(v, at + ".value", 0, 255) : number(v, at + ".value")};
        } else {
            // Only position is left here: scale also has two values but was taken above, since it
            // may be a single number.
            const auto p = numbers<2>(v, at + ".value");
            key.value = {p[0], p[1]};
        }
        if (k.contains("ease")) {
            key.ease = text(k["ease"], at + ".ease");
        }
        lastFrame = std::max(lastFrame, key.frame);
        out.push_back(std::move(key));
    }
    // Keys may stand in any order in the file. The sort is stable, so keys on the same frame keep
    // their file order: frames 30, 0, 30 become 0, then the first 30, then the second.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return out;
}

// Fills one optional for each rule given and counts the rules of each axis on the way. An empty
// object passes and leaves every rule unset.
LayoutRelative relative(const Json& j, const std::string& where) {
    if (!j.is_object()) {
        bad(where, "an object of placement rules is expected");
    }
    LayoutRelative r;
    // For example, left with right makes xRules 2 and is refused, while left with top gives 1 and
    // 1. percentSize leaves the loop early and counts for neither axis.
    int xRules = 0, yRules = 0;
    for (const auto& [key, value] : j.items()) {
        const std::string at = where + "." + key;
        if (key == "percentSize") {
            r.percentSize = numbers<2>(value, at);
            continue;
        }
        // Points at the member the key names, so that one assignment serves all six rules; null
        // marks an unknown key.
        std::optional<double>* slot = key == "left"      ? &r.left
                                      : key == "right"   ? &r.right
                                      : key == "centerX" ? &r.centerX
                                      : key == "bottom"  ? &r.bottom
                                      : key == "top"     ? &r.top
                                      : key == "centerY" ? &r.centerY
                                                         : nullptr;
        if (!slot) {
            bad(at, "an unknown rule (left, right, centerX, bottom, top, centerY, percentSize)");
        }
        *slot = number(value, at);
        (key == "left" || key == "right" || key == "centerX" ? xRules : yRules) += 1;
    }
    if (xRules > 1 || yRules > 1) {
        bad(where, "at most one rule for each axis");
    }
    return r;
}

// Fields that are absent stay unset or keep the struct's defaults, which lets the loader tell "not
// given" from a given zero. A key that matches no branch is an error, so a misspelt field is
// reported instead of being ignored.
LayoutNodeData readNode(const Json& j, const std::string& where, int depth, int& lastFrame) {
    // The root has depth 0, so a node at depth 64 still passes and its child is refused. The test
    // comes before the children are read, which bounds the recursion.
    if (depth > kMaxDepth) {
        bad(where, fmt::format("the tree is deeper than {} levels", kMaxDepth));
    }
    if (!j.is_object()) {
        bad(where, "a node is an object");
    }
    LayoutNodeData n;
    for (const auto& [key, value] : j.items()) {
        const std::string at = where + "." + key;
        if (key == "type") {
            n.type = text(value, at);
        } else if (key == "name") {
            n.name = text(value, at);
        } else if (key == "class") {
            n.customClass = text(value, at);
        } else if (key == "position") {
            n.position = numbers<2>(value, at);
        } else if (key == "anchor") {
            n.anchor = numbers<2>(value, at);
        } else if (key == "size") {
            n.size = numbers<2>(value, at);
        } else if (key == "scale") {
            n.scale = scale(value, at);
        } else if (key == "rotation") {
            n.rotation = number(value, at);
        } else if (key == "skewX") {
            n.skewX = number(value, at);
        } else if (key == "skewY") {
            n.skewY = number(value, at);
        } else if (key == "visible") {
            n.visible = flag(value, at);
        } else if (key == "cascadeOpacity") {
            n.cascadeOpacity = flag(value, at);
        } else if (key == "cascadeColor") {
            n.cascadeColor = flag(value, at);
        } else if (key == "flipX") {
            n.flipX = flag(value, at);
        } else if (key == "flipY") {
            n.flipY = flag(value, at);
        } else if (key == "opacity") {
            n.opacity = whole(value, at, 0, 255);
        } else if (key == "zOrder") {
            n.zOrder = whole(value, at, -1'000'000'000, 1'000'000'000);
        } else if (key == "tag") {
            n.tag = whole(value, at, -1'000'000'000, 1'000'000'000);
        } else if (key == "color") {
            n.color = colour(value, at);
        } else if (key == "image") {
            n.image = text(value, at);
        } else if (key == "capInsets") {
            n.capInsets = numbers<4>(value, at);
        } else if (key == "text") {
            n.text = text(value, at);
        } else if (key == "font") {
            n.font = text(value, at);
        } else if (key == "fontSize") {
            n.fontSize = number(value, at);
        } else if (key == "relative") {
            n.relative = relative(value, at);
        } else if (key == "args") {
            if (!value.is_object()) {
                bad(at, "an object of creation arguments is expected");
            }
            n.args = fromJson(value);
        } else if (key == "timeline") {
            if (!value.is_object()) {
                bad(at, "an object of property tracks is expected");
            }
            for (const auto& [property, track] : value.items()) {
                // The track's property name is checked inside keyframes. lastFrame is handed on so
                // that a key anywhere in the tree can lengthen the timeline.
                n.tracks[property] = keyframes(track, property, at + "." + property, lastFrame);
            }
        } else if (key == "children") {
            if (!value.is_array()) {
                bad(at, "a list of nodes is expected");
            }
            // Array order is kept, and the loader later adds the children in this same order.
            for (size_t i = 0; i < value.size(); ++i) {
                n.children.push_back(readNode(value[i], fmt::format("{}[{}]", at, i), depth + 1, lastFrame));
            }
        } else {
            bad(at, "an unknown field");
        }
    }
    return n;
}

}  // namespace

// Every failure inside the try block comes out as std::nullopt. The error text is written only
// then, and error may be null when the caller doesn't want the reason.
std::optional<LayoutDocument> parseLayout(std::string_view source, std::string* error) {
    try {
        const Json j = Json::parse(source);
        if (!j.is_object() || !j.contains("root")) {
            bad("layout", "an object with a \"root\" node is expected");
        }
        LayoutDocument doc;
        for (const auto& [key, value] : j.items()) {
            if (key == "fps") {
                doc.fps = number(value, "fps");
                if (doc.fps <= 0 || doc.fps > 1000) {
                    bad("fps", "a frame rate above 0 and up to 1000 is expected");
                }
            } else if (key == "plists") {
                if (!value.is_array()) {
                    bad("plists", "a list of atlas names is expected");
                }
                for (size_t i = 0; i < value.size(); ++i) {
                    doc.plists.push_back(text(value[i], fmt::format("plists[{}]", i)));
                }
            } else if (key == "animations") {
                if (!value.is_array()) {
                    bad("animations", "a list of animations is expected");
                }
                for (size_t i = 0; i < value.size(); ++i) {
                    const std::string at = fmt::format("animations[{}]", i);
                    const Json& a = value[i];
                    if (!a.is_object() || !a.contains("name") || !a.contains("start") || !a.contains("end")) {
                        bad(at, "an animation is {\"name\", \"start\", \"end\"}");
                    }
                    LayoutAnimation anim{text(a["name"], at + ".name"),
                                         whole(a["start"], at + ".start", 0, kMaxFrame),
                                         whole(a["end"], at + ".end", 0, kMaxFrame)};
                    // Equal start and end are allowed and give an animation of a single frame.
                    if (anim.end < anim.start) {
                        bad(at, "the end comes before the start");
                    }
                    // An animation may end after the last keyframe: with keys up to frame 40 and
                    // an animation from 0 to 60, lastFrame becomes 60.
                    doc.lastFrame = std::max(doc.lastFrame, anim.end);
                    doc.animations.push_back(std::move(anim));
                }
            } else if (key != "root") {
                bad(key, "an unknown field");
            }
        }
        // lastFrame already holds the largest animation end here, and the keyframes can only raise
        // it.
        doc.root = readNode(j["root"], "root", 0, doc.lastFrame);
        return doc;
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
        return std::nullopt;
    }
}

}  // namespace cm

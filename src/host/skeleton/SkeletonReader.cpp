/*
 * Turns the JSON text of a skeleton into SkeletonData and checks each value as it is taken. The
 * entry function parses the text, then a Reader that serves for one call walks the root from bones
 * through slots, skins and events to animations. Later sections refer to earlier ones by name, and
 * most of these names become indices or pointers on the spot, so that order must stay. A failed
 * check throws BadFile with the place in the file, which the entry function turns into a null
 * result and a reason.
 */
#include "host/skeleton/SkeletonReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace cm::host::skel {

namespace {

using Json = nlohmann::json;

// Carries the place and reason of a failed check up to readSkeletonData. Half-built data never
// gets out, since unwinding destroys the Reader that holds it.
struct BadFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The pointer leads into the parsed tree, so it lives no longer than the root. A key whose value
// is a JSON null still gives a pointer: text() then treats it as absent, while number() and need()
// refuse it.
const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

float number(const Json& object, const char* key, float fallback, const std::string& where) {
    const Json* v = member(object, key);
    if (!v) {
        return fallback;
    }
    if (!v->is_number()) {
        throw BadFile(where + ": \"" + key + "\" is not a number");
    }
    const auto f = v->get<double>();
    // Tested as a double before narrowing, so 1e300 is refused here and never reaches the cast to
    // float, which could not hold it. Exactly 1e9 still passes. The fallback skips this test, and
    // scaling happens later in the callers.
    if (!std::isfinite(f) || std::fabs(f) > 1e9) {
        throw BadFile(where + ": \"" + key + "\" is out of range");
    }
    return static_cast<float>(f);
}

// An absent key and a null both give an empty string, unless `required` is set. That flag asks for
// presence only, so a written "" passes it.
std::string text(const Json& object, const char* key, const std::string& where, bool required = false) {
    const Json* v = member(object, key);
    if (!v || v->is_null()) {
        if (required) {
            throw BadFile(where + ": \"" + key + "\" is missing");
        }
        return {};
    }
    if (!v->is_string()) {
        throw BadFile(where + ": \"" + key + "\" is not a text");
    }
    return v->get<std::string>();
}

// Takes the type test as a member function pointer, such as &Json::is_object, and returns the very
// value it was given, so a check can be chained straight into a read.
const Json& need(const Json& v, bool (Json::*is)() const noexcept, const char* kind,
                 const std::string& where) {
    if (!(v.*is)()) {
        throw BadFile(where + " is not " + kind);
    }
    return v;
}

// "rrggbbaa" (or "rrggbb") into 0..1 channels.
void parseColor(const std::string& hex, float (&rgba)[4], const std::string& where) {
    // Has to come before std::stoi, which would accept a sign or stop early at a stray character.
    // The cast matters because std::isxdigit is undefined for negative char values.
    if ((hex.size() != 8 && hex.size() != 6) || !std::all_of(hex.begin(), hex.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        })) {
        throw BadFile(where + ": colour \"" + hex + "\" is not rrggbbaa");
    }
    // "ff8000" has 6 digits: the pairs give 255, 128 and 0, so 1.0, about 0.502 and 0.0. For i = 3
    // the start 6 is not below the size, so alpha becomes 1.0.
    for (size_t i = 0; i < 4; ++i) {
        rgba[i] = i * 2 < hex.size()
                      ? static_cast<float>(std::stoi(hex.substr(i * 2, 2), nullptr, 16)) / 255.0f
                      : 1.0f;
    }
}

// An absent, null or empty curve means linear; a name outside the two known ones is an error, not
// a fallback.
Curve curveOf(const Json& key, const std::string& where) {
    const std::string name = text(key, "curve", where);
    if (name.empty() || name == "linear") {
        return Curve::Linear;
    }
    if (name == "stepped") {
        return Curve::Stepped;
    }
    throw BadFile(where + ": unknown curve \"" + name + "\"");
}

// Keys must come in time order; the animation lasts until its last key.
float keyTime(const Json& key, float previous, float& duration, const std::string& where) {
    // An absent time counts as 0, so it passes only while no earlier key is later than 0: after a
    // key at 0.5 it is refused. Equal times are allowed. `duration` belongs to the whole animation
    // and only grows, so it ends as the latest key of all its timelines.
    const float t = number(key, "time", 0, where);
    if (t < 0 || t < previous) {
        throw BadFile(where + ": key times must not go back");
    }
    duration = std::max(duration, t);
    return t;
}

// Serves for one read: the read* methods fill m_data step by step and look names up in what is
// already there. The loader is held by reference and must outlive the reader.
class Reader {
public:
    Reader(const AttachmentLoader& loader, float scale) : m_loader(loader), m_scale(scale) {}

    std::shared_ptr<SkeletonData> read(const Json& root) {
        need(root, &Json::is_object, "an object", "the file");
        m_data = std::make_shared<SkeletonData>();
        if (const Json* size = member(root, "size")) {
            need(*size, &Json::is_object, "an object", "size");
            m_data->width = number(*size, "width", 0, "size") * m_scale;
            m_data->height = number(*size, "height", 0, "size") * m_scale;
        }
        readBones(root);
        readSlots(root);
        readSkins(root);
        readEvents(root);
        readAnimations(root);
        // A member is not moved implicitly on return, hence the explicit move. It leaves m_data
        // null, so no method that uses it may run afterwards.
        return std::move(m_data);
    }

private:
    void readBones(const Json& root) {
        const Json* bones = member(root, "bones");
        // An absent section is no error and leaves its list empty; the other sections do the same.
        // A section written as null is refused by need().
        if (!bones) {
            return;
        }
        need(*bones, &Json::is_array, "a list", "bones");
        for (const Json& b : *bones) {
            // Each accepted entry adds one bone, so the current count is the index of the entry
            // being read.
            const std::string where = "bone " + std::to_string(m_data->bones.size());
            need(b, &Json::is_object, "an object", where);
            BoneData bone;
            bone.name = text(b, "name", where, true);
            if (m_data->findBone(bone.name) >= 0) {
                throw BadFile(where + ": a second bone \"" + bone.name + "\"");
            }
            const std::string parent = text(b, "parent", where);
            if (!parent.empty()) {
                // This bone is not in the list yet, so the search sees earlier bones only. A
                // parent's index is therefore always below its child's, and neither a cycle nor a
                // bone that is its own parent can get in. For bone 2 the parent can only be 0 or
                // 1.
                bone.parent = m_data->findBone(parent);
                if (bone.parent < 0) {
                    throw BadFile(where + ": parent \"" + parent + "\" is not an earlier bone");
                }
            } else if (!m_data->bones.empty()) {
                throw BadFile(where + ": only the first bone may have no parent");
            }
            // Only lengths and positions take the scale; rotation and the two scale factors are
            // independent of it and stay as written.
            bone.x = number(b, "x", 0, where) * m_scale;
            bone.y = number(b, "y", 0, where) * m_scale;
            bone.rotation = number(b, "rotation", 0, where);
            bone.scaleX = number(b, "scaleX", 1, where);
            bone.scaleY = number(b, "scaleY", 1, where);
            bone.length = number(b, "length", 0, where) * m_scale;
            if (const Json* inherit = member(b, "inheritRotation")) {
                bone.inheritRotation = need(*inherit, &Json::is_boolean, "true or false", where).get<bool>();
            }
            m_data->bones.push_back(std::move(bone));
        }
    }

    void readSlots(const Json& root) {
        const Json* slots = member(root, "slots");
        if (!slots) {
            return;
        }
        need(*slots, &Json::is_array, "a list", "slots");
        for (const Json& s : *slots) {
            const std::string where = "slot " + std::to_string(m_data->slots.size());
            need(s, &Json::is_object, "an object", where);
            SlotData slot;
            slot.name = text(s, "name", where, true);
            if (m_data->findSlot(slot.name) >= 0) {
                throw BadFile(where + ": a second slot \"" + slot.name + "\"");
            }
            const std::string bone = text(s, "bone", where, true);
            // Stored as an index, so the bone list must be complete and keep its order from here
            // on.
            slot.bone = m_data->findBone(bone);
            if (slot.bone < 0) {
                throw BadFile(where + ": no bone \"" + bone + "\"");
            }
            // Kept as a plain name and not looked up, because the skins that hold the attachments
            // are read after the slots.
            slot.attachment = text(s, "attachment", where);
            if (const std::string hex = text(s, "color", where); !hex.empty()) {
                float c[4];
                parseColor(hex, c, where);
                // Rounding matters: "80" became 128 / 255 as a float, and multiplying back by 255
                // may land just below 128, which a bare cast would cut to 127.
                slot.color = {static_cast<uint8_t>(std::lround(c[0] * 255)),
                              static_cast<uint8_t>(std::lround(c[1] * 255)),
                              static_cast<uint8_t>(std::lround(c[2] * 255)),
                              static_cast<uint8_t>(std::lround(c[3] * 255))};
            }
            m_data->slots.push_back(std::move(slot));
        }
    }

    void readSkins(const Json& root) {
        const Json* skins = member(root, "skins");
        if (!skins) {
            return;
        }
        need(*skins, &Json::is_object, "an object", "skins");
        // The parser's object type is an ordered map, so skins arrive sorted by name and not in
        // file order, and a name comes up once at most.
        for (const auto& [skinName, slots] : skins->items()) {
            const std::string where = "skin \"" + skinName + "\"";
            need(slots, &Json::is_object, "an object", where);
            auto skin = std::make_unique<Skin>();
            skin->name = skinName;
            // Gives one entry per slot, indexed by slot number, including slots this skin says
            // nothing about. It relies on the slot list being final.
            skin->slots.resize(m_data->slots.size());
            for (const auto& [slotName, attachments] : slots.items()) {
                const int slot = m_data->findSlot(slotName);
                const std::string at = where + " slot \"" + slotName + "\"";
                if (slot < 0) {
                    throw BadFile(at + ": no such slot");
                }
                need(attachments, &Json::is_object, "an object", at);
                for (const auto& [name, a] : attachments.items()) {
                    const std::string here = at + " attachment \"" + name + "\"";
                    need(a, &Json::is_object, "an object", here);
                    std::string region = text(a, "region", here);
                    std::string error;
                    auto attachment =
                        m_loader.newRegionAttachment(name, region.empty() ? name : region, &error);
                    if (!attachment) {
                        throw BadFile(here + ": " + error);
                    }
                    attachment->x = number(a, "x", 0, here) * m_scale;
                    attachment->y = number(a, "y", 0, here) * m_scale;
                    attachment->rotation = number(a, "rotation", 0, here);
                    attachment->scaleX = number(a, "scaleX", 1, here);
                    attachment->scaleY = number(a, "scaleY", 1, here);
                    // The size set by the loader is the fallback, and it is scaled just like a
                    // written one. With a scale of 0.5, a loader width of 64 becomes 32, while
                    // "width": 100 becomes 50.
                    attachment->width = number(a, "width", attachment->width, here) * m_scale;
                    attachment->height = number(a, "height", attachment->height, here) * m_scale;
                    skin->slots[static_cast<size_t>(slot)][name] = std::move(attachment);
                }
            }
            // The default skin comes first, so a lookup falls back to it quickly.
            if (skinName == "default") {
                // Skins named "blue", "default" and "red" end up as default, blue, red.
                m_data->skins.insert(m_data->skins.begin(), std::move(skin));
            } else {
                m_data->skins.push_back(std::move(skin));
            }
        }
    }

    void readEvents(const Json& root) {
        const Json* events = member(root, "events");
        if (!events) {
            return;
        }
        need(*events, &Json::is_object, "an object", "events");
        for (const auto& [name, e] : events->items()) {
            const std::string where = "event \"" + name + "\"";
            need(e, &Json::is_object, "an object", where);
            auto event = std::make_unique<EventData>();
            event->name = name;
            // The 1e9 limit in number() keeps this cast within a 32-bit int. A fraction is cut
            // toward zero, so 2.7 becomes 2.
            event->intValue = static_cast<int>(number(e, "int", 0, where));
            event->floatValue = number(e, "float", 0, where);
            event->stringValue = text(e, "string", where);
            // Each event is its own heap object, so its address survives growth of the list. Event
            // keys in the animations point at these objects and depend on that.
            m_data->events.push_back(std::move(event));
        }
    }

    const EventData* findEvent(const std::string& name) const {
        for (const auto& e : m_data->events) {
            if (e->name == name) {
                return e.get();
            }
        }
        return nullptr;
    }

    void readAnimations(const Json& root) {
        const Json* animations = member(root, "animations");
        if (!animations) {
            return;
        }
        need(*animations, &Json::is_object, "an object", "animations");
        for (const auto& [name, a] : animations->items()) {
            const std::string where = "animation \"" + name + "\"";
            need(a, &Json::is_object, "an object", where);
            auto animation = std::make_unique<Animation>();
            animation->name = name;
            // The three readers raise the same animation.duration through keyTime, so the order of
            // these calls does not change the length.
            readBoneTimelines(a, *animation, where);
            readSlotTimelines(a, *animation, where);
            readEventKeys(a, *animation, where);
            m_data->animations.push_back(std::move(animation));
        }
    }

    void readBoneTimelines(const Json& a, Animation& animation, const std::string& where) {
        const Json* bones = member(a, "bones");
        if (!bones) {
            return;
        }
        need(*bones, &Json::is_object, "an object", where + " bones");
        for (const auto& [boneName, timelines] : bones->items()) {
            const std::string at = where + " bone \"" + boneName + "\"";
            const int bone = m_data->findBone(boneName);
            if (bone < 0) {
                throw BadFile(at + ": no such bone");
            }
            need(timelines, &Json::is_object, "an object", at);
            for (const auto& [kind, keys] : timelines.items()) {
                BoneTimeline timeline;
                timeline.bone = bone;
                if (kind == "rotate") {
                    timeline.property = BoneProperty::Rotate;
                } else if (kind == "translate") {
                    timeline.property = BoneProperty::Translate;
                } else if (kind == "scale") {
                    timeline.property = BoneProperty::Scale;
                } else {
                    throw BadFile(at + ": unknown timeline \"" + kind + "\"");
                }
                const std::string here = at + " " + kind;
                need(keys, &Json::is_array, "a list", here);
                // Only translation is a length and takes the scale; a missing axis means "no
                // change", which is 1 for scale and 0 otherwise. With m_scale 0.5, a translate key
                // {"x": 10} gives a = 5 and b = 0, and a scale key {"x": 2} gives a = 2 and b = 1.
                const float unit = timeline.property == BoneProperty::Translate ? m_scale : 1.0f;
                const float none = timeline.property == BoneProperty::Scale ? 1.0f : 0.0f;
                // Starts again for each timeline: times must rise within one list, not across
                // lists.
                float previous = 0;
                for (const Json& k : keys) {
                    need(k, &Json::is_object, "an object", here + " key");
                    BoneKey key;
                    key.time = previous = keyTime(k, previous, animation.duration, here);
                    if (timeline.property == BoneProperty::Rotate) {
                        // Rotation uses `a` alone; `b` keeps the value a BoneKey starts with.
                        key.a = number(k, "value", 0, here);
                    } else {
                        key.a = number(k, "x", none, here) * unit;
                        key.b = number(k, "y", none, here) * unit;
                    }
                    key.curve = curveOf(k, here);
                    timeline.keys.push_back(key);
                }
                // An empty list is accepted but leaves no timeline, so each stored bone timeline
                // has at least one key.
                if (!timeline.keys.empty()) {
                    animation.bones.push_back(std::move(timeline));
                }
            }
        }
    }

    void readSlotTimelines(const Json& a, Animation& animation, const std::string& where) {
        const Json* slots = member(a, "slots");
        if (!slots) {
            return;
        }
        need(*slots, &Json::is_object, "an object", where + " slots");
        for (const auto& [slotName, timelines] : slots->items()) {
            const std::string at = where + " slot \"" + slotName + "\"";
            const int slot = m_data->findSlot(slotName);
            if (slot < 0) {
                throw BadFile(at + ": no such slot");
            }
            need(timelines, &Json::is_object, "an object", at);
            // One SlotTimeline gathers both kinds for its slot, whereas bones get a separate
            // timeline per kind. It is stored even without keys, so code that uses it must expect
            // either list to be empty.
            SlotTimeline timeline;
            timeline.slot = slot;
            for (const auto& [kind, keys] : timelines.items()) {
                const std::string here = at + " " + kind;
                need(keys, &Json::is_array, "a list", here);
                float previous = 0;
                if (kind == "attachment") {
                    for (const Json& k : keys) {
                        need(k, &Json::is_object, "an object", here + " key");
                        AttachmentKey key;
                        key.time = previous = keyTime(k, previous, animation.duration, here);
                        // Tested here because text() returns the same empty string for an absent
                        // name, a null and a written "". Only a real text is assigned to key.name.
                        if (const Json* n = member(k, "name"); n && !n->is_null()) {
                            key.name = text(k, "name", here);
                        }
                        timeline.attachments.push_back(std::move(key));
                    }
                } else if (kind == "color") {
                    for (const Json& k : keys) {
                        need(k, &Json::is_object, "an object", here + " key");
                        ColorKey key;
                        key.time = previous = keyTime(k, previous, animation.duration, here);
                        // The colour is required in each key, unlike the values of bone keys,
                        // which have fallbacks.
                        parseColor(text(k, "color", here, true), key.rgba, here);
                        key.curve = curveOf(k, here);
                        timeline.colors.push_back(key);
                    }
                } else {
                    throw BadFile(at + ": unknown timeline \"" + kind + "\"");
                }
            }
            animation.slots.push_back(std::move(timeline));
        }
    }

    void readEventKeys(const Json& a, Animation& animation, const std::string& where) {
        const Json* events = member(a, "events");
        if (!events) {
            return;
        }
        const std::string here = where + " events";
        need(*events, &Json::is_array, "a list", here);
        float previous = 0;
        for (const Json& k : *events) {
            need(k, &Json::is_object, "an object", here + " key");
            EventKey key;
            key.time = previous = keyTime(k, previous, animation.duration, here);
            const std::string name = text(k, "name", here, true);
            // Resolved to a pointer into m_data->events, so the key is valid only as long as the
            // skeleton data that owns the event. Keys with equal times keep their file order.
            key.event = findEvent(name);
            if (!key.event) {
                throw BadFile(here + ": no event \"" + name + "\"");
            }
            animation.events.push_back(key);
        }
    }

    const AttachmentLoader& m_loader;
    float m_scale;
    std::shared_ptr<SkeletonData> m_data;
};

}  // namespace

std::shared_ptr<SkeletonData> readSkeletonData(std::string_view text, const AttachmentLoader& loader,
                                               float scale, std::string* error) {
    // With exceptions switched off, a syntax error comes back as a discarded value instead of a
    // throw, which is why this call can stand outside the try block.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        if (error) {
            *error = "not JSON";
        }
        return nullptr;
    }
    // Catching std::exception rather than BadFile alone also turns errors from the JSON library or
    // the standard containers into a null result. `error` may be null and is left untouched on
    // success.
    try {
        return Reader(loader, scale).read(root);
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
        return nullptr;
    }
}

}  // namespace cm::host::skel

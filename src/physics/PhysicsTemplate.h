#pragma once
// Nineteen ready body and shape definitions by name. Built once, on first use,
// in a fixed order, so that their category bits are the same in every run;
// callers get read-only records and copy what they change.

#include <map>
#include <string>
#include <string_view>

#include "physics/Definitions.h"

namespace cm::physics {

struct Preset {
    BodyDef body;
    ShapeDef shape;
};

using PresetMap = std::map<std::string, Preset, std::less<>>;

class PhysicsTemplate {
public:
    // The shared presets (built on the first call).
    static const PresetMap& presets();
    // One preset; an unknown name throws PhysicsError.
    static const Preset& at(std::string_view name);
    // A fresh build against the current bit registries.
    static PresetMap build();
};

}  // namespace cm::physics

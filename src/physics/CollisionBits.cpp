/*
 * Hands out collision bits and group numbers by name, creating an entry when a name is first asked
 * for. The size of the map is the counter, so removing a single entry would make a later name
 * repeat a number. All callers share one static set of maps, and asking for a name is what
 * registers it.
 */
#include "physics/CollisionBits.h"

#include <fmt/format.h>

#include "physics/PhysicsError.h"

namespace cm::physics {

namespace {

using NameMap = std::map<std::string, int, std::less<>>;

struct Registries {
    NameMap categories;
    NameMap neverGroups;
    NameMap alwaysGroups;
};

Registries& registries() {
    static Registries r;
    return r;
}

// Stored index of a known name, else the next one: sign * (1 + names so far).
int groupIndex(NameMap& map, std::string_view name, int sign) {
    if (auto it = map.find(name); it != map.end()) {
        return it->second;
    }
    // With sign -1 and two names stored the next index is -3; 0 is never produced.
    int index = sign * (1 + static_cast<int>(map.size()));
    map.emplace(std::string(name), index);
    return index;
}

}  // namespace

int getCategory(std::string_view typeName) {
    NameMap& list = registries().categories;
    if (auto it = list.find(typeName); it != list.end()) {
        return it->second;
    }
    if (list.size() >= kMaxCategories) {
        throw PhysicsError(fmt::format("getCategory: no category bit left for \"{}\" ({} names in use)",
                                       typeName, kMaxCategories));
    }
    // With two names stored the third gets 1 << 2 = 0x0004, and the sixteenth gets 0x8000.
    int bit = 1 << list.size();
    list.emplace(std::string(typeName), bit);
    return bit;
}

int getMaskBitOr(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        mask |= getCategory(name);
    }
    return mask;
}

int getMaskBitXOr(int mask, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        // A name listed twice cancels itself: 0x0007 with bit 0x0002 gives 0x0005, then 0x0007
        // again.
        mask ^= getCategory(name);
    }
    return mask;
}

int getGroupBit(std::string_view typeName) {
    return groupIndex(registries().neverGroups, typeName, -1);
}

int getXGroupBit(std::string_view typeName) {
    return groupIndex(registries().alwaysGroups, typeName, 1);
}

const std::map<std::string, int, std::less<>>& categoryList() {
    return registries().categories;
}

void resetCollisionBits() {
    // Numbers handed out earlier can now go to other names, so values kept from before no longer
    // match.
    registries() = Registries{};
}

}  // namespace cm::physics

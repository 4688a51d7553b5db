#pragma once
// Collision categories, masks and groups by name, one registry per run.
// Categories are single bits of a 16-bit mask handed out in first-use order
// (0x0001 first, at most 16 names). Never-colliding groups are -1, -2, ...;
// always-colliding groups 1, 2, ...; the two registries are independent.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace cm::physics {

inline constexpr int kMaxCategories = 16;

// The category bit of a name; a new name takes the next free bit, a
// seventeenth distinct name throws PhysicsError.
int getCategory(std::string_view typeName);
// OR of the names' bits (new names get bits on the way); no names give 0.
int getMaskBitOr(std::initializer_list<std::string_view> names);
// The mask with each name's bit toggled in turn.
int getMaskBitXOr(int mask, std::initializer_list<std::string_view> names);
int getGroupBit(std::string_view typeName);
int getXGroupBit(std::string_view typeName);

// The name-to-bit map, for looking a bit up without creating one.
const std::map<std::string, int, std::less<>>& categoryList();

// Empties all three registries (a fresh run; used by tests).
void resetCollisionBits();

}  // namespace cm::physics

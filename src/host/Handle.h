#pragma once
// Native handle of a host object (node, listener, the application): a slot
// index plus the slot's generation, so a handle kept past its object's death is
// detected rather than silently naming a newer object. The zero handle names
// nothing.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace cm::host {

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;

    constexpr bool isNull() const { return index == 0 && generation == 0; }
    constexpr explicit operator bool() const { return !isNull(); }
    // One number for maps and logs.
    constexpr uint64_t value() const { return (static_cast<uint64_t>(generation) << 32) | index; }

    friend constexpr bool operator==(Handle a, Handle b) = default;
};

inline constexpr Handle kNullHandle{};

struct HandleHash {
    size_t operator()(Handle h) const { return std::hash<uint64_t>()(h.value()); }
};

}  // namespace cm::host

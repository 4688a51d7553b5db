/*
 * Holds a fixed table of ten solid colours and a lookup that cycles through it, so that a
 * picture's colour follows from its index alone.
 */
#pragma once
// The colours of the generated test clip: picture i is all kClipColors[i % kClipColorCount].

#include <array>
#include <cstddef>
#include <cstdint>

namespace cm::videogen {

struct Rgb {
    uint8_t r, g, b;
};

// The order is part of the clip's content: moving an entry recolours the pictures that use it.
inline constexpr std::array<Rgb, 10> kClipColors{{{220, 30, 30},
                                                  {30, 200, 40},
                                                  {30, 40, 220},
                                                  {230, 220, 40},
                                                  {200, 40, 200},
                                                  {40, 210, 210},
                                                  {250, 250, 250},
                                                  {120, 60, 20},
                                                  {20, 20, 20},
                                                  {130, 130, 130}}};

// Any index is valid: 13 wraps to entry 3, {230, 220, 40}.
inline constexpr Rgb clipColor(size_t index) {
    return kClipColors[index % kClipColors.size()];
}

}  // namespace cm::videogen

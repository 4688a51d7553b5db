#pragma once
// Plain value types of the host's scene graph: points and sizes in design units
// (x right, y up), rectangles by their lower-left corner, 8-bit colours and the
// OpenGL blend factors of a draw.

#include <algorithm>
#include <cstdint>

namespace cm::host {

struct Vec2 {
    float x = 0;
    float y = 0;
    friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Size2 {
    float width = 0;
    float height = 0;
    friend constexpr bool operator==(Size2, Size2) = default;
};

struct Rect2 {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float maxX() const { return x + width; }
    constexpr float maxY() const { return y + height; }
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= maxX() && p.y >= y && p.y <= maxY(); }
    constexpr bool isZero() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    friend constexpr bool operator==(Rect2, Rect2) = default;
};

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    friend constexpr bool operator==(Color3B, Color3B) = default;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    friend constexpr bool operator==(Color4B, Color4B) = default;
};

// Source and destination factors as OpenGL numbers; the default suits premultiplied textures.
struct BlendFunc {
    uint32_t src = 1;       // GL_ONE
    uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    friend constexpr bool operator==(BlendFunc, BlendFunc) = default;
};

}  // namespace cm::host

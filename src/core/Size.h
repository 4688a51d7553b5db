#pragma once
// A width and a height as 32-bit floats; a plain record with no operations.

namespace cm {

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr explicit Size(double w) : width(static_cast<float>(w)) {}
    constexpr Size(double w, double h) : width(static_cast<float>(w)), height(static_cast<float>(h)) {}

    friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace cm

#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tessary {

// A rectangle of picture pixels, counted from the top-left: columns left to
// right - 1 and rows top to bottom - 1. Tools give it back as the part of the
// picture they changed, so a repaint can keep to it.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return left >= right || top >= bottom; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

// The pixels both rectangles hold; the empty rectangle at (0, 0) when they
// share none. Every cut of a rectangle to a picture, a target or a view is
// this, with the other rectangle at (0, 0).
inline PixelRect intersected(const PixelRect& a, const PixelRect& b) {
    const PixelRect both{std::max(a.left, b.left), std::max(a.top, b.top),
                         std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return both.empty() ? PixelRect{} : both;
}

// The rectangle with these sides, each held within an int. Sides a script may
// give, or sums of them, can pass that range; cut to anything that lies
// within it, such as a picture, the held rectangle gives what the exact one
// would.
inline PixelRect heldRect(std::int64_t left, std::int64_t top, std::int64_t right,
                          std::int64_t bottom) {
    auto held = [](std::int64_t side) {
        return int(std::clamp<std::int64_t>(side, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
    };
    return {held(left), held(top), held(right), held(bottom)};
}

}  // namespace tessary

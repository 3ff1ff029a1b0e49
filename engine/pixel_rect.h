#pragma once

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
};

}  // namespace tessary

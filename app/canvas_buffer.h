#pragma once

#include <functional>

#include "engine/drawing.h"
#include "engine/image.h"
#include "engine/pixel_rect.h"

namespace tessary {

constexpr int kStartCanvasWidth = 640;
constexpr int kStartCanvasHeight = 480;

// What the canvas shows: a 24-bit picture of the canvas's own size, in the
// layout of every picture. It is never cleared between repaints, so a repaint
// that draws no picture leaves the last one (or the first white) in place.
class CanvasBuffer {
public:
    // White.
    CanvasBuffer(int width, int height);

    // The old pixels keep their place at the top-left corner as far as they
    // fit; new area is white. False, with the buffer as it was, when the size
    // can't be made.
    bool resize(int width, int height);

    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    const Image& pixels() const { return pixels_; }

    // A drawing target on the buffer whose stopDrawing runs `present`.
    DrawingTarget output(std::function<void()> present);
    // The same on the part `area` of the buffer, which must lie within it:
    // its (0, 0) is the area's top-left pixel and drawing is clipped to it,
    // so drawing there gives the area's pixels of the same drawing made on
    // the whole buffer.
    DrawingTarget output(const PixelRect& area, std::function<void()> present);

private:
    Image pixels_;
};

}  // namespace tessary

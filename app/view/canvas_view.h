#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/view/canvas_buffer.h"
#include "app/view/zoom.h"
#include "engine/pixel_rect.h"

namespace tessary {

// A found box as shown: its rectangle of the zoomed canvas, outlined just
// inside its edge, so that the outline marks the very pixels that would be
// hidden. A selected box has a thick red line with a white edge, one left
// out a thin dashed one.
struct BoxOutline {
    PixelRect area;
    bool selected = true;
};

// What the window shows of the canvas buffer: the buffer scaled by the zoom
// (the "zoomed canvas", in device pixels), of which the viewport shows the
// part from (scrollX, scrollY) on. Above 1 each canvas pixel is a square of
// device pixels; below 1 each device pixel is the average of the canvas
// pixels it covers, weighted by how much of each it covers.
struct CanvasView {
    Zoom zoom;
    int contentWidth = 0;  // the zoomed canvas
    int contentHeight = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    int scrollX = 0;
    int scrollY = 0;
    // The brush frame as a rectangle of the zoomed canvas whose one device
    // pixel wide border is shown inverted. At zoom 1 there is none: the
    // frame is then inverted into the buffer itself, where it lands on the
    // very same pixels.
    std::optional<PixelRect> outline;
    // Boxes a search found, drawn over the picture on screen only: never in
    // the buffer, so no picture or saved file can ever hold them.
    std::vector<BoxOutline> boxes;
};

// The smallest rectangle holding both; an empty one adds nothing.
PixelRect united(const PixelRect& a, const PixelRect& b);

// The part of `square` on a width x height canvas; empty when they don't meet.
PixelRect clippedTo(const PixelRect& square, int width, int height);

// The one pixel wide top, bottom, left and right edges of `frame`; fewer
// where it is one pixel wide or tall, none when it is empty.
std::vector<PixelRect> bordersOf(const PixelRect& frame);

// The canvas pixels an event makes the view show anew: where the frame was,
// where it is now, and what the brush painted, as one rectangle.
PixelRect changedByEvent(const std::optional<PixelRect>& oldFrame,
                         const std::optional<PixelRect>& newFrame,
                         const std::optional<PixelRect>& painted);

// The device pixels `area` of the zoomed canvas as opaque 0xAARRGGBB words,
// row after row, `stride` words apart. Pixels past the buffer are white. Any
// part of the view comes out the same whether it is rendered alone or with
// the rest, so the screen can be repainted piece by piece.
void renderView(const CanvasBuffer& canvas, const CanvasView& view, const PixelRect& area,
                std::uint32_t* target, std::ptrdiff_t stride);

}  // namespace tessary

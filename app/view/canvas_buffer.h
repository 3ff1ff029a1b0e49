#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/view/zoom.h"
#include "engine/drawing.h"
#include "engine/image.h"
#include "engine/pixel_buffer.h"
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

    // Draws `picture`, its top-left corner on the buffer's, on the part
    // `area` of the buffer only, as drawImage would.
    void drawPicture(const Image& picture, const PixelRect& area);
    // The same on the whole buffer for an opaque 24-bit picture of the
    // buffer's size, rendering the view at `zoom`, below 1, on the way: each
    // band of rows is averaged while it is still in the processor's cache,
    // instead of being read from memory again to show it. The view is kept
    // (keptView) until the pixels next change. False, with nothing drawn,
    // for any other picture or zoom.
    bool drawPictureKeepingView(const Image& picture, Zoom zoom);
    // The view at `zoom` drawPictureKeepingView made, as renderView would
    // render the whole zoomed buffer without outlines: zoomedLength(width)
    // words a row, row after row. Null when there is none, or when the
    // pixels may have changed since (any output() or resize).
    const std::uint32_t* keptView(Zoom zoom) const;

    // A drawing target on the buffer. What is drawn there reaches the screen
    // only when the caller shows it.
    DrawingTarget output();
    // The same on the part `area` of the buffer, which must lie within it:
    // its (0, 0) is the area's top-left pixel and drawing is clipped to it,
    // so drawing there gives the area's pixels of the same drawing made on
    // the whole buffer.
    DrawingTarget output(const PixelRect& area);

private:
    // output(area) without dropping the kept view.
    DrawingTarget targetOn(const PixelRect& area);

    Image pixels_;
    // Kept between views for its memory, which comes in large pages: on
    // small ones its first use costs some 1,500 page faults.
    std::vector<std::uint32_t, ZeroedAllocator<std::uint32_t>> view_;
    std::optional<Zoom> viewZoom_;
};

}  // namespace tessary

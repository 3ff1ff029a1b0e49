#pragma once

#include <cstdint>
#include <vector>

#include "engine/image.h"
#include "engine/pixel_rect.h"

namespace tessary {

// A picture as the finders read it: one byte of luma per pixel, top row
// first, rows `width` bytes apart, at a whole-number scale of the picture.
// Transparent parts read as white, as on a light page.
struct GrayPlane {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int enlargement = 1;  // plane pixels per picture pixel, along each side
    int reduction = 1;    // picture pixels per plane pixel; one of the two is 1

    std::uint8_t* row(int y) { return pixels.data() + std::size_t(y) * width; }
    const std::uint8_t* row(int y) const { return pixels.data() + std::size_t(y) * width; }
};

// The gray plane of `picture`, enlarged by `enlargement` (bilinear, so that
// small text keeps smooth edges) or reduced by `reduction` (each plane pixel
// the mean of its block; a partial block at the right or bottom edge is the
// mean of what it has). Give one of them as 1. Throws std::bad_alloc when
// memory can't be had.
GrayPlane grayPlaneOf(const Image& picture, int enlargement, int reduction);

// The smallest whole reduction that brings a width x height picture to at
// most `maxPixels` pixels.
int reductionFor(int width, int height, std::int64_t maxPixels);

// A box of the plane (left, top, right, bottom exclusive) in picture pixels,
// grown by `marginX` and `marginY` picture pixels on every side and clipped to
// the picture; the plane's rounding is made up by taking every picture pixel
// the box touches.
PixelRect pictureBoxOf(const GrayPlane& plane, double left, double top, double right,
                       double bottom, double marginX, double marginY, const Image& picture);

}  // namespace tessary

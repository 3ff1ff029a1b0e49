#pragma once

#include <optional>

#include "engine/image.h"
#include "engine/pixel_rect.h"

namespace tessary {

// Fills the part of `rect` inside the picture from the ring of pixels just
// outside it, one pixel thick, and never from a pixel inside it: what was
// there can't be told from the result, yet the background goes on. Every
// channel, alpha included, is worked out alike:
//
//   ring sides present      fill
//   all four                per pixel, the interpolation between left and
//                           right blended with the one between top and
//                           bottom, the nearer pair weighing more
//   two opposite            the interpolation between them
//   two opposite and one    the interpolation between the two opposite: the
//                           lone side can't tell a slope across it
//   one side of each pair   that side's row plus that side's column, less
//                           the ring's pixel where they meet
//   one                     that side, carried straight across
//   none (whole picture)    the cover's opaque black
//
// A ring of one colour thus gives exactly that colour, and a background that
// changes evenly along rows or columns comes back within 1 per value. Sides
// that lie outside the picture drop out. Returns the part it changed: none
// for a draw-only picture or a rectangle off the picture.
std::optional<PixelRect> eraseRect(Image& image, const PixelRect& rect);

}  // namespace tessary

#pragma once

#include <vector>

#include "engine/pixel_rect.h"
#include "tools/detect/gray_plane.h"

namespace tessary {

// A plane of dark text on white made from `plane` place by place: around
// each pixel the lightest and darkest tones nearby are stretched to white
// and black, and turned over where the ground is the darker of the two, so
// that white text on a blue chat bubble or a dark panel reads as any other.
// Flat places turn white. Same size and scale as `plane`; throws
// std::bad_alloc when memory can't be had.
GrayPlane textContrastOf(const GrayPlane& plane);

// The parts of rows [top, bottom) of `contrast` that hold something drawn
// like text (strokes across and down) but lie in none of `read`, the boxes
// of the words already read there: boxes to read again, in plane pixels.
std::vector<PixelRect> unreadParts(const GrayPlane& contrast, int top, int bottom,
                                   const std::vector<PixelRect>& read);

}  // namespace tessary

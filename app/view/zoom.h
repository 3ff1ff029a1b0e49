#pragma once

#include <array>

#include "engine/pixel_rect.h"

namespace tessary {

// Device pixels per picture pixel, as an exact fraction. The view's
// arithmetic stays in integers, so a pointer position maps to the same
// picture pixel however the view got to its zoom.
struct Zoom {
    int numerator = 1;
    int denominator = 1;

    bool operator==(const Zoom&) const = default;
};

// The steps the view moves between. Below 1 they stop at fractions whose
// denominators are small, so that blocks of the picture line up with whole
// device pixels as often as possible.
inline constexpr std::array<Zoom, 13> kZoomSteps{{{1, 16},
                                                  {1, 8},
                                                  {1, 6},
                                                  {1, 4},
                                                  {1, 3},
                                                  {1, 2},
                                                  {2, 3},
                                                  {1, 1},
                                                  {2, 1},
                                                  {3, 1},
                                                  {4, 1},
                                                  {6, 1},
                                                  {8, 1}}};
inline constexpr int kActualSizeStep = 7;
inline constexpr int kZoomStepCount = int(kZoomSteps.size());

// The view's length of `length` picture pixels. Rounded up, so that the last
// picture column or row keeps at least part of a device pixel.
int zoomedLength(int length, Zoom zoom);

// The picture pixel under a device pixel: floor(device / zoom). Positions
// left of or above the picture, as during a drag, give negative pixels.
int pictureCoordinate(int device, Zoom zoom);

// The device pixels whose colour depends on the picture pixels in `picture`:
// from floor(left * zoom) to ceil(right * zoom), and the same for rows. Below 1
// a device pixel averages every picture pixel it covers, so a partly covered
// one counts too.
PixelRect deviceRect(const PixelRect& picture, Zoom zoom);

}  // namespace tessary

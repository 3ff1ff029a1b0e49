#pragma once

#include <array>
#include <cstdint>
#include <optional>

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

// value / divisor rounded toward minus infinity; `divisor` is positive.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor);

// Whether `a` shows the picture smaller than `b`.
bool smallerThan(Zoom a, Zoom b);

// `numerator` / `denominator` in lowest terms; both must be positive.
Zoom reducedZoom(int numerator, int denominator);

// Where the zoom keys go from `zoom`, which may lie between two steps: the
// nearest step above or below it; none past the last or the first.
std::optional<int> stepAbove(Zoom zoom);
std::optional<int> stepBelow(Zoom zoom);

// The step `zoom` is; none for a zoom between the steps.
std::optional<int> stepOf(Zoom zoom);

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

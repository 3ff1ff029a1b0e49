#pragma once

#include "engine/image.h"

namespace tessary {

// Fills `destination` with the area average of `source`, both pictures of the
// same depth: each destination pixel is the mean of the source area that maps
// onto it, a source pixel cut by a destination edge counting by the share of
// its area on each side. For whole ratios that is the plain mean of a block.
// Means are rounded to the nearest byte, halves up. Fails only when memory
// for its row sums can't be had.
bool areaAverage(const Image& source, Image& destination);

}  // namespace tessary

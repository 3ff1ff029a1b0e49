#pragma once

#include "engine/image.h"

namespace tessary {

// Fills `destination` with copies of `source` pixels, both pictures of the
// same depth, never mixing two: destination index d copies source index
// floor(d * src / dst) on each axis, counted from the top-left corner, so a
// whole enlarging factor k repeats every pixel exactly k times. Fails only when
// memory for its column map can't be had.
bool rawStretch(const Image& source, Image& destination);

}  // namespace tessary

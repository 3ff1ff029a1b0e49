#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/image.h"

namespace tessary {

// The picture as PNG bytes in memory for handing to another program, as the
// clipboard does: 8-bit RGB, or RGBA where the rows carry alpha (32-bit and
// draw-only pictures). Made for speed, not size: zlib level 1 run-length
// matching after the Sub filter, which on photographs and screenshots comes
// close to the size of level 9 at a fraction of its time, since each byte is
// then mostly its left neighbour's. None when memory runs out.
std::optional<std::vector<std::uint8_t>> encodePngForTransfer(const Image& picture);

}  // namespace tessary

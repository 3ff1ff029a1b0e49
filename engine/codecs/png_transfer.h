#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/image.h"

namespace tessary {

// The picture as PNG bytes in memory for handing to another program, as the
// clipboard does: 8-bit RGB, or RGBA where the rows carry alpha (32-bit and
// draw-only pictures), compressed for speed rather than size. None when
// memory runs out.
std::optional<std::vector<std::uint8_t>> encodePngForTransfer(const Image& picture);

}  // namespace tessary

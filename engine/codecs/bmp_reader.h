#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/image.h"

namespace tessary {

// Decodes a BMP file (bytes beginning with "BM"). Palette pictures and 16-
// and 24-bit ones give 24-bit pictures, 32-bit ones 32-bit pictures, upright
// whatever the file's row order; fileDepth is the file's bit count. A 32-bit
// file whose fourth bytes are all zero is taken as opaque. Files whose pixel
// data would lie beyond the bytes are refused.
std::optional<Image> readBmp(const std::uint8_t* bytes, std::size_t size);

}  // namespace tessary

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/codecs/file_failure.h"
#include "engine/image.h"

namespace tessary {

// Decodes a BMP file (bytes beginning with "BM"). Palette pictures and 16-
// and 24-bit ones give 24-bit pictures, 32-bit ones and 16-bit ones whose
// masks give alpha 32-bit pictures, upright whatever the file's row order;
// fileDepth is the file's bit count, or 32 where the picture has alpha. A
// file whose alpha is zero in every pixel is taken as opaque. Files whose pixel
// data would lie beyond the bytes are refused; so are pictures larger than
// the engine takes, with their size in `refusal` when given.
std::optional<Image> readBmp(const std::uint8_t* bytes, std::size_t size,
                             FileFailure* refusal = nullptr);

}  // namespace tessary

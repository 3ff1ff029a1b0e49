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

// The most bytes the BMP whose first `available` bytes are `head` can use:
// its pixel data's offset and the largest data its rows may take (run-length
// rows at most two bytes a pixel), or its colour table's end if that is
// later. 0 when the header can't be read from those bytes. Bytes beyond
// need not be read: a file claiming a small picture is not read whole.
std::uint64_t bmpBytesNeeded(const std::uint8_t* head, std::size_t available);

}  // namespace tessary

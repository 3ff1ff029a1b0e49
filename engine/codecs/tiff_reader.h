#pragma once

#include "engine/codecs/format_reader.h"

namespace tessary {

// TIFF through libtiff: the first page only, stood upright by its
// Orientation tag. Gray of 1 to 16 bits, palette, RGB and CMYK (read as the
// JPEG reader reads CMYK), each with or without an alpha sample, in strips
// or tiles, with any compression libtiff decodes; 16-bit samples keep their
// high byte. depth 24, or 32 with alpha; fileDepth the bits of a gray or
// palette pixel, else 24, or 32 for alpha and for CMYK.
const FormatReader& tiffReader();

}  // namespace tessary

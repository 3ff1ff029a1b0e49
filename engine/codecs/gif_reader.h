#pragma once

#include "engine/codecs/format_reader.h"

namespace tessary {

// GIF through giflib: the first frame on the logical screen, transparent
// where the frame leaves it uncovered and where its transparent colour
// stands. depth 24, or 32 with transparency; fileDepth the palette's bits
// (1, 2, 4 or 8), or 32 with transparency, as for a PNG palette with tRNS.
const FormatReader& gifReader();

}  // namespace tessary

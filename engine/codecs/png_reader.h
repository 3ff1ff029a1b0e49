#pragma once

#include "engine/codecs/format_reader.h"

namespace tessary {

// PNG through libpng: 24-bit pictures, or 32-bit ones for files with alpha
// or a tRNS chunk; 16-bit samples keep their high byte; no gamma or colour
// profile is applied. fileDepth follows the colour type, the bit depth and
// the tRNS chunk, so that a saved picture keeps the file's kind.
const FormatReader& pngReader();

}  // namespace tessary

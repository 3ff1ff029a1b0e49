#pragma once

#include "engine/codecs/format_reader.h"

namespace tessary {

// JPEG through libjpeg: 24-bit pictures; fileDepth 24, or 32 for CMYK and
// YCCK files, whose samples are read as inverted CMYK (255: no ink).
const FormatReader& jpegReader();

}  // namespace tessary

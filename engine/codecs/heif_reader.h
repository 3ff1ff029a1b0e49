#pragma once

#include "engine/codecs/format_reader.h"

namespace tessary {

// HEIF (a phone's HEIC) and AVIF through libheif: the primary picture, its
// rotation, mirroring and cropping applied, deeper samples brought to 8
// bits. depth and fileDepth 24, or 32 with an alpha plane.
const FormatReader& heifReader();

}  // namespace tessary

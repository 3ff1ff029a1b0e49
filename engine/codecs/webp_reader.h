#pragma once

#include "engine/codecs/format_reader.h"

namespace tessary {

// WebP through libwebp, lossy or lossless: a still picture, or the first
// frame of an animation on its canvas (transparent where the frame leaves it
// uncovered). depth and fileDepth 24, or 32 where there is transparency.
const FormatReader& webpReader();

}  // namespace tessary

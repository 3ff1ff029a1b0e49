#pragma once

#include <string>

#include "engine/codecs/stored_rows.h"

namespace tessary {

// Writes a WebP with no metadata: lossless, every pixel's colour kept also
// where it is transparent, for 32-bit rows and for rows that came from a
// lossless file; otherwise lossy at quality 10 x qualityLevel (70 by
// default, as for JPEG). outputDepth is ignored.
bool writeWebp(const std::string& path, const StoredRows& rows, int qualityLevel, int outputDepth);

}  // namespace tessary

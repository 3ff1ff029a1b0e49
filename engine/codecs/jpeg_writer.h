#pragma once

#include <string>

#include "engine/codecs/stored_rows.h"

namespace tessary {

// Writes a baseline JFIF file from 24-bit rows with libjpeg's defaults (4:2:0,
// standard tables, accurate integer DCT) at quality 10 x qualityLevel, the
// level clamped to 0..10. outputDepth is ignored.
bool writeJpeg(const std::string& path, const StoredRows& rows, int qualityLevel, int outputDepth);

}  // namespace tessary

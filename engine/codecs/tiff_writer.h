#pragma once

#include <string>

#include "engine/codecs/stored_rows.h"

namespace tessary {

// Writes a deflate-compressed TIFF of one page with no tags beyond those
// that describe the pixels: at outputDepth 1, 2, 4 or 8 from 24-bit rows a
// palette picture from the quantizer; otherwise 8-bit RGB, or RGB with
// unassociated alpha from 32-bit rows.
bool writeTiff(const std::string& path, const StoredRows& rows, int qualityLevel, int outputDepth);

}  // namespace tessary

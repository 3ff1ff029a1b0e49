#pragma once

#include <string>

#include "engine/codecs/stored_rows.h"

namespace tessary {

// Writes an uncompressed BMP with a 40-byte info header at outputDepth 1, 4 or
// 8 (palette from the quantizer), 16 (5-5-5), 24 or 32 bits per pixel, and 2
// as 4 bits, the nearest depth BMP has. Pixels with alpha are laid over white
// below 32 bits; at 32 bits the alpha bytes are written as they are.
bool writeBmp(const std::string& path, const StoredRows& rows, int qualityLevel, int outputDepth);

}  // namespace tessary

#pragma once

#include <string>

#include "engine/codecs/stored_rows.h"

namespace tessary {

// Writes a PNG with the None filter and zlib level 9: at outputDepth 1, 2, 4
// or 8 a palette picture from the quantizer, with a tRNS chunk when the rows
// carry alpha and a palette entry is not opaque; otherwise 8-bit RGB from
// 24-bit rows or RGBA from 32-bit ones. No chunk beyond IHDR, PLTE, tRNS,
// IDAT and IEND.
bool writePng(const std::string& path, const StoredRows& rows, int qualityLevel, int outputDepth);

}  // namespace tessary

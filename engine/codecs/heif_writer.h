#pragma once

#include <string>

#include "engine/codecs/stored_rows.h"

namespace tessary {

// Write one picture through libheif's encoders, at quality 10 x qualityLevel
// (70 by default, as for JPEG), alpha kept from 32-bit rows, with no
// metadata and no thumbnail. HEIC is HEVC with 4:2:0 colour; AVIF is AV1
// with 4:2:2, since Debian 12's libaom aborts the process on AVIF of 4:2:0
// and 4:4:4. outputDepth is ignored.
bool writeHeic(const std::string& path, const StoredRows& rows, int qualityLevel, int outputDepth);
bool writeAvif(const std::string& path, const StoredRows& rows, int qualityLevel, int outputDepth);

}  // namespace tessary

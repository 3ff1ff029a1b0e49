#pragma once

#include <cstdint>
#include <cstdio>
#include <variant>
#include <vector>

#include "engine/codecs/palette_quantizer.h"
#include "engine/codecs/stored_rows.h"

namespace tessary {

// What a PNG is made for. A file is written once and kept, so it gets the
// smallest output: no filter and zlib level 9. A transfer to another program
// is made while someone waits, so it gets speed: zlib level 1 run-length
// matching after the Sub filter, which on photographs and screenshots comes
// close to the size of level 9 at a fraction of its time, since each byte is
// then mostly its left neighbour's.
enum class PngPurpose { File, Transfer };

// Where the encoded bytes go: an open file, or the end of a byte vector.
using PngSink = std::variant<std::FILE*, std::vector<std::uint8_t>*>;

// Encodes the rows as a PNG with no chunk beyond IHDR, PLTE, tRNS, IDAT and
// IEND. With a quantizer, a palette picture of its output depth, with a tRNS
// chunk when the rows carry alpha and a palette entry is not opaque;
// otherwise 8-bit RGB from 24-bit rows or RGBA from 32-bit ones. False when
// libpng fails or the sink runs out of memory; the sink then holds a partial
// stream that the caller throws away.
bool encodePng(PngSink sink, const StoredRows& rows, PaletteQuantizer* quantizer,
               PngPurpose purpose);

}  // namespace tessary

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/codecs/neuquant.h"

namespace tessary {

// A palette for one picture at 1, 2, 4 or 8 bits per pixel, and the packed
// palette indices of each of its rows. Lives for one palette write.
struct PaletteQuantizer {
    const std::uint8_t* pixels = nullptr;  // packed blue, green, red, alpha rows
    std::vector<std::uint8_t> copy;        // owns `pixels` for a 24-bit source
    int width = 0;
    int height = 0;
    int outputDepth = 1;
    std::vector<Bgra> palette;            // 2^outputDepth entries
    std::optional<NearestColour> search;  // absent for 1 bit by luma
    std::vector<std::uint8_t> row;        // width + 8 bytes, reused per row
};

// A picture with no more colours than the palette holds keeps exactly its
// own (a red and blue 1-bit picture stays red and blue); any other gets black
// and white by luma at 1 bit, and a learned palette at more bits.
// `pixels` is stored row 0 of a picture in the layout of engine/image.h at
// `depth` 24 or 32; a 32-bit source is used in place and must outlive the
// quantizer. qualityLevel bit 256 would ask for dithering, which is not
// offered. Returns nullptr when memory can't be had or an argument is out of
// range.
PaletteQuantizer* createQuantizer(const std::uint8_t* pixels, int width, int height, int depth,
                                  int pitch, int outputDepth, int qualityLevel);

// The packed indices of stored row r, first pixel in the most significant
// bits; valid until the next call. Bits past the last pixel are unspecified.
const std::uint8_t* quantizeRow(PaletteQuantizer* quantizer, int r);

void freeQuantizer(PaletteQuantizer* quantizer);

struct QuantizerRelease {
    void operator()(PaletteQuantizer* q) const { freeQuantizer(q); }
};
using QuantizerHandle = std::unique_ptr<PaletteQuantizer, QuantizerRelease>;

}  // namespace tessary

/*
 * Maps each destination column to a byte offset in the source row once, then builds the rows top
 * down from that map, so the division isn't repeated for every pixel.
 */
#include "engine/resample/raw_stretch.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace tessary {

namespace {

// The product is taken in 64 bits, as it may pass the int range. With d below dst the result stays
// below src: 3 pixels stretched to 5 give 0, 0, 1, 1, 2.
int sourceIndex(int d, int src, int dst) { return int(std::int64_t(d) * src / dst); }

}  // namespace

bool rawStretch(const Image& source, Image& destination) {
    const int bpp = source.bytesPerPixel();
    const std::size_t rowBytes = std::size_t(destination.width) * bpp;
    std::vector<int> columnOffset;
    try {
        columnOffset.resize(std::size_t(destination.width));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int x = 0; x < destination.width; ++x)
        columnOffset[std::size_t(x)] = sourceIndex(x, source.width, destination.width) * bpp;

    // Matches no source row, so row 0 is built from the source and never looks for a row above it.
    int previous = -1;
    for (int y = 0; y < destination.height; ++y) {
        const int sy = sourceIndex(y, source.height, destination.height);
        std::uint8_t* out = destination.row(y);
        // Rows that repeat a source row copy the row just built.
        if (sy == previous) {
            std::memcpy(out, destination.row(y - 1), rowBytes);
            continue;
        }
        previous = sy;
        const std::uint8_t* in = source.row(sy);
        for (int x = 0; x < destination.width; ++x)
            std::memcpy(out + std::size_t(x) * bpp, in + columnOffset[std::size_t(x)],
                        std::size_t(bpp));
    }
    return true;
}

}  // namespace tessary

#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/image.h"

namespace tessary {

// Bit of the flags word: stored row 0 is the bottom row of the picture, as in
// every picture of the image store.
constexpr unsigned kRowsBottomUp = 2;
// Bit of the flags word: the picture came from a file whose compression lost
// detail (JPEG, lossy WebP, HEIF), so a lossy WebP of it loses little more.
constexpr unsigned kRowsFromLossyFile = 4;

// Pixel rows handed to a writer, in the layout of engine/image.h.
struct StoredRows {
    const std::uint8_t* pixels = nullptr;  // stored row 0
    int width = 0;
    int height = 0;
    int pitch = 0;
    int depth = 24;  // 24 or 32
    unsigned flags = kRowsBottomUp;

    const std::uint8_t* stored(int r) const { return pixels + std::size_t(r) * std::size_t(pitch); }
    // The stored row of picture row y counted from the top: the order in
    // which files hold rows.
    int topDownIndex(int y) const {
        return flags & kRowsBottomUp ? Image::storedRowOf(y, height) : y;
    }
    // The stored row of picture row y counted from the bottom: the order of BMP files.
    int bottomUpIndex(int y) const {
        return flags & kRowsBottomUp ? y : Image::storedRowOf(y, height);
    }
    const std::uint8_t* topDown(int y) const { return stored(topDownIndex(y)); }
    const std::uint8_t* bottomUp(int y) const { return stored(bottomUpIndex(y)); }
};

}  // namespace tessary

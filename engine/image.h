#pragma once

#include <cstdint>
#include <optional>

#include "engine/pixel_buffer.h"

namespace tessary {

// The one pixel layout shared by every picture and by the canvas buffer:
//
//   coordinates   (0, 0) is the top-left pixel; x grows right, y grows down
//   row order     stored bottom row first: stored row r is picture row height-1-r
//   24 bits       blue, green, red; pitch = width*3 rounded up to a multiple of 4,
//                 and the padding bytes belong to no pixel
//   32 bits       blue, green, red, alpha (255 = opaque, straight, not
//                 premultiplied); pitch = width*4
//   new buffers   zero-filled: black, and alpha 0 at 32 bits
//
// A draw-only picture (read from an icon file) keeps 32-bit rows in the same
// layout whatever its depth says: its colours already merged with its mask
// into alpha. It can be drawn but not edited, resized or saved.

constexpr int kMaxImageSide = 32767;

// The most pixels a picture may have: more than any camera takes, and 1 GiB
// at 32 bits. Readers check it as soon as a header names the size, so that a
// few bytes claiming a vast picture are refused before anything is allocated.
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 28;

// Bytes between two stored rows of a picture `width` pixels wide.
constexpr int pitchFor(int width, int depth) {
    return depth == 32 ? width * 4 : ((width * 3 + 3) / 4) * 4;
}

struct Image {
    PixelBuffer pixels;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint8_t depth = 24;      // bits per pixel of `pixels`: 24 or 32
    std::uint8_t fileDepth = 24;  // bits per pixel of the file it came from
    bool fromLossyFile = false;   // that file's compression lost detail (JPEG, lossy WebP, HEIF)
    bool drawOnly = false;

    int bytesPerPixel() const { return drawOnly || depth == 32 ? 4 : 3; }
    int pitch() const { return drawOnly ? width * 4 : pitchFor(width, depth); }

    // The one place the bottom-up row order is spelled out: picture row y,
    // counted from the top, of a picture `height` rows high lives at stored
    // row height-1-y; the same rule takes a stored row back to its picture row.
    static constexpr int storedRowOf(int y, int height) { return height - 1 - y; }

    // First byte of picture row y (counted from the top).
    std::uint8_t* row(int y) {
        return pixels.data() + std::size_t(storedRowOf(y, height)) * pitch();
    }
    const std::uint8_t* row(int y) const {
        return pixels.data() + std::size_t(storedRowOf(y, height)) * pitch();
    }
};

// A zero-filled picture. Depths below 24 give 24; 24 and 32 are kept; any
// other depth, a side below 1 or above kMaxImageSide, more than
// kMaxImagePixels pixels, or memory that can't be had gives none. fileDepth starts equal to depth.
std::optional<Image> createImage(int width, int height, int depth);

// A zero-filled draw-only picture whose depth and fileDepth are `fileDepth`,
// with 32-bit rows for its colours and mask-derived alpha.
std::optional<Image> createDrawOnlyImage(int width, int height, int fileDepth);

}  // namespace tessary

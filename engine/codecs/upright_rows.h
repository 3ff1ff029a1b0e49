#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/codecs/exif_orientation.h"

namespace tessary {

// Puts a decoder's rows, in the order the file stores them, into a 24- or
// 32-bit picture turned upright, a row or a run of one at a time, so turning
// needs no second copy of the picture. Stored pixel (sx, sy) of a storedWidth x storedHeight
// picture lands at upright (ux, uy):
//
//   1 (sx, sy)                  5 (sy, sx)
//   2 (w-1-sx, sy)              6 (h-1-sy, sx)
//   3 (w-1-sx, h-1-sy)          7 (h-1-sy, w-1-sx)
//   4 (sx, h-1-sy)              8 (sy, w-1-sx)
//
// with w and h the stored sides; 5 to 8 swap the sides of the picture.
class UprightRows {
public:
    // `pixels`, `pitch` and `bottomUp` describe the upright picture's buffer,
    // which must hold the upright sides; bytesPerPixel is 3 or 4.
    UprightRows(Orientation orientation, int storedWidth, int storedHeight, std::uint8_t* pixels,
                int pitch, bool bottomUp, int bytesPerPixel = 3);

    // Stored row `sy`: storedWidth pixels of blue, green, red (and alpha).
    void place(const std::uint8_t* bgr, int sy) const { placeRun(bgr, 0, sy, storedWidth_); }
    // `count` pixels of stored row `sy` from stored column `sx` on: a tile's share of the row.
    void placeRun(const std::uint8_t* pixels, int sx, int sy, int count) const;
    // Where the pixels of stored row `sy` from stored column `sx` on go when
    // they stay one run in their own order, as in a picture stored upright or
    // only upside down: a decoder then writes them there itself, with no
    // copy. Null when the picture is turned otherwise.
    std::uint8_t* straightRun(int sx, int sy) const;

private:
    std::uint8_t* pixelAt(int ux, int uy) const;

    Orientation orientation_;
    int storedWidth_;
    int storedHeight_;
    std::uint8_t* pixels_;
    std::ptrdiff_t pitch_;
    bool bottomUp_;
    int bytesPerPixel_;
    int uprightHeight_;
    std::ptrdiff_t step_;  // bytes between the places of two neighbouring stored pixels
};

}  // namespace tessary

#pragma once

#include "engine/image.h"

namespace tessary {

// A rectangle of picture pixels with its top-left corner at (x, y). It may
// reach past the picture on any side; the operations below work on the part
// of it inside the picture and leave every other pixel alone.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
};

// The part of `rect` inside a width x height picture; empty when they share
// no pixel. Safe for any coordinates: sums are formed in 64 bits.
PixelRect clipToPicture(const PixelRect& rect, int width, int height);

// The block side used when none is asked for: large enough that the shorter
// side of `rect` holds at most 8 blocks, the strength anonymisation tools
// settled on, and never below 2.
int strongBlockSize(const PixelRect& rect);

// Turns the part of `rect` inside the picture into flat blocks, each the
// exact mean of the pixels it covers in every channel, alpha included, so
// nothing of the original survives in any byte. The grid starts at the
// clipped rectangle's top-left corner with blocks of `blockSize` pixels; the
// pixels left over at the end of a row or column are shared out among the
// blocks, the first ones one pixel wider, so no block is narrower than
// `blockSize` and no thin strip at an edge keeps the original almost as it
// was. A side shorter than `blockSize` is one block. False, with the picture
// possibly part done, only when memory can't be had; a draw-only picture
// is left alone.
bool mosaicRect(Image& image, const PixelRect& rect, int blockSize);

// The gray of the same luma over the part of `rect` inside the picture;
// alpha stays, since gray hides colour, not shapes.
void grayRect(Image& image, const PixelRect& rect);

// Opaque black over the part of `rect` inside the picture, alpha 255 on a
// 32-bit picture: nothing under it survives.
void coverRect(Image& image, const PixelRect& rect);

}  // namespace tessary

#pragma once

#include <cstdint>
#include <optional>

#include "engine/image.h"
#include "engine/pixel_rect.h"

namespace tessary {

// The part of the width x height rectangle at (x, y) that lies on a picture
// of pictureWidth x pictureHeight pixels; empty when they share no pixel.
// Safe for any coordinates a script may give: the sums are formed in 64 bits.
PixelRect clipToPicture(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                        int pictureWidth, int pictureHeight);

// The block side used when none is asked for: large enough that the shorter
// side of `rect` holds at most 8 blocks, the strength anonymisation tools
// settled on, and never below 2.
int strongBlockSize(const PixelRect& rect);

// The operations below work on the part of `rect` inside the picture, leave
// every other pixel alone, and return the part they changed: none for a
// draw-only picture or a rectangle off the picture.

// Flat blocks, each the exact mean of the pixels it covers in every channel,
// alpha included, so nothing of the original survives in any byte. The grid
// starts at the clipped rectangle's top-left corner with blocks of
// `blockSize` pixels; the pixels left over at the end of a row or column are
// shared out among the blocks, the first ones one pixel wider, so that no
// thin strip at an edge keeps the original almost as it was. A side shorter
// than `blockSize` is one block. Also none when memory can't be had, with the
// rectangle possibly part done.
std::optional<PixelRect> mosaicRect(Image& image, const PixelRect& rect, int blockSize);

// The gray of the same luma; alpha stays, as gray hides colour, not shapes.
std::optional<PixelRect> grayRect(Image& image, const PixelRect& rect);

// Opaque black, alpha 255 on a 32-bit picture: nothing under it survives.
std::optional<PixelRect> coverRect(Image& image, const PixelRect& rect);

}  // namespace tessary

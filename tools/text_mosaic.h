#pragma once

#include <optional>

#include "engine/image.h"
#include "engine/pixel_rect.h"

namespace tessary {

// A mosaic over a box around one line of text that carries nothing of the
// text: a mean-colour mosaic of text can be read back by trying candidate
// texts until one mosaics alike, so here the colours come from the ring
// around the box alone. The part of `rect` inside the picture is filled as
// eraseRect fills it, then cut into one row of blocks as tall as the box and
// about as wide, each flat in the mean of its part of that fill; every other
// block is shaded an eighth of the way towards black on light colours and
// towards white on dark ones, so that the box shows as hidden even on a flat
// background. Alpha is the fill's mean, unshaded. Returns the part it
// changed: none for a draw-only picture or a rectangle off the picture.
std::optional<PixelRect> textMosaicRect(Image& image, const PixelRect& rect);

}  // namespace tessary

#pragma once

#include <optional>

#include "engine/image.h"
#include "engine/pixel_rect.h"
#include "tools/tool_state.h"

namespace tessary {

// blockSize * (v / blockSize), the quotient truncated toward zero.
int snapToBlock(int v, int blockSize);

// The part of `picture` a left-button press at canvas point (x, y) would
// paint: the snapped brush square, clipped to the picture; empty when the
// square's corner lies left of or above the canvas or it misses the picture.
PixelRect squareAt(const ToolState& state, int x, int y, const Image& picture);

// The pointer at canvas point (x, y): snaps the brush to it and, while the
// left button is held, applies areaTool to the square there. Returns the part
// of workImage that changed; none when nothing was painted.
std::optional<PixelRect> moveBrush(ToolState& state, int x, int y, bool leftHeld);

// The four tools on the brushSpan square at (brushX, brushY) of `picture`,
// an editable picture (workImage), each returning the part of it that
// changed. On a 32-bit picture the mosaic blocks its alpha too, the cover
// makes it opaque and the erase fills it from the ring around the square;
// gray keeps alpha. The mosaic leaves its last patch in patchImage.
std::optional<PixelRect> mosaicSquare(ToolState& state, Image& picture);
std::optional<PixelRect> graySquare(const ToolState& state, Image& picture);
std::optional<PixelRect> coverSquare(const ToolState& state, Image& picture);
std::optional<PixelRect> eraseSquare(const ToolState& state, Image& picture);

}  // namespace tessary

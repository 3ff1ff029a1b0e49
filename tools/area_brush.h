#pragma once

#include <optional>

#include "engine/pixel_rect.h"
#include "tools/tool_state.h"

namespace tessary {

// blockSize * (v / blockSize), the quotient truncated toward zero.
int snapToBlock(int v, int blockSize);

// The pointer at canvas point (x, y): snaps the brush to it and, while the
// left button is held, applies areaTool to the square there. Returns the part
// of workImage that changed; none when nothing was painted.
std::optional<PixelRect> moveBrush(ToolState& state, int x, int y, bool leftHeld);

// The two tools on the brushSpan square at (brushX, brushY), each returning
// the part of workImage it changed.
std::optional<PixelRect> mosaicSquare(ToolState& state);
std::optional<PixelRect> graySquare(ToolState& state);

}  // namespace tessary

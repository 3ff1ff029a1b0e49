#pragma once

#include <optional>

#include "engine/image.h"
#include "engine/pixel_rect.h"
#include "tools/tool_state.h"

namespace tessary {

// `tool` on the part of `rect` inside the picture, as a dragged rectangle or
// a --*-rect option applies it: the mosaic in blocks of `blockSize` pixels,
// or of strongBlockSize where that is 0. Returns the part that changed: none
// for a draw-only picture or a rectangle off the picture, and none from a
// mosaic that couldn't get its memory.
std::optional<PixelRect> applyToRect(Image& picture, const PixelRect& rect, AreaTool tool,
                                     int blockSize = 0);

}  // namespace tessary

#pragma once

#include <cstdint>

#include "engine/color.h"
#include "tools/tool_state.h"

namespace tessary {

// The gray of the same BT.709 luma, computed exactly in IEEE doubles.
Color grayOf(Color color);

// grayOf over `count` adjacent pixels of one row, `bytesPerPixel` apart
// (3 or 4); the colour bytes only, so alpha stays.
void grayPixels(std::uint8_t* first, int count, int bytesPerPixel);

// Image > Gray > All: every pixel of workImage. False when there is no
// picture it could change.
bool grayAll(ToolState& state);

}  // namespace tessary

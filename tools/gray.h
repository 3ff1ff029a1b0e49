#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "engine/color.h"
#include "tools/tool_screen.h"

namespace tessary {

// The gray of the same BT.709 luma, computed exactly in IEEE doubles.
Color grayOf(Color color);

// grayOf over `count` adjacent pixels of one row, `bytesPerPixel` apart
// (3 or 4); the colour bytes only, so alpha stays.
void grayPixels(std::uint8_t* first, int count, int bytesPerPixel);

// Image > Gray > All: every pixel of workImage, then a repaint.
void grayAll(AppState& state, ToolScreen& screen);

}  // namespace tessary

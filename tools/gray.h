#pragma once

#include "app/app_state.h"
#include "engine/color.h"
#include "tools/tool_screen.h"

namespace tessary {

// The gray of the same BT.709 luma, computed exactly in IEEE doubles.
Color grayOf(Color color);

// Image > Gray > All: every pixel of workImage, then a repaint.
void grayAll(AppState& state, ToolScreen& screen);

}  // namespace tessary

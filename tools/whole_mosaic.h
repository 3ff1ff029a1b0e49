#pragma once

#include "app/app_state.h"
#include "tools/tool_screen.h"

namespace tessary {

// Image > Tessary > All: blocks of blockSize pixels over the whole workImage,
// then a repaint.
void mosaicAll(AppState& state, ToolScreen& screen);

}  // namespace tessary

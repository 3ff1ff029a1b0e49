#pragma once

#include "tools/tool_state.h"

namespace tessary {

// Image > Tessary > All: blocks of blockSize pixels over the whole workImage.
// False when the picture was left as it was.
bool mosaicAll(ToolState& state);

}  // namespace tessary

#pragma once

#include <cstdint>
#include <string>

#include "tools/tool_state.h"

namespace tessary {

// What a left-button drag paints with the area tool: the brush's squares
// along the way, or the one rectangle from the press to the release.
enum class AreaShape : int { Brush, Rectangle };

// A rectangle being dragged: from the press until the release or Escape.
struct RectangleDrag {
    bool underway = false;
    int fromX = 0;  // the picture pixel pressed
    int fromY = 0;
    // The picture pressed on: a release over another one, opened or pasted
    // meanwhile, changes nothing.
    const std::uint8_t* picture = nullptr;
};

// Everything the handlers share: the tools' state and what only the window
// knows of. It lives for the whole run and is touched only on the thread that
// handles events.
struct AppState : ToolState {
    std::string currentPath;  // last picture opened successfully; Save writes there
    std::string baseTitle = "Tessary 0.9a";
    AreaShape shape = AreaShape::Brush;
    RectangleDrag drag;
};

}  // namespace tessary

#pragma once

#include "app/shell/canvas_event.h"
#include "app/shell/shell.h"

namespace tessary {

// Input on the canvas, in device pixels of the viewport: the middle button
// drags the view, leaving takes the brush frame off, and the rest goes to the
// brush or the rectangle, whichever shape is chosen, or in the find mode to
// the found boxes, with the pointer turned into canvas pixels.
void onViewInput(Shell& shell, const CanvasEvent& event);

}  // namespace tessary

#pragma once

#include "app/canvas_event.h"
#include "app/shell.h"

namespace tessary {

// Ctrl+Plus, Ctrl+Minus: the next zoom step up or down; past the last step
// nothing happens. Ctrl+0: zoom 1. Ctrl+9: the largest step at which the
// whole window fits the screen's available area. Each fits the window to the
// zoomed picture, or to the available area with scroll bars where the
// zoomed picture is larger, centres it there and shows the view once.
// Without a picture they do nothing.
void zoomIn(Shell& shell);
void zoomOut(Shell& shell);
void zoomToActualSize(Shell& shell);
void zoomToFitScreen(Shell& shell);

// Shows the picture at `step`, laid out as the commands above do; a step
// past the last does nothing.
void showAtZoomStep(Shell& shell, int step);
// The same without showing anything yet.
void layOutAtZoomStep(Shell& shell, int step);

// Input on the canvas: the middle button drags the view, leaving takes the
// brush frame off, and the rest goes to the brush, or in the find mode to
// the found boxes, with the pointer turned into canvas pixels.
void onViewInput(Shell& shell, const CanvasEvent& event);

// A scroll bar moved by the user: the view follows, within the picture.
void scrollView(Shell& shell, int x, int y);

}  // namespace tessary

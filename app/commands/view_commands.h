#pragma once

#include "app/shell/canvas_event.h"
#include "app/shell/shell.h"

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

// A scroll bar moved by the user: the view follows, within the picture.
void scrollView(Shell& shell, int x, int y);

// The middle button drags the view: its press, in device pixels of the
// viewport, starts a drag, and moves while it is held scroll the view.
// Other input only ends a drag whose release was never reported.
void panView(Shell& shell, const CanvasEvent& event);

}  // namespace tessary

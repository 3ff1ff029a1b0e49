#pragma once

#include <optional>

#include "app/shell/canvas_event.h"
#include "app/shell/shell.h"

namespace tessary {

// Ctrl+Plus, Ctrl+Minus: the nearest zoom step above or below the view's
// zoom, which may lie between two after a fit; past the last step nothing
// happens. The picture point under the pointer stays under it where the
// pointer is over the picture, else the one at the view's centre stays
// there. Ctrl+0: zoom 1. Ctrl+9: the zoom at which the picture fills the
// whole window's room on the screen's available area (fillingZoom). Each
// fits the window to the zoomed picture, or to the available area with
// scroll bars where the zoomed picture is larger, centres it there and
// shows the view once. Without a picture they do nothing.
void zoomIn(Shell& shell);
void zoomOut(Shell& shell);
void zoomToActualSize(Shell& shell);
void zoomToFitScreen(Shell& shell);

// The wheel turned with Ctrl held, `notches` whole notches away from the
// user (negative: toward), with the pointer at `pointer` of the viewport:
// as many zoom steps in (out), each keeping the picture point under the
// pointer where it is. None: the pointer is not over the canvas.
void zoomByWheel(Shell& shell, int notches, std::optional<ViewPoint> pointer);

// The window is drawn at another scale than it was laid out for, and the
// screen has another number of device pixels: as a Wayland window learns
// the compositor's fractional scale only once it is shown, or on another
// output. A view shown whole that no longer fits the available area is
// fitted to it as Ctrl+9 does; any other keeps its zoom, laid out again.
void followScreenScale(Shell& shell);

// The keys that scroll a view larger than the window: the arrows by a line
// (lineStep), Page Up and Page Down by a viewport's height less a line,
// Home to the top-left corner and End to the bottom-right one.
enum class ScrollKey { Left, Right, Up, Down, PageUp, PageDown, Home, End };
void scrollByKey(Shell& shell, ScrollKey key);

// A scroll bar moved by the user: the view follows, within the picture.
void scrollView(Shell& shell, int x, int y);

// The middle button drags the view: its press, in device pixels of the
// viewport, starts a drag, and moves while it is held scroll the view.
// Other input only ends a drag whose release was never reported.
void panView(Shell& shell, const CanvasEvent& event);

}  // namespace tessary

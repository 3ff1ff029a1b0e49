#pragma once

#include "app/shell/canvas_event.h"
#include "app/shell/shell.h"

namespace tessary {

// The rectangle shape: a left-button drag shows the rectangle from the
// pressed picture pixel to the one under the pointer as an inverted outline,
// cut to the picture, and its release applies the area tool to it as one
// step of the history, as tessary-cli's --mosaic-rect, --gray-rect,
// --cover-rect and --erase-rect would. A release on the pressed pixel
// changes nothing.

// B or the Brush entry, R or the Rectangle entry: the shape the next drag
// paints. Kept without a picture too, for the next one.
void selectBrushShape(Shell& shell);
void selectRectangleShape(Shell& shell);

// Canvas input in canvas pixels while the shape is Rectangle.
void onRectangleInput(Shell& shell, const CanvasEvent& event);

// Whether a drag of the rectangle shape is under way, from its press to its
// release: Escape then cancels it instead of ending the program.
bool draggingRectangle(const Shell& shell);
// Escape during the drag: the outline goes and nothing changes; the drag's
// release does nothing either.
void cancelRectangleCommand(Shell& shell);

}  // namespace tessary

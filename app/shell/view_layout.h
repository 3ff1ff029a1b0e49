#pragma once

#include "app/shell/shell.h"

namespace tessary {

// Shows the picture at `step`: the window fitted to the zoomed picture, or
// to the screen's available area with scroll bars where the zoomed picture
// is larger, centred there, the point at the viewport's centre kept, and the
// view shown once. A step past the last does nothing.
void showAtZoomStep(Shell& shell, int step);
// The same without showing anything yet.
void layOutAtZoomStep(Shell& shell, int step);

}  // namespace tessary

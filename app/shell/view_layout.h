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

// What follows a picture newly put into workImage, from a file, the
// clipboard or the history: the window and the canvas fitted to it, and no
// boxes found in the one before. The caller sets the path and repaints.
void fitToOpenedPicture(Shell& shell);

}  // namespace tessary

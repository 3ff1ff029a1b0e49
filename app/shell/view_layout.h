#pragma once

#include <optional>

#include "app/shell/shell.h"

namespace tessary {

// Shows the picture at `zoom`: the window fitted to the zoomed picture, or
// to the screen's available area with scroll bars where the zoomed picture
// is larger, centred there, and the view shown once. The picture point that
// stays put is the one under the pointer where the pointer is over the
// picture and `atPointer` asks for it, else the one at the viewport's
// centre; where the window moves, the point under the pointer keeps its
// place on the screen, as far as the platform tells where the window was.
void showAtZoom(Shell& shell, Zoom zoom, bool atPointer = false);
// The same at a zoom step; a step past the last or the first does nothing.
void showAtZoomStep(Shell& shell, int step, bool atPointer = false);
// showAtZoom without showing anything yet.
void layOutAtZoom(Shell& shell, Zoom zoom, bool atPointer = false);

// What follows a picture newly put into workImage, from a file, the
// clipboard or the history: the window and the canvas fitted to it, and no
// boxes found in the one before. The caller sets the path and repaints.
void fitToOpenedPicture(Shell& shell);

}  // namespace tessary

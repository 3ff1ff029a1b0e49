#pragma once

#include <string>

#include "app/shell.h"

namespace tessary {

// Reads the picture at `path` into workImage and fits the window and the
// canvas to it; the caller repaints. A file that can't be read or decoded
// changes nothing but showing "can't read " and the path: the picture on
// screen, the path Save writes to and the window all stay as they were.
void openImageFile(Shell& shell, const std::string& path);

// What follows a picture newly put into workImage, from a file or from the
// clipboard: the window and the canvas fitted to it, a history of its own,
// and no boxes found in the one before. The caller sets the path and repaints.
void fitToOpenedPicture(Shell& shell);

// File > Open: the open dialog, then openImageFile and a repaint; nothing when
// the dialog is cancelled.
void openCommand(Shell& shell);

// Where a window `size` long goes on a screen `screen` long so that it is
// centred; a window larger than the screen starts at 0.
int centredOrigin(int screen, int size);

// Where the outer frame of a window fitted to a picture `size` long starts:
// centred by the picture's size, not the frame's, so the frame sits slightly
// right of and below the exact centre. The quotient truncates toward zero, so
// a picture one pixel wider than the screen still starts at 0.
int fittedOrigin(int screen, int size);

}  // namespace tessary

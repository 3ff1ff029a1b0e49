#pragma once

#include "app/shell/canvas_event.h"
#include "app/shell/find_mode.h"
#include "app/shell/shell.h"

namespace tessary {

// Finding what to hide: a search proposes boxes, the user confirms them.
// From the command until Enter or Escape the window is in the find mode,
// where left clicks toggle boxes and never paint.

// Context menu, "Find faces": searches the picture for faces, to be hidden
// by a mosaic.
void findFacesCommand(Shell& shell);
// Context menu, "Find text...": asks which text to look for and how to hide
// it, then searches. A pattern that can't be used is reported and nothing
// changes.
void findTextCommand(Shell& shell);

// Enter: hides the selected boxes as one step of the history and leaves the
// mode.
void hideFoundCommand(Shell& shell);
// Escape: leaves the mode with the picture as it is; a search still running
// is let go.
void leaveFindCommand(Shell& shell);

// Canvas input in canvas pixels while the mode is on: a left-button press
// toggles the box under it.
void onFindInput(Shell& shell, const CanvasEvent& event);

}  // namespace tessary

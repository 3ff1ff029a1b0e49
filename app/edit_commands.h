#pragma once

#include <optional>

#include "app/canvas_event.h"
#include "app/shell.h"
#include "engine/pixel_rect.h"

namespace tessary {

// The picture's edits as steps of the shell's history, and the commands that
// take them back and do them again.

// The square the brush would paint for a pointer at (x, y) with the left
// button held, before it is cut to the picture; none where the brush
// wouldn't paint at all.
std::optional<PixelRect> brushSquareAt(int x, int y, int blockSize);

// Canvas input in canvas pixels, before the brush sees it: a left-button
// press starts a stroke and its release ends it, and the square the brush is
// about to paint is kept before it changes.
void recordStroke(Shell& shell, const CanvasEvent& event);

// Image > Gray > All and Image > Tessary > All, each one step.
void grayAllCommand(Shell& shell);
void mosaicAllCommand(Shell& shell);

// Take back the last step, or do again the last one taken back, and repaint
// what changed; nothing when there is no such step.
void undoCommand(Shell& shell);
void redoCommand(Shell& shell);

}  // namespace tessary

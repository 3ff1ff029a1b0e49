#pragma once

#include "app/shell/shell.h"

namespace tessary {

// The whole-picture edits, each one step of the shell's history, and the
// commands that take steps back and do them again.

// Image > Gray > All and Image > Tessary > All.
void grayAllCommand(Shell& shell);
void mosaicAllCommand(Shell& shell);

// Take back the last step, or do again the last one taken back, and repaint
// what changed; nothing when there is no such step.
void undoCommand(Shell& shell);
void redoCommand(Shell& shell);

}  // namespace tessary

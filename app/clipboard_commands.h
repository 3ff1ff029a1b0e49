#pragma once

#include "app/shell.h"

namespace tessary {

// Ctrl+C: the picture onto the clipboard; nothing without a picture.
void copyCommand(Shell& shell);

// Ctrl+V: the clipboard's picture becomes the picture being edited, as if
// opened from a file that doesn't exist yet: the window fits it, its history
// starts anew and Save does nothing until Save As names a file. A clipboard
// without a picture changes nothing; one whose picture can't be decoded, or
// is larger than the engine takes, says "can't read clipboard" and changes
// nothing either.
void pasteCommand(Shell& shell);

}  // namespace tessary

#pragma once

#include "app/shell.h"

namespace tessary {

// File > Save: writes workImage over the file it was opened from, in the
// format that file's extension names. Nothing happens before a picture has
// been opened. Escape and Quit end the program without asking, so a save that
// fails says so ("can't write " and the path) rather than losing the work
// silently.
void saveCommand(Shell& shell);

}  // namespace tessary

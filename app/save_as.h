#pragma once

#include <string>

#include "app/shell.h"
#include "engine/codecs/folder_of.h"

namespace tessary {

// The name a picture chosen in the save dialog is written under: a name
// without an extension gets ".png", so the picture is saved losslessly and
// Save goes on writing the same format to it.
std::string savePathFor(const std::string& chosen);

// File > Save As: the save dialog, then a save by the same rules as Save to
// the chosen name, which becomes the file Save writes to. A save that fails
// says so ("can't write " and the name) and changes nothing. Nothing happens
// when the dialog is cancelled or there is no picture that could be saved.
void saveAsCommand(Shell& shell);

}  // namespace tessary

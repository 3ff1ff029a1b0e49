#pragma once

#include <string>

#include "app/shell.h"
#include "engine/codecs/image_writer.h"

namespace tessary {

// The text after the last full stop of the path's last component, up to a
// double quote if one follows; empty when a space follows that full stop,
// when the component begins with it, or when there is none.
std::string extensionOf(const std::string& path);

// jpg is JPEG and png is PNG, in any case; every other extension, jpeg and
// an empty one included, is BMP.
ImageFormat saveFormatFor(const std::string& path);

// File > Save: writes workImage over the file it was opened from, in the
// format that file's extension names. Nothing happens before a picture has
// been opened. Escape and Quit end the program without asking, so a save that
// fails says so ("can't write " and the path) rather than losing the work
// silently.
void saveCommand(Shell& shell);

}  // namespace tessary

#pragma once

#include "engine/image.h"
#include "tools/detect/findings.h"
#include "tools/detect/text_pattern.h"

namespace tessary {

// Reads the text of `picture` with Tesseract (English) and returns a box for
// each match of `pattern`: the union of the boxes of the words a match
// touches, grown by a quarter of its height on every side and clipped to the
// picture, roughly top to bottom and left to right in each line. Pictures larger than a screen or two are read at a reduced size
// and the boxes mapped back. Finding nothing is no error.
//
// Thread-safe: each call makes and ends its own recogniser, so calls may run
// at once on different threads, off the window's event thread. The picture
// must not change while a call reads it.
Findings findText(const Image& picture, const TextPattern& pattern);

}  // namespace tessary

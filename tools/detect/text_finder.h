#pragma once

#include <string>
#include <vector>

#include "engine/image.h"
#include "tools/detect/found_box.h"
#include "tools/detect/text_pattern.h"

namespace tessary {

struct TextSearch {
    std::vector<FoundBox> boxes;  // roughly top to bottom, left to right in each line
    std::string error;            // one line when the search could not run
                                  // (no language data, not built in); boxes are empty then
};

// Reads the text of `picture` with Tesseract (English) and returns a box for
// each match of `pattern`: the union of the boxes of the words a match
// touches, grown by a quarter of its height on every side and clipped to the
// picture. Pictures larger than a screen or two are read at a reduced size
// and the boxes mapped back. Finding nothing is no error.
//
// Thread-safe: each call makes and ends its own recogniser, so calls may run
// at once on different threads, off the window's event thread. The picture
// must not change while a call reads it.
TextSearch findText(const Image& picture, const TextPattern& pattern);

}  // namespace tessary

#pragma once

#include <string>

#include "engine/pixel_rect.h"

namespace tessary {

// Something a finder proposes to hide: its box in picture pixels, already
// grown by the finder's margin and clipped to the picture, so that hiding
// exactly the box leaves no edge of a letter or an ear.
struct FoundBox {
    PixelRect box;
    std::string text;    // the recognised text it holds; empty for a face
    double score = 0.0;  // a face's detector score (higher: surer); 0 for text
};

}  // namespace tessary

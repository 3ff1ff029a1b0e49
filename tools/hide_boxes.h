#pragma once

#include <span>
#include <vector>

#include "engine/image.h"
#include "engine/pixel_rect.h"

namespace tessary {

// How found boxes are hidden. Faces get the exact-mean mosaic, at most 8
// blocks across, which hides a face yet keeps the picture's look; text gets a
// mosaic coloured from around its box, as the mean colours of a mosaic over
// text can be matched back to the text.
enum class BoxHiding : int { Cover, Erase, FaceMosaic, TextMosaic };

struct HiddenBoxes {
    std::vector<PixelRect> hidden;    // the boxes changed, in the order given
    std::vector<PixelRect> unhidden;  // boxes of an editable picture left as they were,
                                      // for lack of memory
};

// Hides every non-empty box of `boxes`, one after the other, each from the
// picture as the boxes before it left it. A draw-only picture (an icon) is
// left alone and none of its boxes counts as unhidden: it can't be changed.
HiddenBoxes hideBoxes(Image& picture, std::span<const PixelRect> boxes, BoxHiding how);

}  // namespace tessary

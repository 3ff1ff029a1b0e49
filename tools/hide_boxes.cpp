/*
 * Dispatches each box to one of the fill, mosaic or cover operations and sorts the boxes by
 * whether that operation returned a changed area.
 */
#include "tools/hide_boxes.h"

#include <optional>

#include "tools/erase_fill.h"
#include "tools/rect_operations.h"
#include "tools/text_mosaic.h"

namespace tessary {

namespace {

std::optional<PixelRect> hideBox(Image& picture, const PixelRect& box, BoxHiding how) {
    switch (how) {
        case BoxHiding::Erase: return eraseRect(picture, box);
        // The block size comes from the whole box, before clipping: 80 x 80 gives (80 + 7) / 8 =
        // 10, even if only 20 columns lie on the picture.
        case BoxHiding::FaceMosaic: return mosaicRect(picture, box, strongBlockSize(box));
        case BoxHiding::TextMosaic: return textMosaicRect(picture, box);
        case BoxHiding::Cover: break;
    }
    // Values outside the enum land here too, so they end in opaque black.
    return coverRect(picture, box);
}

}  // namespace

HiddenBoxes hideBoxes(Image& picture, std::span<const PixelRect> boxes, BoxHiding how) {
    HiddenBoxes result;
    if (picture.drawOnly) return result;
    for (const PixelRect& box : boxes) {
        if (box.empty()) continue;
        // An empty result can also mean the box lies off the picture; the intersection test keeps
        // such boxes out of both lists. Boxes are stored as given, unclipped.
        if (hideBox(picture, box, how))
            result.hidden.push_back(box);
        else if (!intersected(box, {0, 0, picture.width, picture.height}).empty())
            result.unhidden.push_back(box);
    }
    return result;
}

}  // namespace tessary

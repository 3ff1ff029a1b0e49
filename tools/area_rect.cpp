/*
 * Applies one area tool to a rectangle of a picture, passing on the result of the rectangle
 * operation it picks.
 */
#include "tools/area_rect.h"

#include "tools/erase_fill.h"
#include "tools/rect_operations.h"

namespace tessary {

std::optional<PixelRect> applyToRect(Image& picture, const PixelRect& rect, AreaTool tool,
                                     int blockSize) {
    switch (tool) {
        case AreaTool::Gray: return grayRect(picture, rect);
        case AreaTool::Cover: return coverRect(picture, rect);
        case AreaTool::Erase: return eraseRect(picture, rect);
        case AreaTool::Mosaic: break;
    }
    // Clipped first so that an automatic block size, chosen when blockSize is 0, depends only on
    // the part on the picture.
    const PixelRect inside = intersected(rect, {0, 0, picture.width, picture.height});
    return mosaicRect(picture, inside, blockSize ? blockSize : strongBlockSize(inside));
}

}  // namespace tessary

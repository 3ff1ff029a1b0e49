#include "tools/whole_mosaic.h"

#include "engine/resample/resize.h"

namespace tessary {

bool mosaicAll(ToolState& state) {
    const int s = state.blockSize;
    const int width = imageWidth(state.images, workImage);
    const int height = imageHeight(state.images, workImage);
    const int blocksAcross = width / s;
    const int blocksDown = height / s;
    // A picture narrower or lower than one block has no whole block to show.
    // Shrinking it to nothing would throw the picture away while the canvas
    // still shows it, and the next Save would then quietly write nothing, so
    // it stays as it is.
    if (blocksAcross <= 0 || blocksDown <= 0 ||
        !resizeImage(state.images, workImage, blocksAcross, blocksDown, ResizeMode::Smooth))
        return false;
    resizeImage(state.images, workImage, width, height, ResizeMode::Raw);
    return true;
}

}  // namespace tessary

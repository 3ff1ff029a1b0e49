#include "tools/area_brush.h"

#include "engine/drawing.h"
#include "engine/resample/resize.h"
#include "tools/rect_operations.h"

namespace tessary {

namespace {

// The part of the brushSpan square at (brushX, brushY) that lies on the
// picture; empty when they share no pixel. The batch command takes any
// coordinates, so the clipping is safe for all of them.
PixelRect squareOnPicture(const ToolState& state, const Image& picture) {
    const int n = state.brushSpan();
    return clipToPicture(state.brushX, state.brushY, n, n, picture.width, picture.height);
}

}  // namespace

int snapToBlock(int v, int blockSize) {
    // Truncation, not floor: a pointer up to blockSize - 1 pixels past the
    // left or top edge still paints at the edge during a drag.
    return blockSize * (v / blockSize);
}

PixelRect squareAt(const ToolState& state, int x, int y, const Image& picture) {
    const int left = snapToBlock(x, state.blockSize);
    const int top = snapToBlock(y, state.blockSize);
    if (left < 0 || top < 0) return {};
    const int n = state.brushSpan();
    return clipToPicture(left, top, n, n, picture.width, picture.height);
}

std::optional<PixelRect> moveBrush(ToolState& state, int x, int y, bool leftHeld) {
    state.brushX = snapToBlock(x, state.blockSize);
    state.brushY = snapToBlock(y, state.blockSize);
    if (!leftHeld || state.brushX < 0 || state.brushY < 0 ||
        !imageOutput(state.images, workImage))
        return std::nullopt;
    switch (state.areaTool) {
        case AreaTool::Gray: return graySquare(state);
        case AreaTool::Cover: return coverSquare(state);
        case AreaTool::Mosaic: break;
    }
    return mosaicSquare(state);
}

std::optional<PixelRect> mosaicSquare(ToolState& state) {
    ImageStore& store = state.images;
    const int s = state.blockSize;
    const int n = state.brushSpan();
    const Image* picture = store.image(workImage);
    if (!picture) return std::nullopt;
    const PixelRect square = squareOnPicture(state, *picture);
    if (square.empty()) return std::nullopt;
    // The part of the square past the picture's edge comes out of the grab as
    // zero bytes and is mixed into the edge blocks like any other pixel.
    if (!grabImage(store, workImage, patchImage, state.brushX, state.brushY, n, n))
        return std::nullopt;
    // Drawing a patch left at the wrong size would paint a stray picture into
    // the corner of the square, so a failed step leaves workImage alone.
    if (!resizeImage(store, patchImage, s, s, ResizeMode::Smooth)) return std::nullopt;
    if (!resizeImage(store, patchImage, n, n, ResizeMode::Raw)) return std::nullopt;
    // Alpha too: on a transparent picture, text kept sharp in the alpha bytes
    // would stay readable on any background.
    pasteImage(*store.image(patchImage), *store.image(workImage), state.brushX, state.brushY);
    return square;
}

std::optional<PixelRect> graySquare(ToolState& state) {
    Image* picture = state.images.image(workImage);
    if (!picture) return std::nullopt;
    return grayRect(*picture, squareOnPicture(state, *picture));
}

std::optional<PixelRect> coverSquare(ToolState& state) {
    Image* picture = state.images.image(workImage);
    if (!picture) return std::nullopt;
    return coverRect(*picture, squareOnPicture(state, *picture));
}

}  // namespace tessary

#include "tools/area_brush.h"

#include <utility>

#include "engine/drawing.h"
#include "engine/resample/resize.h"
#include "tools/erase_fill.h"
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
    if (!leftHeld || state.brushX < 0 || state.brushY < 0) return std::nullopt;
    // The one look into the slots for this event: the tools work on the picture.
    Image* picture = state.images.image(workImage);
    if (!picture || picture->drawOnly) return std::nullopt;
    switch (state.areaTool) {
        case AreaTool::Gray: return graySquare(state, *picture);
        case AreaTool::Cover: return coverSquare(state, *picture);
        case AreaTool::Erase: return eraseSquare(state, *picture);
        case AreaTool::Mosaic: break;
    }
    return mosaicSquare(state, *picture);
}

std::optional<PixelRect> mosaicSquare(ToolState& state, Image& picture) {
    const int s = state.blockSize;
    const int n = state.brushSpan();
    const PixelRect square = squareOnPicture(state, picture);
    if (square.empty()) return std::nullopt;
    // The part of the square past the picture's edge comes out of the grab as
    // zero bytes and is mixed into the edge blocks like any other pixel.
    std::optional<Image> patch = grabbed(picture, state.brushX, state.brushY, n, n);
    if (!patch) return std::nullopt;
    // Drawing a patch left at the wrong size would paint a stray picture into
    // the corner of the square, so a failed step leaves the picture alone.
    bool blocksMade = false;
    if (std::optional<Image> shrunk = resized(*patch, s, s, ResizeMode::Smooth)) {
        patch = std::move(shrunk);
        if (std::optional<Image> blocks = resized(*patch, n, n, ResizeMode::Raw)) {
            patch = std::move(blocks);
            blocksMade = true;
        }
    }
    // Alpha too: on a transparent picture, text kept sharp in the alpha bytes
    // would stay readable on any background.
    if (blocksMade) pasteImage(*patch, picture, state.brushX, state.brushY);
    // patchImage keeps the last step that succeeded, as the slot forms leave
    // it. Putting it may move the slots, so the picture is not touched after.
    state.images.put(patchImage, std::move(*patch));
    if (!blocksMade) return std::nullopt;
    return square;
}

std::optional<PixelRect> graySquare(const ToolState& state, Image& picture) {
    return grayRect(picture, squareOnPicture(state, picture));
}

std::optional<PixelRect> coverSquare(const ToolState& state, Image& picture) {
    return coverRect(picture, squareOnPicture(state, picture));
}

std::optional<PixelRect> eraseSquare(const ToolState& state, Image& picture) {
    return eraseRect(picture, squareOnPicture(state, picture));
}

}  // namespace tessary

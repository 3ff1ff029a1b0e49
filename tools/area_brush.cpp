#include "tools/area_brush.h"

#include <algorithm>
#include <cstddef>

#include "engine/drawing.h"
#include "engine/resample/resize.h"
#include "tools/gray.h"

namespace tessary {

namespace {

// The part of the brushSpan square at (brushX, brushY) that lies on a
// width x height picture; none when they share no pixel. The batch command
// takes any coordinates, so the sums are only formed once they can't overflow.
std::optional<PixelRect> squareOnPicture(const ToolState& state, int width, int height) {
    const int n = state.brushSpan();
    if (state.brushX >= width || state.brushY >= height) return std::nullopt;
    if (state.brushX + n <= 0 || state.brushY + n <= 0) return std::nullopt;
    return PixelRect{std::max(state.brushX, 0), std::max(state.brushY, 0),
                     std::min(state.brushX + n, width), std::min(state.brushY + n, height)};
}

}  // namespace

int snapToBlock(int v, int blockSize) {
    // Truncation, not floor: a pointer up to blockSize - 1 pixels past the
    // left or top edge still paints at the edge during a drag.
    return blockSize * (v / blockSize);
}

std::optional<PixelRect> moveBrush(ToolState& state, int x, int y, bool leftHeld) {
    state.brushX = snapToBlock(x, state.blockSize);
    state.brushY = snapToBlock(y, state.blockSize);
    if (!leftHeld || state.brushX < 0 || state.brushY < 0 ||
        !imageOutput(state.images, workImage))
        return std::nullopt;
    return state.areaTool == AreaTool::Mosaic ? mosaicSquare(state) : graySquare(state);
}

std::optional<PixelRect> mosaicSquare(ToolState& state) {
    ImageStore& store = state.images;
    const int s = state.blockSize;
    const int n = state.brushSpan();
    const auto square =
        squareOnPicture(state, imageWidth(store, workImage), imageHeight(store, workImage));
    if (!square) return std::nullopt;
    // The part of the square past the picture's edge comes out of the grab as
    // zero bytes and is mixed into the edge blocks like any other pixel.
    if (!grabImage(store, workImage, patchImage, state.brushX, state.brushY, n, n))
        return std::nullopt;
    // Drawing a patch left at the wrong size would paint a stray picture into
    // the corner of the square, so a failed step leaves workImage alone.
    if (!resizeImage(store, patchImage, s, s, ResizeMode::Smooth)) return std::nullopt;
    if (!resizeImage(store, patchImage, n, n, ResizeMode::Raw)) return std::nullopt;
    if (!startDrawing(imageOutput(store, workImage))) return std::nullopt;
    drawImage(imageRef(store, patchImage), state.brushX, state.brushY);
    stopDrawing();
    return square;
}

std::optional<PixelRect> graySquare(ToolState& state) {
    const auto target = imageOutput(state.images, workImage);
    if (!target) return std::nullopt;
    const auto square = squareOnPicture(state, target->width, target->height);
    if (!square) return std::nullopt;
    for (int y = square->top; y < square->bottom; ++y) {
        std::uint8_t* row = target->pixels + std::ptrdiff_t(target->height - 1 - y) * target->pitch;
        grayPixels(row + std::ptrdiff_t(square->left) * target->bytesPerPixel, square->width(),
                   target->bytesPerPixel);
    }
    return square;
}

}  // namespace tessary

#include "tools/area_brush.h"

#include <algorithm>
#include <cstddef>

#include "app/command_ids.h"
#include "engine/drawing.h"
#include "engine/resample/resize.h"
#include "tools/gray.h"

namespace tessary {

namespace {

// Whether the brushSpan square at (brushX, brushY) shares a pixel with the
// picture. The batch command takes any coordinates, so the sums are only
// formed once they can't overflow.
bool squareMeetsPicture(const AppState& state, int width, int height) {
    const int n = state.brushSpan();
    if (state.brushX >= width || state.brushY >= height) return false;
    return state.brushX + n > 0 && state.brushY + n > 0;
}

}  // namespace

int snapToBlock(int v, int blockSize) {
    // Truncation, not floor: a pointer up to blockSize - 1 pixels past the
    // left or top edge still paints at the edge during a drag.
    return blockSize * (v / blockSize);
}

void selectAreaTool(AppState& state, ToolScreen& screen, int commandId) {
    if (commandId != CmdMosaicArea && commandId != CmdGrayArea) return;
    state.areaTool = commandId == CmdMosaicArea ? AreaTool::Mosaic : AreaTool::Gray;
    screen.setMenuCheck(CmdMosaicArea, state.areaTool == AreaTool::Mosaic);
    screen.setMenuCheck(CmdGrayArea, state.areaTool == AreaTool::Gray);
}

void onCanvasEvent(AppState& state, ToolScreen& screen, const CanvasEvent& event) {
    if (event.kind != CanvasEventKind::MouseMove &&
        event.kind != CanvasEventKind::LeftButtonDown)
        return;
    state.brushX = snapToBlock(event.mouseX, state.blockSize);
    state.brushY = snapToBlock(event.mouseY, state.blockSize);
    if ((event.buttons & LeftButton) && state.brushX >= 0 && state.brushY >= 0 &&
        imageOutput(state.images, workImage)) {
        if (state.areaTool == AreaTool::Mosaic)
            mosaicSquare(state);
        else
            graySquare(state);
    }
    // The frame follows the pointer whether or not anything was painted.
    screen.redrawWithBrush();
}

void mosaicSquare(AppState& state) {
    ImageStore& store = state.images;
    const int s = state.blockSize;
    const int n = state.brushSpan();
    if (!squareMeetsPicture(state, imageWidth(store, workImage), imageHeight(store, workImage)))
        return;
    // The part of the square past the picture's edge comes out of the grab as
    // zero bytes and is mixed into the edge blocks like any other pixel.
    if (!grabImage(store, workImage, patchImage, state.brushX, state.brushY, n, n)) return;
    // Drawing a patch left at the wrong size would paint a stray picture into
    // the corner of the square, so a failed step leaves workImage alone.
    if (!resizeImage(store, patchImage, s, s, ResizeMode::Smooth)) return;
    if (!resizeImage(store, patchImage, n, n, ResizeMode::Raw)) return;
    if (startDrawing(imageOutput(store, workImage))) {
        drawImage(imageRef(store, patchImage), state.brushX, state.brushY);
        stopDrawing();
    }
}

void graySquare(AppState& state) {
    const auto target = imageOutput(state.images, workImage);
    if (!target || !squareMeetsPicture(state, target->width, target->height)) return;
    const int n = state.brushSpan();
    const int left = std::max(state.brushX, 0);
    const int top = std::max(state.brushY, 0);
    const int right = std::min(state.brushX + n, target->width);
    const int bottom = std::min(state.brushY + n, target->height);
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* row = target->pixels + std::ptrdiff_t(target->height - 1 - y) * target->pitch;
        grayPixels(row + std::ptrdiff_t(left) * target->bytesPerPixel, right - left,
                   target->bytesPerPixel);
    }
}

}  // namespace tessary

/*
 * Keeps the undo history in step with the edits. For brush input, recordStroke has to run before
 * the brush paints, because it saves the pixels under the square that brushSquareAt predicts. The
 * whole-picture commands save, edit and redraw in that order, and undo and redo redraw just the
 * rectangles the history returns.
 */
#include "app/edit_commands.h"

#include <limits>

#include "tools/area_brush.h"
#include "tools/gray.h"
#include "tools/whole_mosaic.h"

namespace tessary {

std::optional<PixelRect> brushSquareAt(int x, int y, int blockSize) {
    const int left = snapToBlock(x, blockSize);
    const int top = snapToBlock(y, blockSize);
    if (left < 0 || top < 0) return std::nullopt;
    // The square is ten blocks wide: with a block size of 8 the span is 80, so a left edge of 16
    // gives a right edge of 96.
    const int span = 10 * blockSize;
    // Clamped rather than overflowing; the picture cuts the square anyway.
    const int limit = std::numeric_limits<int>::max() - span;
    return PixelRect{left, top, left > limit ? std::numeric_limits<int>::max() : left + span,
                     top > limit ? std::numeric_limits<int>::max() : top + span};
}

void recordStroke(Shell& shell, const CanvasEvent& event) {
    EditHistory& history = shell.history;
    const bool leftHeld = (event.buttons & LeftButton) != 0;
    switch (event.kind) {
    case CanvasEventKind::LeftButtonDown:
        history.beginStroke();
        break;
    case CanvasEventKind::LeftButtonUp:
        history.endStroke();
        break;
    case CanvasEventKind::MouseMove:
        // A release the canvas never reported still ends the stroke.
        if (!leftHeld) history.endStroke();
        break;
    default:
        break;
    }
    // A release ends the stroke but saves nothing; only a press or a move with the left button
    // held does.
    const bool paints = event.kind == CanvasEventKind::LeftButtonDown ||
                        event.kind == CanvasEventKind::MouseMove;
    if (paints && leftHeld)
        if (const auto square = brushSquareAt(event.mouseX, event.mouseY, shell.state.blockSize))
            history.beforeStrokeChange(shell.state.images, *square, shell.state.blockSize);
}

// The whole-picture tools repaint even when they changed nothing.
void grayAllCommand(Shell& shell) {
    // The history copies the picture as it is now, so this must come before the edit.
    shell.history.beforeWholeChange(shell.state.images);
    grayAll(shell.state);
    shell.redrawCanvas();
}

void mosaicAllCommand(Shell& shell) {
    shell.history.beforeWholeChange(shell.state.images);
    mosaicAll(shell.state);
    shell.redrawCanvas();
}

void undoCommand(Shell& shell) {
    if (const auto changed = shell.history.undo(shell.state.images)) shell.redrawParts(*changed);
}

void redoCommand(Shell& shell) {
    if (const auto changed = shell.history.redo(shell.state.images)) shell.redrawParts(*changed);
}

}  // namespace tessary

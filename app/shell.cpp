/*
 * Both repaints draw workImage into the canvas buffer between startDrawing and stopDrawing; the
 * output's callback hands that buffer to the platform.
 */
#include "app/shell.h"

#include "engine/drawing.h"

namespace tessary {

void Shell::redrawCanvas() {
    startDrawing(canvas.output([this] { platform.showCanvas(canvas); }));
    drawImage(imageRef(state.images, workImage), 0, 0);
    stopDrawing();
}

void Shell::redrawWithBrush() {
    const Image* picture = imageRef(state.images, workImage);
    startDrawing(canvas.output([this] { platform.showCanvas(canvas); }));
    drawImage(picture, 0, 0);
    if (picture) {
        // Set after the picture is drawn, because Xor combines the frame with the pixels already
        // there.
        setDrawingMode(Xor | Outlined);
        drawBox(state.brushX, state.brushY, state.brushSpan(), state.brushSpan(), kWhite);
    }
    stopDrawing();
}

}  // namespace tessary

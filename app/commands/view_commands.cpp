/*
 * Turns zoom commands, scroll bars and middle-button drags into changes of the shell's view.
 * Zooming hands a step number to showAtZoomStep, while scrolling and panning move the scroll
 * position and then repaint through showScrolled. Zooming and panning are skipped when there is no
 * work image.
 */
#include "app/commands/view_commands.h"

#include "app/shell/view_layout.h"
#include "app/view/window_fit.h"

namespace tessary {

namespace {

bool hasPicture(Shell& shell) { return imageRef(shell.state.images, workImage) != nullptr; }

ScreenSize sizeOf(const ScreenRect& area) { return {area.width, area.height}; }

// The whole zoomed canvas on screen again, as the scroll position moved.
void showScrolled(Shell& shell, const CanvasView& before) {
    shell.platform.showCanvas(shell.canvas, shell.canvasView(),
                              {0, 0, before.contentWidth, before.contentHeight});
}

}  // namespace

void zoomIn(Shell& shell) {
    // No limit is checked here; a step past the end is left to showAtZoomStep.
    if (hasPicture(shell)) showAtZoomStep(shell, shell.view.zoomStep + 1);
}

void zoomOut(Shell& shell) {
    if (hasPicture(shell)) showAtZoomStep(shell, shell.view.zoomStep - 1);
}

void zoomToActualSize(Shell& shell) {
    if (hasPicture(shell)) showAtZoomStep(shell, kActualSizeStep);
}

void zoomToFitScreen(Shell& shell) {
    if (!hasPicture(shell)) return;
    showAtZoomStep(shell, fittingZoomStep(shell.canvas.width(), shell.canvas.height(),
                                          sizeOf(shell.platform.availableArea()),
                                          shell.platform.windowChrome()));
}

void scrollView(Shell& shell, int x, int y) {
    ViewState& view = shell.view;
    const CanvasView shown = shell.canvasView();
    x = clampedScroll(x, shown.contentWidth, view.viewportWidth);
    y = clampedScroll(y, shown.contentHeight, view.viewportHeight);
    // Compared after clamping, so pushing a bar further past its end repaints nothing.
    if (x == view.scrollX && y == view.scrollY) return;
    view.scrollX = x;
    view.scrollY = y;
    showScrolled(shell, shown);
}

void panView(Shell& shell, const CanvasEvent& event) {
    ViewState& view = shell.view;
    switch (event.kind) {
    case CanvasEventKind::MiddleButtonDown:
        if (hasPicture(shell)) beginPan(view, event.mouseX, event.mouseY);
        return;
    case CanvasEventKind::MouseMove:
        // A release has no case of its own here: the first move that arrives without the middle
        // button ends the drag.
        if (!(event.buttons & MiddleButton)) {
            view.panning = false;
        } else if (hasPicture(shell)) {
            const CanvasView shown = shell.canvasView();
            // panTo changes the view itself, and its result decides whether a repaint is needed.
            if (panTo(view, event.mouseX, event.mouseY, shown.contentWidth, shown.contentHeight))
                showScrolled(shell, shown);
        }
        return;
    default:
        return;
    }
}

}  // namespace tessary

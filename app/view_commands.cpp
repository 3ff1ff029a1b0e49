/*
 * Carries out zoom, scroll and pointer input on the view state. The zoom commands meet in
 * showAtZoomStep, which checks the step, lays out the window and redraws. Scrolling and panning
 * change only the offset and show the canvas again without a new layout. Pointer input is handled
 * in viewport pixels first and turned into canvas pixels before it goes on to the brush or the
 * find mode.
 */
#include "app/view_commands.h"

#include <cstdint>

#include "app/area_brush_commands.h"
#include "app/find_commands.h"
#include "app/window_fit.h"

namespace tessary {

namespace {

bool hasPicture(Shell& shell) { return imageRef(shell.state.images, workImage) != nullptr; }

ScreenSize sizeOf(const ScreenRect& area) { return {area.width, area.height}; }

// The scroll position that keeps the canvas point at the viewport's centre
// where it was, across a change of zoom.
int keptCentre(int scroll, int oldViewport, int newViewport, Zoom from, Zoom to) {
    // Doubling keeps the half pixel of an odd viewport. Scroll 100 in a viewport of 400 gives 600;
    // going from 1/1 to 2/1 makes it 1200, and with the viewport still 400 the new scroll is 400,
    // so the centre moves from 300 to 600. The result can lie outside the content, so callers
    // clamp it.
    const std::int64_t centre = 2 * std::int64_t(scroll) + oldViewport;  // twice, in old pixels
    const std::int64_t scaled =
        centre * from.denominator * to.numerator / (std::int64_t(from.numerator) * to.denominator);
    return int((scaled - newViewport) / 2);
}

}  // namespace

void layOutAtZoomStep(Shell& shell, int step) {
    ViewState& view = shell.view;
    // The old zoom and viewport sizes must be read before they are overwritten below, since
    // keptCentre needs both old and new.
    const Zoom from = view.zoom();
    const int oldViewportWidth = view.viewportWidth;
    const int oldViewportHeight = view.viewportHeight;
    // The step indexes the zoom table unchecked, so a direct caller must pass one from 0 to
    // kZoomStepCount - 1.
    view.zoomStep = step;
    const Zoom zoom = view.zoom();
    const int contentWidth = zoomedLength(shell.canvas.width(), zoom);
    const int contentHeight = zoomedLength(shell.canvas.height(), zoom);
    const ViewLayout layout = layOutView(contentWidth, contentHeight,
                                         shell.platform.availableArea(),
                                         shell.platform.windowChrome());
    view.viewportWidth = layout.viewportWidth;
    view.viewportHeight = layout.viewportHeight;
    view.scrollX = clampedScroll(
        keptCentre(view.scrollX, oldViewportWidth, layout.viewportWidth, from, zoom),
        contentWidth, layout.viewportWidth);
    view.scrollY = clampedScroll(
        keptCentre(view.scrollY, oldViewportHeight, layout.viewportHeight, from, zoom),
        contentHeight, layout.viewportHeight);
    // A drag's recorded start is in the old zoom's pixels, so it can't go on after the layout;
    // panTo then does nothing until the middle button goes down again.
    view.panning = false;
    shell.platform.moveWindow(layout.windowX, layout.windowY);
    shell.platform.resizeCanvas(layout.canvasWidth, layout.canvasHeight);
}

void showAtZoomStep(Shell& shell, int step) {
    // zoomIn and zoomOut pass the neighbouring step without looking at the ends, and rely on this
    // test there.
    if (step < 0 || step >= kZoomStepCount) return;
    layOutAtZoomStep(shell, step);
    shell.redrawView();
}

void zoomIn(Shell& shell) {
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
    // Asking for a position past the edge while already at it ends here, without showing the
    // canvas again.
    if (x == view.scrollX && y == view.scrollY) return;
    view.scrollX = x;
    view.scrollY = y;
    shell.platform.showCanvas(shell.canvas, shell.canvasView(),
                              {0, 0, shown.contentWidth, shown.contentHeight});
}

void onViewInput(Shell& shell, const CanvasEvent& event) {
    ViewState& view = shell.view;
    switch (event.kind) {
    case CanvasEventKind::MouseLeave:
        shell.takeFrameOff();
        return;
    case CanvasEventKind::MiddleButtonDown:
        // The drag is kept in viewport pixels: canvas pixels would shift under the pointer as the
        // view scrolls.
        if (hasPicture(shell)) beginPan(view, event.mouseX, event.mouseY);
        return;
    case CanvasEventKind::MouseMove:
        // The button state of each move decides whether a drag goes on, so the first move without
        // the middle button ends it.
        if (!(event.buttons & MiddleButton)) {
            view.panning = false;
        } else if (hasPicture(shell)) {
            const CanvasView shown = shell.canvasView();
            if (panTo(view, event.mouseX, event.mouseY, shown.contentWidth, shown.contentHeight))
                shell.platform.showCanvas(shell.canvas, shell.canvasView(),
                                          {0, 0, shown.contentWidth, shown.contentHeight});
        }
        // A move goes on to the brush or the find mode even while it drags the view.
        break;
    default:
        break;
    }
    // Converted only after any pan above, so that the canvas pixel is worked out from the new
    // scroll offset.
    CanvasEvent onCanvas = event;
    onCanvas.mouseX = canvasXAt(view, event.mouseX);
    onCanvas.mouseY = canvasYAt(view, event.mouseY);
    if (inFindMode(shell))
        onFindInput(shell, onCanvas);
    else
        onCanvasEvent(shell, onCanvas);
}

}  // namespace tessary

#include "app/shell/view_layout.h"

#include <cstdint>

#include "app/shell/find_mode.h"
#include "app/view/window_centring.h"
#include "app/view/window_fit.h"

namespace tessary {

namespace {

// The scroll position that keeps the canvas point shown at `twiceAt` / 2
// of the viewport (old device pixels) at `twiceTo` / 2 of the viewport
// across a change of zoom, to the nearest device pixel. Halves, so that a
// viewport's centre is exact.
int keptPoint(int scroll, int twiceAt, int twiceTo, Zoom from, Zoom to) {
    // scroll' = ((2 scroll + at) * to / from - to') / 2, as one fraction.
    const std::int64_t point = 2 * std::int64_t(scroll) + twiceAt;
    const std::int64_t divisor = 2 * std::int64_t(from.numerator) * to.denominator;
    const std::int64_t dividend = point * from.denominator * to.numerator -
                                  std::int64_t(twiceTo) * from.numerator * to.denominator;
    return int(floorDivide(2 * dividend + divisor, 2 * divisor));
}

}  // namespace

void layOutAtZoom(Shell& shell, Zoom zoom, bool atPointer) {
    ViewState& view = shell.view;
    const Zoom from = view.zoom();
    const int oldViewportWidth = view.viewportWidth;
    const int oldViewportHeight = view.viewportHeight;
    const bool anchored = atPointer && pointerOverPicture(view);
    const std::optional<ScreenPoint> placedFrom = shell.platform.windowPosition();
    setZoom(view, zoom);
    const int contentWidth = zoomedLength(shell.canvas.width(), zoom);
    const int contentHeight = zoomedLength(shell.canvas.height(), zoom);
    const ViewLayout layout = layOutView(contentWidth, contentHeight,
                                         shell.platform.availableArea(),
                                         shell.platform.windowChrome());
    // The pointer stays where it is on the screen while the window moves
    // under it; where the window's place is unknown, it counts as kept.
    const int shiftX = placedFrom ? layout.windowX - placedFrom->x : 0;
    const int shiftY = placedFrom ? layout.windowY - placedFrom->y : 0;
    int twiceAtX = oldViewportWidth, twiceAtY = oldViewportHeight;
    int twiceToX = layout.viewportWidth, twiceToY = layout.viewportHeight;
    if (anchored) {
        // The middle of the device pixel under the pointer.
        twiceAtX = 2 * view.pointer->x + 1;
        twiceAtY = 2 * view.pointer->y + 1;
        twiceToX = twiceAtX - 2 * shiftX;
        twiceToY = twiceAtY - 2 * shiftY;
    }
    view.viewportWidth = layout.viewportWidth;
    view.viewportHeight = layout.viewportHeight;
    view.scrollX = clampedScroll(keptPoint(view.scrollX, twiceAtX, twiceToX, from, zoom),
                                 contentWidth, layout.viewportWidth);
    view.scrollY = clampedScroll(keptPoint(view.scrollY, twiceAtY, twiceToY, from, zoom),
                                 contentHeight, layout.viewportHeight);
    if (view.pointer) {
        view.pointer->x -= shiftX;
        view.pointer->y -= shiftY;
    }
    view.panning = false;
    shell.platform.moveWindow(layout.windowX, layout.windowY);
    shell.platform.resizeCanvas(layout.canvasWidth, layout.canvasHeight);
}

void showAtZoom(Shell& shell, Zoom zoom, bool atPointer) {
    layOutAtZoom(shell, zoom, atPointer);
    shell.redrawView();
}

void showAtZoomStep(Shell& shell, int step, bool atPointer) {
    if (step < 0 || step >= kZoomStepCount) return;
    showAtZoom(shell, kZoomSteps[std::size_t(step)], atPointer);
}

void fitToOpenedPicture(Shell& shell) {
    const int width = imageWidth(shell.state.images, workImage);
    const int height = imageHeight(shell.state.images, workImage);
    const ScreenSize desktop = shell.platform.desktopSize();
    if (desktop.width < width || desktop.height < height)
        shell.platform.showError("Can't fit to desktop");
    shell.canvas.resize(width, height);
    ViewState& view = shell.view;
    view.frame.reset();
    view.panning = false;
    view.scrollX = view.scrollY = 0;
    const ScreenRect available = shell.platform.availableArea();
    const WindowChrome chrome = shell.platform.windowChrome();
    if (!fitsAtActualSize(width, height, {available.width, available.height}, chrome)) {
        // A window of the picture's size would leave the menus or the last
        // rows out of reach, so the picture is shown smaller instead, as
        // large as the whole window lets it. Save still writes over its file.
        layOutAtZoom(shell, fillingZoom(width, height, {available.width, available.height}, chrome));
        view.scrollX = view.scrollY = 0;
    } else {
        setZoom(view, Zoom{});
        view.viewportWidth = shell.canvas.width();
        view.viewportHeight = shell.canvas.height();
        shell.platform.moveWindow(fittedOrigin(desktop.width, width),
                                  fittedOrigin(desktop.height, height));
        shell.platform.resizeCanvas(shell.canvas.width(), shell.canvas.height());
    }
    forgetFinds(shell);
    // A drag begun on the picture before shows no outline on this one.
    if (shell.state.drag.underway) {
        shell.state.drag = {};
        shell.view.frame.reset();
    }
}

}  // namespace tessary

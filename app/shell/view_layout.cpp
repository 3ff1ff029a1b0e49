#include "app/shell/view_layout.h"

#include <cstdint>

#include "app/shell/find_mode.h"
#include "app/view/window_centring.h"
#include "app/view/window_fit.h"

namespace tessary {

namespace {

// The scroll position that keeps the canvas point at the viewport's centre
// where it was, across a change of zoom.
int keptCentre(int scroll, int oldViewport, int newViewport, Zoom from, Zoom to) {
    const std::int64_t centre = 2 * std::int64_t(scroll) + oldViewport;  // twice, in old pixels
    const std::int64_t scaled =
        centre * from.denominator * to.numerator / (std::int64_t(from.numerator) * to.denominator);
    return int((scaled - newViewport) / 2);
}

}  // namespace

void layOutAtZoomStep(Shell& shell, int step) {
    ViewState& view = shell.view;
    const Zoom from = view.zoom();
    const int oldViewportWidth = view.viewportWidth;
    const int oldViewportHeight = view.viewportHeight;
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
    view.panning = false;
    shell.platform.moveWindow(layout.windowX, layout.windowY);
    shell.platform.resizeCanvas(layout.canvasWidth, layout.canvasHeight);
}

void showAtZoomStep(Shell& shell, int step) {
    if (step < 0 || step >= kZoomStepCount) return;
    layOutAtZoomStep(shell, step);
    shell.redrawView();
}

void fitToOpenedPicture(Shell& shell) {
    const int width = imageWidth(shell.state.images, workImage);
    const int height = imageHeight(shell.state.images, workImage);
    const ScreenSize desktop = shell.platform.desktopSize();
    const bool fits = desktop.width >= width && desktop.height >= height;
    if (!fits) shell.platform.showError("Can't fit to desktop");
    shell.canvas.resize(width, height);
    ViewState& view = shell.view;
    view.frame.reset();
    view.panning = false;
    view.scrollX = view.scrollY = 0;
    if (!fits) {
        // A window of the picture's size would leave the menus and most of
        // the picture out of reach, so the picture is shown smaller instead,
        // at the largest step at which the whole window fits. Save still
        // writes over its file.
        const ScreenRect available = shell.platform.availableArea();
        layOutAtZoomStep(shell, fittingZoomStep(width, height,
                                                {available.width, available.height},
                                                shell.platform.windowChrome()));
        view.scrollX = view.scrollY = 0;
    } else {
        view.zoomStep = kActualSizeStep;
        view.viewportWidth = shell.canvas.width();
        view.viewportHeight = shell.canvas.height();
        shell.platform.moveWindow(fittedOrigin(desktop.width, width),
                                  fittedOrigin(desktop.height, height));
        shell.platform.resizeCanvas(shell.canvas.width(), shell.canvas.height());
    }
    forgetFinds(shell);
}

}  // namespace tessary

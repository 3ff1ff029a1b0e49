/*
 * Changes the zoom and the scroll position of the view. The zoom commands pick a zoom and leave
 * layout and repaint to showAtZoom or showAtZoomStep. The scrolling ones keep the zoom, bring the
 * new position within the content and repaint the canvas when it really moved.
 */
#include "app/commands/view_commands.h"

#include <algorithm>

#include "app/shell/view_layout.h"
#include "app/view/window_fit.h"

namespace tessary {

namespace {

bool hasPicture(Shell& shell) { return imageRef(shell.state.images, workImage) != nullptr; }

ScreenSize sizeOf(const ScreenRect& area) { return {area.width, area.height}; }

// The whole zoomed canvas on screen again, as the scroll position moved.
void showScrolled(Shell& shell, const CanvasView& before) {
    // Scrolling leaves the content's size alone, so the view taken before the move still gives the
    // area, while a fresh canvasView carries the new position.
    shell.platform.showCanvas(shell.canvas, shell.canvasView(),
                              {0, 0, before.contentWidth, before.contentHeight});
}

}  // namespace

void zoomIn(Shell& shell) {
    if (!hasPicture(shell)) return;
    if (const std::optional<int> step = stepAbove(shell.view.zoom()))
        showAtZoomStep(shell, *step, true);
}

void zoomOut(Shell& shell) {
    if (!hasPicture(shell)) return;
    if (const std::optional<int> step = stepBelow(shell.view.zoom()))
        showAtZoomStep(shell, *step, true);
}

void zoomToActualSize(Shell& shell) {
    if (hasPicture(shell)) showAtZoomStep(shell, kActualSizeStep);
}

void zoomToFitScreen(Shell& shell) {
    if (!hasPicture(shell)) return;
    // The filling zoom may lie between two steps, so it goes to showAtZoom as a zoom and not as a
    // step.
    showAtZoom(shell, fillingZoom(shell.canvas.width(), shell.canvas.height(),
                                  sizeOf(shell.platform.availableArea()),
                                  shell.platform.windowChrome()));
}

void zoomByWheel(Shell& shell, int notches, std::optional<ViewPoint> pointer) {
    if (!hasPicture(shell) || notches == 0) return;
    // Stored before showAtZoom runs, as that call is handed no pointer of its own.
    shell.view.pointer = pointer;
    // One layout for all the notches: the window moves once.
    Zoom zoom = shell.view.zoom();
    // Each notch steps from the zoom the one before it reached; past the last step stepAbove gives
    // none and the zoom stays. With 3 notches this loop runs three times and the next not at all;
    // with -2 only the next one runs, twice.
    for (int turned = 0; turned < notches; ++turned)
        if (const std::optional<int> step = stepAbove(zoom)) zoom = kZoomSteps[std::size_t(*step)];
    for (int turned = 0; turned > notches; --turned)
        if (const std::optional<int> step = stepBelow(zoom)) zoom = kZoomSteps[std::size_t(*step)];
    if (zoom != shell.view.zoom()) showAtZoom(shell, zoom, true);
}

void followScreenScale(Shell& shell) {
    if (!hasPicture(shell)) return;
    const ViewState& view = shell.view;
    const Zoom zoom = view.zoom();
    const int width = shell.canvas.width(), height = shell.canvas.height();
    // Shown whole means that the viewport is exactly the zoomed picture in both directions. It is
    // worked out before showAtZoom lays the view out again.
    const bool shownWhole = view.viewportWidth == zoomedLength(width, zoom) &&
                            view.viewportHeight == zoomedLength(height, zoom);
    const ScreenSize available = sizeOf(shell.platform.availableArea());
    const WindowChrome chrome = shell.platform.windowChrome();
    // The zoomed lengths stand in for a picture's own size, so the test at actual size answers for
    // the current zoom.
    const bool fits = fitsAtActualSize(zoomedLength(width, zoom), zoomedLength(height, zoom),
                                       available, chrome);
    showAtZoom(shell, shownWhole && !fits ? fillingZoom(width, height, available, chrome) : zoom);
}

void scrollByKey(Shell& shell, ScrollKey key) {
    if (!hasPicture(shell)) return;
    const ViewState& view = shell.view;
    const int line = lineStep(view.viewportHeight);
    // A page keeps one line of the old view in sight: a viewport of 600 with a line of 40 moves by
    // 560. In a tiny viewport it still moves by 1.
    const int page = std::max(view.viewportHeight - line, 1);
    // Past the ends: scrollView keeps the view within the picture.
    constexpr int kFar = 1 << 30;
    int x = view.scrollX, y = view.scrollY;
    switch (key) {
    case ScrollKey::Left: x -= lineStep(view.viewportWidth); break;
    case ScrollKey::Right: x += lineStep(view.viewportWidth); break;
    case ScrollKey::Up: y -= line; break;
    case ScrollKey::Down: y += line; break;
    case ScrollKey::PageUp: y -= page; break;
    case ScrollKey::PageDown: y += page; break;
    case ScrollKey::Home: x = y = 0; break;
    case ScrollKey::End: x = y = kFar; break;
    }
    scrollView(shell, x, y);
}

void scrollView(Shell& shell, int x, int y) {
    ViewState& view = shell.view;
    const CanvasView shown = shell.canvasView();
    x = clampedScroll(x, shown.contentWidth, view.viewportWidth);
    y = clampedScroll(y, shown.contentHeight, view.viewportHeight);
    // At an end of the picture the clamped position equals the old one, and nothing is repainted.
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
        if (!(event.buttons & MiddleButton)) {
            view.panning = false;
        } else if (hasPicture(shell)) {
            const CanvasView shown = shell.canvasView();
            // panTo tells whether the view moved; a move that leaves it in place costs no repaint.
            if (panTo(view, event.mouseX, event.mouseY, shown.contentWidth, shown.contentHeight))
                showScrolled(shell, shown);
        }
        return;
    default:
        return;
    }
}

}  // namespace tessary

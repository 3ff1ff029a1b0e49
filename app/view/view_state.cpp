/*
 * Turns pointer positions and zoom choices into changes of a ViewState, which the caller owns and
 * passes to each function. A drag starts with beginPan, whose stored anchors panTo then measures
 * from.
 */
#include "app/view/view_state.h"

#include <algorithm>

namespace tessary {

// Leaves the scroll offsets alone, so they can lie outside the new zoom's range until clamped.
void setZoom(ViewState& view, Zoom zoom) {
    if (const std::optional<int> step = stepOf(zoom)) {
        view.zoomStep = *step;
        // A leftover in-between zoom would override the step in zoom().
        view.zoomBetweenSteps.reset();
        return;
    }
    view.zoomStep = stepBelow(zoom).value_or(0);
    view.zoomBetweenSteps = zoom;
}

bool pointerOverPicture(const ViewState& view) {
    return view.pointer && view.pointer->x >= 0 && view.pointer->y >= 0 &&
           view.pointer->x < view.viewportWidth && view.pointer->y < view.viewportHeight;
}

int lineStep(int viewport) { return std::max(viewport / 20, 1); }

int clampedScroll(int offset, int content, int viewport) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    return std::clamp(offset, 0, std::max(content - viewport, 0));
}

int canvasXAt(const ViewState& view, int x) { return pictureCoordinate(x + view.scrollX, view.zoom()); }

int canvasYAt(const ViewState& view, int y) { return pictureCoordinate(y + view.scrollY, view.zoom()); }

void beginPan(ViewState& view, int x, int y) {
    view.panning = true;
    view.panFromX = x;
    view.panFromY = y;
    view.panStartX = view.scrollX;
    view.panStartY = view.scrollY;
}

bool panTo(ViewState& view, int x, int y, int contentWidth, int contentHeight) {
    if (!view.panning) return false;
    // Differences of pointer positions, each within a screen, and offsets
    // within a zoomed picture: far from overflowing.
    const int scrollX =
        clampedScroll(view.panStartX + view.panFromX - x, contentWidth, view.viewportWidth);
    // Measured from the drag's start, so clamping loses no movement: start 100, pressed at 50, now
    // at 30 gives 120.
    const int scrollY =
        clampedScroll(view.panStartY + view.panFromY - y, contentHeight, view.viewportHeight);
    if (scrollX == view.scrollX && scrollY == view.scrollY) return false;
    view.scrollX = scrollX;
    view.scrollY = scrollY;
    return true;
}

}  // namespace tessary

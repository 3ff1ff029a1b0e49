#pragma once

#include <optional>

#include "app/view/canvas_buffer.h"
#include "app/view/zoom.h"
#include "engine/pixel_rect.h"

namespace tessary {

// A point of the viewport, in device pixels from its top-left corner.
struct ViewPoint {
    int x = 0;
    int y = 0;
};

// How the canvas is shown: its zoom, which part of the zoomed canvas the
// window has room for, and where the brush frame is. A property of the view
// only: the picture, the brush and the saved file never depend on it.
struct ViewState {
    int zoomStep = kActualSizeStep;
    // A zoom between two steps, as fitting to the screen gives; zoomStep is
    // then the step just below it.
    std::optional<Zoom> zoomBetweenSteps;
    // The device pixels of the window's canvas that show the picture; less
    // than the zoomed canvas when the window scrolls.
    int viewportWidth = kStartCanvasWidth;
    int viewportHeight = kStartCanvasHeight;
    // The zoomed canvas's pixel at the viewport's top-left corner.
    int scrollX = 0;
    int scrollY = 0;
    // While the middle button drags: where the pointer and the view were
    // when it went down.
    bool panning = false;
    int panFromX = 0;
    int panFromY = 0;
    int panStartX = 0;
    int panStartY = 0;
    // The frame as last shown, in canvas pixels: the brush's square, or the
    // rectangle being dragged; none while the frame is off.
    std::optional<PixelRect> frame;
    // The pointer over the viewport, in its device pixels; none while it is
    // elsewhere.
    std::optional<ViewPoint> pointer;

    Zoom zoom() const {
        return zoomBetweenSteps.value_or(kZoomSteps[std::size_t(zoomStep)]);
    }
};

// The view at `zoom`, a step or any zoom between the first and the last.
void setZoom(ViewState& view, Zoom zoom);

// Whether the pointer is over the part of the viewport that shows the
// picture, and not over the canvas beside it.
bool pointerOverPicture(const ViewState& view);

// How far an arrow key, or a scroll bar's arrow, moves a view `viewport`
// pixels long.
int lineStep(int viewport);

// `offset` moved just enough to keep a `viewport` long window within
// `content`: 0 when the content is no longer than the viewport.
int clampedScroll(int offset, int content, int viewport);

// The canvas pixel under a pointer at (x, y) in the viewport.
int canvasXAt(const ViewState& view, int x);
int canvasYAt(const ViewState& view, int y);

// A middle-button drag: the view follows the pointer, so the canvas pixel
// that was under it when the button went down stays under it, as far as the
// zoomed canvas (`contentWidth` x `contentHeight`) reaches. True when the
// view moved.
void beginPan(ViewState& view, int x, int y);
bool panTo(ViewState& view, int x, int y, int contentWidth, int contentHeight);

}  // namespace tessary

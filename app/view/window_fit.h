#pragma once

#include "app/view/screen_geometry.h"
#include "app/view/zoom.h"

namespace tessary {

// The largest zoom step at which the whole window, chrome included, showing a
// width x height picture lies within `available`; the smallest step when even
// that one doesn't fit.
int fittingZoomStep(int width, int height, ScreenSize available, const WindowChrome& chrome);

// Whether the whole window, chrome included, showing a width x height
// picture at actual size lies within `available`.
bool fitsAtActualSize(int width, int height, ScreenSize available, const WindowChrome& chrome);

// The zoom that shows a width x height picture as large as the whole
// window lets it within `available`. A picture whose window doesn't fit at
// actual size is shrunk by the largest zoom at which it fits, whatever the
// ratio, so that it fills the available width or height: the room's over
// the picture's length in the direction that is shorter of room, in lowest
// terms. That zoom is not below the first step, where the view then
// scrolls. A picture that fits is enlarged by the largest step that fits,
// so that each picture pixel stays a square of whole device pixels.
Zoom fillingZoom(int width, int height, ScreenSize available, const WindowChrome& chrome);

// Where the window goes and how its canvas divides between picture and
// scroll bars, for a view of `contentWidth` x `contentHeight` device pixels.
struct ViewLayout {
    int canvasWidth = 0;  // the area below the menu bar, scroll bars included
    int canvasHeight = 0;
    int viewportWidth = 0;  // the part of it that shows the picture
    int viewportHeight = 0;
    int windowX = 0;  // the outer frame's top-left corner
    int windowY = 0;
};

// A view that fits `available` gets a canvas of its own size. One that
// doesn't is cut to what fits and gets a scroll bar across each direction
// that is cut, which may in turn cut the other direction. Either way the
// window is centred on `available` by its outer size, which is no narrower
// than the menu bar: the canvas of a smaller picture stands at the left
// below it.
ViewLayout layOutView(int contentWidth, int contentHeight, const ScreenRect& available,
                      const WindowChrome& chrome);

}  // namespace tessary

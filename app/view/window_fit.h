#pragma once

#include "app/view/screen_geometry.h"

namespace tessary {

// The largest zoom step at which the whole window, chrome included, showing a
// width x height picture lies within `available`; the smallest step when even
// that one doesn't fit.
int fittingZoomStep(int width, int height, ScreenSize available, const WindowChrome& chrome);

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
// window is centred on `available` by its outer size.
ViewLayout layOutView(int contentWidth, int contentHeight, const ScreenRect& available,
                      const WindowChrome& chrome);

}  // namespace tessary

/*
 * Picks a zoom step for a picture and divides the available area between picture, scroll bars and
 * chrome. Both functions only calculate from the sizes they are given; moving and resizing the
 * window is left to the caller.
 */
#include "app/view/window_fit.h"

#include <algorithm>

#include "app/view/window_centring.h"
#include "app/view/zoom.h"

namespace tessary {

int fittingZoomStep(int width, int height, ScreenSize available, const WindowChrome& chrome) {
    // Runs from the largest step down, so the first fit is the largest. Step 0 is never tested,
    // being the answer either way.
    for (int step = kZoomStepCount - 1; step > 0; --step) {
        const Zoom zoom = kZoomSteps[std::size_t(step)];
        if (zoomedLength(width, zoom) + chrome.width <= available.width &&
            zoomedLength(height, zoom) + chrome.height <= available.height)
            return step;
    }
    return 0;
}

ViewLayout layOutView(int contentWidth, int contentHeight, const ScreenRect& available,
                      const WindowChrome& chrome) {
    const int roomWidth = std::max(available.width - chrome.width, 0);
    const int roomHeight = std::max(available.height - chrome.height, 0);
    // A bar across the bottom takes height, and may make a vertical one
    // needed; that one takes width, and may make the horizontal one needed.
    bool horizontalBar = contentWidth > roomWidth;
    bool verticalBar = contentHeight > roomHeight - (horizontalBar ? chrome.scrollBar : 0);
    // With room 800 x 600, bars of 20 and content 790 x 610, the first test finds no horizontal
    // bar, the height needs a vertical one, and 790 > 780 now needs the horizontal one too. No
    // third pass is needed: this line can only add a bar when the vertical one is already there.
    horizontalBar = contentWidth > roomWidth - (verticalBar ? chrome.scrollBar : 0);

    ViewLayout layout;
    layout.viewportWidth =
        std::min(contentWidth, std::max(roomWidth - (verticalBar ? chrome.scrollBar : 0), 0));
    layout.viewportHeight =
        std::min(contentHeight, std::max(roomHeight - (horizontalBar ? chrome.scrollBar : 0), 0));
    layout.canvasWidth = layout.viewportWidth + (verticalBar ? chrome.scrollBar : 0);
    layout.canvasHeight = layout.viewportHeight + (horizontalBar ? chrome.scrollBar : 0);
    layout.windowX =
        available.x + centredOrigin(available.width, layout.canvasWidth + chrome.width);
    layout.windowY =
        available.y + centredOrigin(available.height, layout.canvasHeight + chrome.height);
    return layout;
}

}  // namespace tessary

#include "app/view/window_fit.h"

#include <algorithm>
#include <cstdint>

#include "app/view/window_centring.h"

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

bool fitsAtActualSize(int width, int height, ScreenSize available, const WindowChrome& chrome) {
    return std::int64_t(width) + chrome.width <= available.width &&
           std::int64_t(height) + chrome.height <= available.height;
}

Zoom fillingZoom(int width, int height, ScreenSize available, const WindowChrome& chrome) {
    if (fitsAtActualSize(width, height, available, chrome))
        return kZoomSteps[std::size_t(fittingZoomStep(width, height, available, chrome))];
    const int roomWidth = available.width - chrome.width;
    const int roomHeight = available.height - chrome.height;
    if (roomWidth <= 0 || roomHeight <= 0) return kZoomSteps.front();
    // At room / length the zoomed length is the room exactly, and the other
    // direction, at the smaller of the two ratios, within its room.
    const bool widthDecides = std::int64_t(roomWidth) * height <= std::int64_t(roomHeight) * width;
    const Zoom zoom = widthDecides ? reducedZoom(roomWidth, width) : reducedZoom(roomHeight, height);
    return smallerThan(zoom, kZoomSteps.front()) ? kZoomSteps.front() : zoom;
}

ViewLayout layOutView(int contentWidth, int contentHeight, const ScreenRect& available,
                      const WindowChrome& chrome) {
    const int roomWidth = std::max(available.width - chrome.width, 0);
    const int roomHeight = std::max(available.height - chrome.height, 0);
    // A bar across the bottom takes height, and may make a vertical one
    // needed; that one takes width, and may make the horizontal one needed.
    bool horizontalBar = contentWidth > roomWidth;
    bool verticalBar = contentHeight > roomHeight - (horizontalBar ? chrome.scrollBar : 0);
    horizontalBar = contentWidth > roomWidth - (verticalBar ? chrome.scrollBar : 0);

    ViewLayout layout;
    layout.viewportWidth =
        std::min(contentWidth, std::max(roomWidth - (verticalBar ? chrome.scrollBar : 0), 0));
    layout.viewportHeight =
        std::min(contentHeight, std::max(roomHeight - (horizontalBar ? chrome.scrollBar : 0), 0));
    layout.canvasWidth = layout.viewportWidth + (verticalBar ? chrome.scrollBar : 0);
    layout.canvasHeight = layout.viewportHeight + (horizontalBar ? chrome.scrollBar : 0);
    // The window is no narrower than its menu bar.
    layout.windowX = available.x + centredOrigin(available.width,
                                                 std::max(layout.canvasWidth, chrome.menuBarWidth) +
                                                     chrome.width);
    layout.windowY =
        available.y + centredOrigin(available.height, layout.canvasHeight + chrome.height);
    return layout;
}

}  // namespace tessary

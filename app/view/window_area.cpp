#include "app/view/window_area.h"

#include <algorithm>
#include <cmath>

#include "app/view/device_pixels.h"

namespace tessary {

ScreenRect windowArea(const ScreenRoom& room, double ratio) {
    ScreenRect logical{room.available.x - room.screen.x, room.available.y - room.screen.y,
                       room.available.width, room.available.height};
    if (room.compositorPlaces) {
        // The bounds say how large, not where: the compositor places the
        // window itself.
        if (room.bounds && room.bounds->width > 0 && room.bounds->height > 0) {
            logical.width = room.bounds->width;
            logical.height = room.bounds->height;
        } else if (room.available.x == room.screen.x && room.available.y == room.screen.y &&
                   room.available.width == room.screen.width &&
                   room.available.height == room.screen.height) {
            logical.height = std::max(logical.height - kPanelAllowance, 0);
        }
    }
    const int x = int(std::ceil(logical.x * ratio)), y = int(std::ceil(logical.y * ratio));
    // At a fractional scale a window laid out in whole logical pixels comes
    // out a little larger than asked.
    const int slack = ratio == std::floor(ratio) ? 0 : deviceRoundingSlack(ratio);
    return {x, y, int(std::floor((logical.x + logical.width) * ratio)) - x - slack,
            int(std::floor((logical.y + logical.height) * ratio)) - y - slack};
}

}  // namespace tessary

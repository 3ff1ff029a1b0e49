#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/image.h"

namespace tessary {

// A picture whose bytes vary without a short period, so no branch or cache
// effect favours one benchmark over its side-by-side reference.
inline Image busyPicture(int width, int height, int depth) {
    Image image = *createImage(width, height, depth);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = std::uint8_t(i * 7 + i / 4099 + i / 600011);
    return image;
}

}  // namespace tessary

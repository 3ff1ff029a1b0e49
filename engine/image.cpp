/*
 * Makes zero-filled pictures, refusing a bad size before any memory is asked for and giving none,
 * not an exception, when memory runs out. The pitch passed to allocate has to match what
 * Image::pitch() later works out from the depth and drawOnly set afterwards.
 */
#include "engine/image.h"

#include <new>

namespace tessary {

namespace {

bool sideFits(int side) { return side >= 1 && side <= kMaxImageSide; }

// 20000 x 20000 passes on both sides but not on the total: 400,000,000 is above 268,435,456.
bool sizeFits(int width, int height) {
    return sideFits(width) && sideFits(height) &&
           std::int64_t(width) * height <= kMaxImagePixels;
}

std::optional<Image> allocate(int width, int height, int pitch) {
    Image image;
    try {
        // 64-bit: the largest picture needs more than 4 GiB at 32 bits.
        image.pixels.resize(std::size_t(pitch) * std::size_t(height));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    image.width = std::int16_t(width);
    image.height = std::int16_t(height);
    return image;
}

}  // namespace

std::optional<Image> createImage(int width, int height, int depth) {
    if (depth < 24) depth = 24;
    if (depth != 24 && depth != 32) return std::nullopt;
    if (!sizeFits(width, height)) return std::nullopt;
    auto image = allocate(width, height, pitchFor(width, depth));
    if (image) image->depth = image->fileDepth = std::uint8_t(depth);
    return image;
}

std::optional<Image> createDrawOnlyImage(int width, int height, int fileDepth) {
    if (!sizeFits(width, height) || fileDepth < 1 || fileDepth > 32) return std::nullopt;
    // Four bytes per pixel whatever fileDepth is; drawOnly, set below, makes pitch() agree.
    auto image = allocate(width, height, width * 4);
    if (image) {
        image->depth = image->fileDepth = std::uint8_t(fileDepth);
        image->drawOnly = true;
    }
    return image;
}

}  // namespace tessary

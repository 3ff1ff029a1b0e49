/*
 * Converts between picture and device pixels with whole-number fractions. Lengths and far edges
 * round up, near edges and positions round down, and products are taken in 64 bits before
 * dividing.
 */
#include "app/view/zoom.h"

#include <cstdint>

namespace tessary {

namespace {

// Quotients rounded toward minus and plus infinity; `divisor` is positive.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    // Division truncates toward zero, which is one too high for an inexact negative value: -1 / 2
    // gives 0, and 0 * 2 > -1 corrects it to -1.
    return quotient * divisor > value ? quotient - 1 : quotient;
}

std::int64_t ceilDivide(std::int64_t value, std::int64_t divisor) {
    return -floorDivide(-value, divisor);
}

int scaledDown(int picture, Zoom zoom) {
    return int(floorDivide(std::int64_t(picture) * zoom.numerator, zoom.denominator));
}

int scaledUp(int picture, Zoom zoom) {
    return int(ceilDivide(std::int64_t(picture) * zoom.numerator, zoom.denominator));
}

}  // namespace

int zoomedLength(int length, Zoom zoom) { return scaledUp(length, zoom); }

int pictureCoordinate(int device, Zoom zoom) {
    // Dividing by the zoom swaps the fraction's parts: at 2/3, device pixel 3 gives 9 / 2, so
    // picture pixel 4.
    return int(floorDivide(std::int64_t(device) * zoom.denominator, zoom.numerator));
}

PixelRect deviceRect(const PixelRect& picture, Zoom zoom) {
    return {scaledDown(picture.left, zoom), scaledDown(picture.top, zoom),
            scaledUp(picture.right, zoom), scaledUp(picture.bottom, zoom)};
}

}  // namespace tessary

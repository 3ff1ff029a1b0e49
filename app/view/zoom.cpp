/*
 * Converts between picture and device pixels with integer fractions, and finds a zoom's place
 * among the steps. Products are widened to 64 bits before they are divided or compared. Both
 * rounding directions rest on floorDivide, so negative positions round consistently.
 */
#include "app/view/zoom.h"

#include <cstdint>
#include <numeric>

namespace tessary {

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    // Division truncates toward zero, so only an inexact negative value needs correcting: -7 / 4
    // gives -1, and -4 > -7 makes it -2.
    return quotient * divisor > value ? quotient - 1 : quotient;
}

namespace {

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

bool smallerThan(Zoom a, Zoom b) {
    return std::int64_t(a.numerator) * b.denominator < std::int64_t(b.numerator) * a.denominator;
}

Zoom reducedZoom(int numerator, int denominator) {
    // stepOf compares field by field, so 2/4 equals the step 1/2 only once reduced.
    const int common = std::gcd(numerator, denominator);
    return {numerator / common, denominator / common};
}

std::optional<int> stepAbove(Zoom zoom) {
    // The steps ascend, so the first larger one is nearest: 2/5 gives step 5, which is 1/2.
    for (int step = 0; step < kZoomStepCount; ++step)
        if (smallerThan(zoom, kZoomSteps[std::size_t(step)])) return step;
    return std::nullopt;
}

std::optional<int> stepBelow(Zoom zoom) {
    for (int step = kZoomStepCount - 1; step >= 0; --step)
        if (smallerThan(kZoomSteps[std::size_t(step)], zoom)) return step;
    return std::nullopt;
}

std::optional<int> stepOf(Zoom zoom) {
    for (int step = 0; step < kZoomStepCount; ++step)
        if (kZoomSteps[std::size_t(step)] == zoom) return step;
    return std::nullopt;
}

int zoomedLength(int length, Zoom zoom) { return scaledUp(length, zoom); }

int pictureCoordinate(int device, Zoom zoom) {
    return int(floorDivide(std::int64_t(device) * zoom.denominator, zoom.numerator));
}

PixelRect deviceRect(const PixelRect& picture, Zoom zoom) {
    // At 2/3, left 1 becomes floor(2/3) = 0 and right 2 becomes ceil(4/3) = 2.
    return {scaledDown(picture.left, zoom), scaledDown(picture.top, zoom),
            scaledUp(picture.right, zoom), scaledUp(picture.bottom, zoom)};
}

}  // namespace tessary

#include "app/view/device_pixels.h"

#include <cmath>

namespace tessary {

namespace {

// How far from a whole number a product of doubles may come out and still
// count as one.
constexpr double kWhole = 1e-6;
// Far enough to find the whole lengths of every ratio a desktop offers in
// steps of a quarter or less (1.25, 1.75: every fourth length).
constexpr int kSearch = 8;

bool isWhole(double value) { return std::abs(value - std::round(value)) < kWhole; }

int logicalCeil(int device, double ratio) { return int(std::ceil(device / ratio - kWhole)); }

}  // namespace

int wholeLogicalLength(int device, double ratio) {
    const int shortest = logicalCeil(device, ratio);
    for (int logical = shortest; logical < shortest + kSearch; ++logical)
        if (isWhole(logical * ratio)) return logical;
    return shortest;
}

int wholeLogicalLengthOver(int logical, double ratio) {
    return wholeLogicalLength(int(std::ceil(logical * ratio - 1e-9)), ratio);
}

int deviceLength(int logical, double ratio) { return int(std::lround(logical * ratio)); }

int deviceRoundingSlack(double ratio) {
    int slack = 0;
    // The lengths repeat with the period of the whole ones, which the search
    // bounds; twice that covers every remainder.
    for (int device = 1; device <= 2 * kSearch * int(std::ceil(ratio)); ++device) {
        const int excess = deviceLength(wholeLogicalLength(device, ratio), ratio) - device;
        if (excess > slack) slack = excess;
    }
    return slack;
}

int devicePixelOf(double logical, double ratio) {
    return int(std::floor(logical * ratio + ratio / 512 + kWhole));
}

double outputScale(int device, int logical) {
    constexpr double kStep = 120;
    return std::round(double(device) / logical * kStep) / kStep;
}

}  // namespace tessary

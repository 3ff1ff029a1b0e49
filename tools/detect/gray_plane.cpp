#include "tools/detect/gray_plane.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessary {

namespace {

// Luma of one pixel, alpha (where there is one) laid over white. BT.601
// weights, not the gray tool's BT.709 ones: this plane is never shown or
// saved, only read for text and faces, and BT.601 is the luma of JPEG's own
// YCbCr, in which most of the photos and screenshots read here were stored.
// The boxes found depend on these exact values, so they stay as they are.
std::uint8_t lumaAt(const std::uint8_t* pixel, int bytesPerPixel) {
    // The weights add up to 1000, so white stays 255, and the 500 rounds to nearest. Byte 0 takes
    // the blue weight: pixels are stored blue first.
    const int luma = (114 * pixel[0] + 587 * pixel[1] + 299 * pixel[2] + 500) / 1000;
    if (bytesPerPixel == 3) return std::uint8_t(luma);
    const int alpha = pixel[3];
    // Black at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127; at alpha 0 any colour gives 255.
    return std::uint8_t((luma * alpha + 255 * (255 - alpha) + 127) / 255);
}

GrayPlane lumaPlane(const Image& picture) {
    GrayPlane plane;
    plane.width = picture.width;
    plane.height = picture.height;
    plane.pixels.resize(std::size_t(plane.width) * plane.height);
    const int bytesPerPixel = picture.bytesPerPixel();
    for (int y = 0; y < plane.height; ++y) {
        const std::uint8_t* source = picture.row(y);
        std::uint8_t* target = plane.row(y);
        for (int x = 0; x < plane.width; ++x) target[x] = lumaAt(source + x * bytesPerPixel, bytesPerPixel);
    }
    return plane;
}

GrayPlane reducedPlane(const Image& picture, int reduction) {
    GrayPlane plane;
    plane.reduction = reduction;
    // Rounded up so that no edge pixels are lost: a width of 10 reduced by 4 gives 3 columns, the
    // last made of 2 pixels.
    plane.width = (picture.width + reduction - 1) / reduction;
    plane.height = (picture.height + reduction - 1) / reduction;
    plane.pixels.resize(std::size_t(plane.width) * plane.height);
    const int bytesPerPixel = picture.bytesPerPixel();
    std::vector<std::uint32_t> sums(plane.width);
    for (int y = 0; y < plane.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const int top = y * reduction;
        const int rows = std::min(reduction, picture.height - top);
        for (int r = 0; r < rows; ++r) {
            const std::uint8_t* source = picture.row(top + r);
            for (int x = 0; x < picture.width; ++x)
                sums[x / reduction] += lumaAt(source + x * bytesPerPixel, bytesPerPixel);
        }
        std::uint8_t* target = plane.row(y);
        for (int x = 0; x < plane.width; ++x) {
            // Dividing by the full block size instead would darken the partial blocks at the
            // edges.
            const int columns = std::min(reduction, picture.width - x * reduction);
            const std::uint32_t count = std::uint32_t(columns * rows);
            target[x] = std::uint8_t((sums[x] + count / 2) / count);
        }
    }
    return plane;
}

GrayPlane enlargedPlane(const GrayPlane& source, int enlargement) {
    GrayPlane plane;
    plane.enlargement = enlargement;
    plane.width = source.width * enlargement;
    plane.height = source.height * enlargement;
    plane.pixels.resize(std::size_t(plane.width) * plane.height);
    // Plane pixel centres map onto the source's at (x + 0.5) / n - 0.5, in
    // steps of 1 / 2n: kept in those steps, the blend is exact in integers
    // and rounds halves up.
    const int steps = 2 * enlargement;
    struct Sample {
        int low, high, weight;  // weight of `high` in steps
    };
    auto samples = [&](int length, int size) {
        std::vector<Sample> out(std::size_t(length), Sample{});
        for (int at = 0; at < length; ++at) {
            const int position = std::clamp(2 * at + 1 - enlargement, 0, steps * (size - 1));
            const int low = position / steps;
            out[std::size_t(at)] = {low, std::min(low + 1, size - 1), position - low * steps};
        }
        return out;
    };
    const std::vector<Sample> across = samples(plane.width, source.width);
    const std::vector<Sample> down = samples(plane.height, source.height);
    const int whole = steps * steps;
    for (int y = 0; y < plane.height; ++y) {
        const Sample& v = down[std::size_t(y)];
        const std::uint8_t* upper = source.row(v.low);
        const std::uint8_t* lower = source.row(v.high);
        std::uint8_t* target = plane.row(y);
        for (int x = 0; x < plane.width; ++x) {
            const Sample& h = across[std::size_t(x)];
            const int top = upper[h.low] * (steps - h.weight) + upper[h.high] * h.weight;
            const int bottom = lower[h.low] * (steps - h.weight) + lower[h.high] * h.weight;
            target[x] = std::uint8_t((top * (steps - v.weight) + bottom * v.weight + whole / 2) / whole);
        }
    }
    return plane;
}

}  // namespace

GrayPlane grayPlaneOf(const Image& picture, int enlargement, int reduction) {
    if (reduction > 1) return reducedPlane(picture, reduction);
    GrayPlane plane = lumaPlane(picture);
    return enlargement > 1 ? enlargedPlane(plane, enlargement) : plane;
}

int reductionFor(int width, int height, std::int64_t maxPixels) {
    int reduction = 1;
    // The product is taken in 64 bits, as large sides would overflow an int. 5000 x 4000 with a
    // limit of 12 million stops at 2, with 2500 x 2000. The limit must be at least 1, the least
    // the product can reach.
    while (std::int64_t((width + reduction - 1) / reduction) * ((height + reduction - 1) / reduction) >
           maxPixels)
        ++reduction;
    return reduction;
}

PixelRect pictureBoxOf(const GrayPlane& plane, double left, double top, double right,
                       double bottom, double marginX, double marginY, const Image& picture) {
    // On a plane enlarged twice, a box from 101 to 121 with a margin of 3 spans 47.5 to 63.5,
    // which widens to 47 and 64.
    const double scale = double(plane.reduction) / plane.enlargement;
    const double x0 = std::floor(left * scale - marginX);
    const double y0 = std::floor(top * scale - marginY);
    const double x1 = std::ceil(right * scale + marginX);
    const double y1 = std::ceil(bottom * scale + marginY);
    PixelRect box;
    // Clamped while still a double, so that the cast to int can't overflow. A box wholly outside
    // the picture comes out empty.
    box.left = int(std::clamp(x0, 0.0, double(picture.width)));
    box.top = int(std::clamp(y0, 0.0, double(picture.height)));
    box.right = int(std::clamp(x1, 0.0, double(picture.width)));
    box.bottom = int(std::clamp(y1, 0.0, double(picture.height)));
    return box;
}

}  // namespace tessary

/*
 * Replaces a box in a picture with a row of flat blocks, working in place. The background fill
 * runs first and overwrites the box, so the block means are then read from filled pixels, not from
 * what stood there. Blocks don't overlap, so painting one leaves the next one's mean unaffected.
 */
#include "tools/text_mosaic.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "tools/erase_fill.h"

namespace tessary {

namespace {

// The mean of every channel of the block, alpha too, halves rounded up.
std::array<std::uint8_t, 4> meanOf(Image& image, int left, int right, int top, int bottom) {
    const int channels = image.bytesPerPixel();
    std::array<std::uint64_t, 4> sum{};
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* p = image.row(y) + std::size_t(left) * channels;
        for (int x = left; x < right; ++x, p += channels)
            for (int c = 0; c < channels; ++c) sum[std::size_t(c)] += p[c];
    }
    const std::uint64_t area = std::uint64_t(right - left) * std::uint64_t(bottom - top);
    std::array<std::uint8_t, 4> mean{};
    // Adding half the divisor rounds to nearest: a sum of 5 over 2 pixels gives (10 + 2) / 4 = 3.
    // On a 24-bit picture the fourth entry stays 0 and is not painted.
    for (std::size_t c = 0; c < 4; ++c) mean[c] = std::uint8_t((2 * sum[c] + area) / (2 * area));
    return mean;
}

// The summed channels pick one direction for all three, and neither branch can leave 0 to 255: 200
// becomes 175, 40 becomes 66.
void shade(std::array<std::uint8_t, 4>& colour) {
    const bool light = colour[0] + colour[1] + colour[2] >= 3 * 128;
    for (std::size_t c = 0; c < 3; ++c)
        colour[c] = std::uint8_t(light ? colour[c] - colour[c] / 8
                                       : colour[c] + (255 - colour[c]) / 8);
}

void paint(Image& image, int left, int right, int top, int bottom,
           const std::array<std::uint8_t, 4>& colour) {
    const int channels = image.bytesPerPixel();
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* p = image.row(y) + std::size_t(left) * channels;
        for (int x = left; x < right; ++x, p += channels)
            std::copy_n(colour.begin(), channels, p);
    }
}

}  // namespace

std::optional<PixelRect> textMosaicRect(Image& image, const PixelRect& rect) {
    const std::optional<PixelRect> area = eraseRect(image, rect);
    if (!area) return std::nullopt;
    const int width = area->width(), height = area->height();
    // Width over height, rounded: 100 x 30 gives 3 blocks, with edges at 0, 33, 66 and 100. The
    // count never exceeds the width, so no block is empty and meanOf never divides by zero.
    const int blocks = std::max(1, (width + height / 2) / height);
    for (int i = 0; i < blocks; ++i) {
        // Edges at whole fractions of the width: the blocks differ by one
        // pixel at most and together fill it.
        const int left = area->left + int(std::int64_t(width) * i / blocks);
        const int right = area->left + int(std::int64_t(width) * (i + 1) / blocks);
        std::array<std::uint8_t, 4> colour = meanOf(image, left, right, area->top, area->bottom);
        if (i % 2) shade(colour);
        paint(image, left, right, area->top, area->bottom, colour);
    }
    return area;
}

}  // namespace tessary

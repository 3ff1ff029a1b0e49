#include "app/view/reduced_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tessary {
namespace {

// Bytes at random from 256 - `levels` to 255.
Image randomPicture(int width, int height, int levels) {
    Image picture = *createImage(width, height, 24);
    std::mt19937 random(5);
    for (std::uint8_t& byte : picture.pixels) byte = std::uint8_t(255 - random() % levels);
    return picture;
}

// Device pixel (dx, dy) by its definition: device pixel d spans
// [d * denominator, (d + 1) * denominator) and canvas pixel i spans
// [i * numerator, (i + 1) * numerator); each canvas pixel weighs its overlap,
// and the average is rounded to nearest. White where no canvas pixel is.
std::uint32_t areaAverage(const Image& picture, Zoom zoom, int dx, int dy) {
    const auto overlap = [&](int device, int i) {
        return std::max(0, std::min((device + 1) * zoom.denominator, (i + 1) * zoom.numerator) -
                               std::max(device * zoom.denominator, i * zoom.numerator));
    };
    // The canvas pixels that can overlap, and one more each side.
    const auto firstUnder = [&](int device) {
        return std::max(0, device * zoom.denominator / zoom.numerator - 1);
    };
    const auto endUnder = [&](int device, int length) {
        return std::min(length, (device + 1) * zoom.denominator / zoom.numerator + 2);
    };
    long long total = 0, sums[3] = {0, 0, 0};
    for (int y = firstUnder(dy); y < endUnder(dy, picture.height); ++y)
        for (int x = firstUnder(dx); x < endUnder(dx, picture.width); ++x) {
            const long long weight = overlap(dx, x) * overlap(dy, y);
            const std::uint8_t* p = picture.row(y) + 3 * x;
            total += weight;
            for (int c = 0; c < 3; ++c) sums[c] += weight * p[c];
        }
    if (total == 0) return 0xFFFFFFFFu;
    const auto mean = [&](int c) { return std::uint32_t((sums[c] + total / 2) / total); };
    return 0xFF000000u | mean(2) << 16 | mean(1) << 8 | mean(0);
}

// Any zoom below 1, the window's steps and those that fit a picture to the
// screen, with small denominators and large ones, and any block of device
// pixels, rendered into a target wider than the block, of any picture and
// of a nearly white one, whose sums are the largest: every pixel is the
// area average, and the target's words beside the block stay as they were.
TEST(ReducedColumnsTest, AnyBlockAtAnyReductionIsTheAreaAverage) {
    const struct {
        const char* name;
        Zoom zoom;
    } cases[] = {
        {"a fifth", {1, 5}},           {"a seventh", {1, 7}},     {"a twelfth", {1, 12}},
        {"three quarters", {3, 4}},    {"two fifths", {2, 5}},    {"three eighths", {3, 8}},
        {"five sixteenths", {5, 16}},  {"seven eighths", {7, 8}}, {"a sixteenth", {1, 16}},
        // Fitting to the screen gives the room over the picture's length.
        {"18/23", {18, 23}},           {"23/40", {23, 40}},       {"1203/4000", {1203, 4000}},
        {"1/300", {1, 300}},           {"7/32767", {7, 32767}},   {"32766/32767", {32766, 32767}},
    };
    const Image pictures[] = {randomPicture(61, 43, 256), randomPicture(61, 43, 2)};
    constexpr std::uint32_t kUntouched = 0x12345678u;
    for (const auto& c : cases)
        for (const Image& picture : pictures) {
            // One column and one row past the edges.
            const int width = zoomedLength(picture.width, c.zoom) + 1;
            const int height = zoomedLength(picture.height, c.zoom) + 1;
            for (const PixelRect block : {PixelRect{0, 0, width, height},
                                          PixelRect{width / 3, height / 2, width, height - 1},
                                          PixelRect{1, 1, 2, height}}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << (&picture == pictures ? "" : ", nearly white")
                             << ", columns " << block.left << " to " << block.right << ", rows "
                             << block.top << " to " << block.bottom);
                const ReducedColumns columns(picture.width, c.zoom, block.left, block.right);
                const std::ptrdiff_t stride = block.width() + 3;
                std::vector<std::uint32_t> target(std::size_t(stride * block.height()),
                                                  kUntouched);
                columns.render(picture, block.top, block.bottom, target.data(), stride);
                for (int y = 0; y < block.height(); ++y) {
                    for (int x = 0; x < block.width(); ++x)
                        ASSERT_EQ(target[std::size_t(y * stride + x)],
                                  areaAverage(picture, c.zoom, block.left + x, block.top + y))
                            << "device pixel " << block.left + x << "," << block.top + y;
                    for (std::ptrdiff_t x = block.width(); x < stride; ++x)
                        ASSERT_EQ(target[std::size_t(y * stride + x)], kUntouched);
                }
            }
        }
}

// At a large denominator a device pixel whole on the picture holds the most
// canvas pixels with the most weight: the sums are at their largest, and a
// nearly white picture brings them close to the most its bytes can give.
TEST(ReducedColumnsTest, WholeDevicePixelsOfLargeDenominatorsAreExact) {
    const Image picture = randomPicture(601, 601, 2);
    for (const Zoom zoom : {Zoom{1, 300}, Zoom{301, 600}, Zoom{1203, 4000}, Zoom{2, 601}}) {
        SCOPED_TRACE(testing::Message() << zoom.numerator << "/" << zoom.denominator);
        const int width = zoomedLength(picture.width, zoom);
        const int height = zoomedLength(picture.height, zoom);
        const ReducedColumns columns(picture.width, zoom, 0, width);
        std::vector<std::uint32_t> target(std::size_t(width * height));
        columns.render(picture, 0, height, target.data(), width);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(target[std::size_t(y * width + x)], areaAverage(picture, zoom, x, y))
                    << "device pixel " << x << "," << y;
    }
}

}  // namespace
}  // namespace tessary

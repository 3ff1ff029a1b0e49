/*
 * Checks that raw stretching copies whole source pixels and picks the right one for each
 * destination pixel. The source encodes each pixel's position in its bytes, and decoding a result
 * pixel tells where it came from. The tests compare that position with the expected column and
 * row, for whole factors and for uneven ratios.
 */
#include "engine/resample/raw_stretch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tessary {
namespace {

// Each pixel names its position in every byte, alpha included.
Image numbered(int width, int height, int depth) {
    // Pixel (2, 1) holds 18, 82, 146 and, at 32 bits, 210. Width and height must not exceed 16, or
    // positions could no longer be told apart.
    Image image = *createImage(width, height, depth);
    const int bpp = image.bytesPerPixel();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bpp; ++c)
                image.row(y)[x * bpp + c] = std::uint8_t(16 * y + x + 64 * c);
    return image;
}

// The (x, y) of the source pixel that destination pixel (x, y) copied.
std::pair<int, int> sourceOf(const Image& image, int x, int y) {
    const int bpp = image.bytesPerPixel();
    const std::uint8_t* p = image.row(y) + x * bpp;
    // Each later byte must sit 64 above the one before, so a pixel blended or pieced together from
    // several sources is caught before its position is decoded: 18 gives x = 18 % 16 = 2 and y =
    // 18 / 16 = 1.
    for (int c = 1; c < bpp; ++c) EXPECT_EQ(p[c], std::uint8_t(p[0] + 64 * c)) << "mixed bytes";
    return {p[0] % 16, p[0] / 16};
}

Image stretched(const Image& source, int width, int height) {
    Image destination = *createImage(width, height, source.depth);
    EXPECT_TRUE(rawStretch(source, destination));
    return destination;
}

TEST(RawStretchTest, WholeFactorsRepeatEveryPixelIntoABlock) {
    for (int depth : {24, 32}) {
        const Image result = stretched(numbered(3, 2, depth), 30, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(sourceOf(result, x, y), std::make_pair(x / 10, y / 10))
                    << depth << " bits at " << x << "," << y;
    }
}

TEST(RawStretchTest, OtherRatiosCopyFloorOfDestinationTimesSourceOverDestination) {
    const struct {
        const char* name;
        int srcW, srcH, dstW, dstH;
        std::vector<int> columns, rows;
    } cases[] = {
        {"3 into 7 across, 2 into 5 down", 3, 2, 7, 5, {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 1, 1}},
        {"7 into 3 across, 5 into 2 down", 7, 5, 3, 2, {0, 2, 4}, {0, 2}},
    };
    // For 3 into 7, column 4 copies 4 * 3 / 7 = 1 and column 5 copies 5 * 3 / 7 = 2, both rounded
    // down. For 7 into 3, column 1 copies 7 / 3 = 2.
    for (const auto& c : cases) {
        const Image result = stretched(numbered(c.srcW, c.srcH, 24), c.dstW, c.dstH);
        for (int y = 0; y < c.dstH; ++y)
            for (int x = 0; x < c.dstW; ++x)
                EXPECT_EQ(sourceOf(result, x, y),
                          std::make_pair(c.columns[std::size_t(x)], c.rows[std::size_t(y)]))
                    << c.name << " at " << x << "," << y;
    }
}

}  // namespace
}  // namespace tessary

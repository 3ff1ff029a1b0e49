#include "engine/resample/area_average.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tessary {
namespace {

// Picture rows from the top, blue, green, red per pixel.
Image picture(int width, const std::vector<std::vector<int>>& rows) {
    Image image = *createImage(width, int(rows.size()), 24);
    for (int y = 0; y < image.height; ++y)
        for (int i = 0; i < width * 3; ++i)
            image.row(y)[i] = std::uint8_t(rows[std::size_t(y)][std::size_t(i)]);
    return image;
}

std::vector<int> rowOf(const Image& image, int y) {
    return std::vector<int>(image.row(y), image.row(y) + image.width * 3);
}

Image averaged(const Image& source, int width, int height) {
    Image destination = *createImage(width, height, source.depth);
    EXPECT_TRUE(areaAverage(source, destination));
    return destination;
}

TEST(AreaAverageTest, WholeRatiosGiveEachBlockItsMeanRoundedHalfUp) {
    // 30 x 20 into 3 x 2: block (bx, by) alternates two values whose mean is
    // v + 0.5 in blue, exactly v in green, and v + 0.25 in red.
    Image source = *createImage(30, 20, 24);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const int v = 40 * (x / 10) + 120 * (y / 10);
            const int odd = (x + y) % 2;
            std::uint8_t* p = source.row(y) + x * 3;
            p[0] = std::uint8_t(v + odd);
            p[1] = std::uint8_t(v);
            p[2] = std::uint8_t(v + (odd && x % 4 < 2 ? 1 : 0));
        }
    const Image result = averaged(source, 3, 2);
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 3; ++bx) {
            const int v = 40 * bx + 120 * by;
            const std::uint8_t* p = result.row(by) + bx * 3;
            EXPECT_EQ(p[0], v + 1) << "block " << bx << "," << by << " blue";
            EXPECT_EQ(p[1], v) << "block " << bx << "," << by << " green";
            EXPECT_EQ(p[2], v) << "block " << bx << "," << by << " red";
        }
}

TEST(AreaAverageTest, LargeBlocksRoundTheirMeanHalfUpToo) {
    // Blocks of 300 pixels: past what small blocks keep in narrow sums and
    // look up instead of dividing. Alternating 100 and 101 average 100.5.
    const struct {
        const char* name;
        int width, height;
    } cases[] = {{"300 across", 300, 1}, {"300 down", 1, 300}, {"300 x 300", 300, 300}};
    for (const auto& c : cases) {
        Image source = *createImage(c.width, c.height, 24);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int b = 0; b < 3; ++b)
                    source.row(y)[x * 3 + b] = std::uint8_t(100 + (x + y) % 2 + 50 * b);
        EXPECT_EQ(rowOf(averaged(source, 1, 1), 0), (std::vector<int>{101, 151, 201})) << c.name;
    }
}

TEST(AreaAverageTest, PixelsCutByAnEdgeCountByTheirShareOnEachSide) {
    // Three pixels into two: the middle one gives half of itself to each.
    // Left: (2a + b) / 3, right: (b + 2c) / 3.
    const Image across = averaged(picture(3, {{0, 3, 6, 100, 4, 7, 200, 5, 8}}), 2, 1);
    EXPECT_EQ(rowOf(across, 0), (std::vector<int>{33, 3, 6, 167, 5, 8}));
    // The same counted from the top row down, not from the stored bottom row.
    const Image down = averaged(picture(1, {{0, 0, 0}, {100, 100, 100}, {200, 255, 0}}), 1, 2);
    EXPECT_EQ(rowOf(down, 0), (std::vector<int>{33, 33, 33}));
    EXPECT_EQ(rowOf(down, 1), (std::vector<int>{167, 203, 33}));
}

TEST(AreaAverageTest, RowPaddingNeitherLeaksInNorGetsWritten) {
    // 10 pixels take 30 of a 32-byte row; 5 pixels take 15 of 16.
    Image source = *createImage(10, 2, 24);
    for (int y = 0; y < 2; ++y) {
        for (int i = 0; i < 30; ++i) source.row(y)[i] = 10;
        source.row(y)[30] = source.row(y)[31] = 0xFF;
    }
    const Image result = averaged(source, 5, 1);
    EXPECT_EQ(rowOf(result, 0), std::vector<int>(15, 10));
    EXPECT_EQ(result.row(0)[15], 0);
}

}  // namespace
}  // namespace tessary

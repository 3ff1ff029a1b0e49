/*
 * Checks the operations that change one rectangle of a picture: mosaic, cover and gray, along with
 * the clipping and the block size that go with them. Pictures are drawn from a linear ramp, so
 * that the mean of a block can be worked out by hand. The mosaic is given a rectangle already
 * clipped, while cover and gray are given raw ones and must clip for themselves. Each test of an
 * operation also looks outside the rectangle, where pixels must stay as they were.
 */
#include "tools/rect_operations.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "tests/tools/tool_test_support.h"
#include "tools/gray.h"

namespace tessary {
namespace {

using test::alphaAt;
using test::colourAt;
using test::picture;

// Colour and alpha grow by 10 per step right and down, so a block's mean is
// easy to work out by hand: red is 10 times its mean column.
Color ramp(int x, int y) { return rgb(10 * x, 10 * y, 200 - 10 * x); }
std::uint8_t rampAlpha(int x, int y) { return std::uint8_t(5 * x + 7 * y); }

// 13 pixels of 3 bytes leave one byte of row padding at 24 bits.
constexpr int kWidth = 13;

std::array<int, 4> sides(const PixelRect& r) { return {r.left, r.top, r.right, r.bottom}; }
// No rectangle becomes four times -1, which no clipped rectangle can equal, so a missing result
// fails a comparison instead of passing for an empty one.
std::array<int, 4> sides(const std::optional<PixelRect>& r) {
    return r ? sides(*r) : std::array<int, 4>{-1, -1, -1, -1};
}

struct Block {
    int left, top, right, bottom;  // right and bottom just past the block
};

// The mean of each channel of a block, halves rounded up.
std::array<int, 4> meanOf(const Image& image, const Block& b) {
    std::array<int, 4> sum{};
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            for (int c = 0; c < image.bytesPerPixel(); ++c)
                sum[std::size_t(c)] += image.row(y)[x * image.bytesPerPixel() + c];
    // Adding half the divisor before dividing rounds halves up in whole numbers: a sum of 101 over
    // 2 pixels gives (202 + 2) / 4 = 51. At 24 bits the unused fourth sum stays 0 and gives 0.
    const int area = (b.right - b.left) * (b.bottom - b.top);
    std::array<int, 4> mean{};
    for (std::size_t c = 0; c < 4; ++c) mean[c] = (2 * sum[c] + area) / (2 * area);
    return mean;
}

TEST(MosaicRectTest, EachBlockIsTheExactMeanOfItsPixels) {
    // A side holds as many blocks as fit whole, but at least one, and the leftover pixels go one
    // each to the first blocks. So 11 columns in blocks of 4 make two blocks, of 6 and 5, and 7
    // rows in blocks of 2 make three, of 3, 2 and 2. A block is smaller than asked only where the
    // whole side is.
    const struct {
        const char* name;
        int x, y, width, height;
        int blockSize;
        std::vector<Block> blocks;  // the whole grid, as the clipped rectangle holds it
    } cases[] = {
        {"whole blocks inside", 2, 1, 8, 4, 4, {{2, 1, 6, 5}, {6, 1, 10, 5}}},
        {"leftover to the first block", 0, 0, 11, 4, 4, {{0, 0, 6, 4}, {6, 0, 11, 4}}},
        {"past the right and bottom edges", 8, 5, 10, 10, 2,
         {{8, 5, 11, 8}, {11, 5, 13, 8}}},
        {"past the left and top edges", -5, -5, 9, 8, 3, {{0, 0, 4, 3}}},
        {"a side shorter than a block", 0, 0, 3, 8, 5, {{0, 0, 3, 8}}},
        {"three rows of blocks, the first taller", 1, 0, 2, 7, 2,
         {{1, 0, 3, 3}, {1, 3, 3, 5}, {1, 5, 3, 7}}},
    };
    for (int depth : {24, 32})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << depth << " bits");
            const Image before = picture(kWidth, 8, depth, ramp, rampAlpha);
            Image image = before;
            // The grid starts at the clipped corner, not at the one asked for: x = -5 with a width
            // of 9 leaves columns 0 to 3, which form one block of 4 for a size of 3.
            const PixelRect rect = clipToPicture(c.x, c.y, c.width, c.height, kWidth, 8);
            ASSERT_EQ(sides(mosaicRect(image, rect, c.blockSize)), sides(rect));
            // Marks the pixels of the listed blocks, so the second pass can require all others to
            // be unchanged.
            std::vector<bool> covered(kWidth * 8);
            for (const Block& b : c.blocks) {
                // The means come from the untouched picture, as the blocks of the result are
                // already flat.
                const std::array<int, 4> mean = meanOf(before, b);
                for (int y = b.top; y < b.bottom; ++y)
                    for (int x = b.left; x < b.right; ++x) {
                        covered[std::size_t(y * kWidth + x)] = true;
                        const std::uint8_t* p = image.row(y) + x * image.bytesPerPixel();
                        for (int ch = 0; ch < image.bytesPerPixel(); ++ch)
                            ASSERT_EQ(p[ch], mean[std::size_t(ch)])
                                << "channel " << ch << " at " << x << "," << y;
                    }
            }
            // Pixels outside the blocks keep every byte, and so does row padding.
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    if (covered[std::size_t(y * kWidth + x)]) continue;
                    ASSERT_EQ(colourAt(image, x, y), colourAt(before, x, y)) << x << "," << y;
                    if (depth == 32) {
                        ASSERT_EQ(alphaAt(image, x, y), alphaAt(before, x, y)) << x << "," << y;
                    }
                }
                if (depth == 24) {
                    // Byte 39 is the padding after 13 pixels of 3 bytes.
                    EXPECT_EQ(image.row(y)[3 * kWidth], 0xEE);
                }
            }
        }
}

TEST(MosaicRectTest, HandWorkedBlocks) {
    // 11 columns in blocks of 4: two blocks, of 6 and 5 columns.
    Image image = picture(12, 4, 32, ramp, rampAlpha);
    ASSERT_TRUE(mosaicRect(image, {0, 0, 11, 4}, 4));
    // Columns 0-5 and rows 0-3: mean column 2.5, mean row 1.5.
    EXPECT_EQ(colourAt(image, 0, 0), rgb(25, 15, 175));
    EXPECT_EQ(colourAt(image, 5, 3), rgb(25, 15, 175));
    EXPECT_EQ(alphaAt(image, 3, 2), 23);  // 5 * 2.5 + 7 * 1.5 = 23
    // Columns 6-10: mean column 8.
    EXPECT_EQ(colourAt(image, 6, 0), rgb(80, 15, 120));
    EXPECT_EQ(alphaAt(image, 10, 3), 51);  // 5 * 8 + 7 * 1.5 = 50.5, halves up
    EXPECT_EQ(colourAt(image, 11, 0), ramp(11, 0));
}

TEST(MosaicRectTest, StrongBlockSizeLeavesAtMostEightBlocksOnTheShorterSide) {
    // The size is an eighth of the shorter side, rounded up, and at least 2: 64 gives 8 and 65
    // gives 9. Rounding down would give 8 for 65 as well. The rectangle starts at 5, so a size
    // taken from its right or bottom edge instead of its width or height would be wrong.
    const struct {
        int width, height, expected;
    } cases[] = {{100, 16, 2}, {17, 100, 3}, {80, 64, 8}, {65, 65, 9}, {3, 3, 2}, {1, 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(strongBlockSize({5, 5, 5 + c.width, 5 + c.height}), c.expected)
            << c.width << "x" << c.height;
}

TEST(RectOperationsTest, ClippingIsSafeForAnyCoordinates) {
    const struct {
        const char* name;
        // Kept in 64 bits because the sum of start and width can pass the int range: 2147483000
        // twice is over 4 billion. From the far left, -2147483648 + 2147483654 leaves a right edge
        // of 6.
        std::int64_t x, y, width, height;
        PixelRect expected;
    } cases[] = {
        {"inside", 2, 3, 4, 2, {2, 3, 6, 5}},
        {"past every edge", -3, -1, 100, 100, {0, 0, 13, 8}},
        {"right of the picture", 13, 0, 4, 4, {}},
        {"above the picture", 0, -4, 4, 4, {}},
        {"sums past the int range", 2147483000, 5, 2147483000, 2000, {}},
        {"from far left to the middle", -2147483648, 2, 2147483654, 1, {0, 2, 6, 3}},
    };
    for (const auto& c : cases) {
        // Nothing in common gives the same empty rectangle on whichever side the request lies, so
        // callers have one form to test for.
        EXPECT_EQ(sides(clipToPicture(c.x, c.y, c.width, c.height, 13, 8)), sides(c.expected))
            << c.name;
    }
}

TEST(RectOperationsTest, CoverAndGrayChangeOnlyThePartInside) {
    const struct {
        const char* name;
        PixelRect rect;
        // The part of the rectangle within the 13x8 picture, written out by hand so that the
        // expected result doesn't depend on the clipping code.
        Block inside;
    } cases[] = {
        {"inside", {2, 3, 6, 5}, {2, 3, 6, 5}},
        {"past the right and bottom edges", {9, 6, 109, 106}, {9, 6, 13, 8}},
        {"past the left and top edges", {-3, -1, 2, 2}, {0, 0, 2, 2}},
        {"the whole picture and more", {-1, -1, 14, 9}, {0, 0, 13, 8}},
        {"wholly outside", {13, 0, 17, 4}, {0, 0, 0, 0}},
    };
    for (int depth : {24, 32})
        for (bool cover : {true, false})
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << depth << " bits, "
                                                << (cover ? "cover" : "gray"));
                const Image before = picture(kWidth, 8, depth, ramp, rampAlpha);
                Image image = before;
                const auto changed = cover ? coverRect(image, c.rect) : grayRect(image, c.rect);
                // The row wholly outside is the one whose inside part has a right edge of 0, and
                // there the call must return no rectangle.
                EXPECT_EQ(changed.has_value(), c.inside.right > 0);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const Block& b = c.inside;
                        const bool in = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
                        const Color was = colourAt(before, x, y);
                        // Pixels outside keep their colour; inside, the cover gives black and gray
                        // gives what grayOf makes of the colour before the call.
                        const Color expected = !in ? was : cover ? rgb(0, 0, 0) : grayOf(was);
                        ASSERT_EQ(colourAt(image, x, y), expected) << x << "," << y;
                        if (depth != 32) continue;
                        // Only the cover sets alpha, to opaque; graying leaves it alone, as does
                        // either operation outside the rectangle.
                        const int alpha = in && cover ? 255 : alphaAt(before, x, y);
                        ASSERT_EQ(alphaAt(image, x, y), alpha) << x << "," << y;
                    }
                // The padding must hold even for rectangles that reach past the right edge, where
                // a fill that isn't clipped would write first.
                for (int y = 0; y < 8 && depth == 24; ++y)
                    EXPECT_EQ(image.row(y)[3 * kWidth], 0xEE);
            }
}

}  // namespace
}  // namespace tessary

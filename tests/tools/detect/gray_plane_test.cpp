/*
 * Checks a picture's luma plane in both directions: pixels turned into a plane that is averaged
 * down or blended up, and boxes on a plane turned back into picture pixels. The first two tests
 * share one small picture whose values can be worked out by hand. The last needs no plane pixels,
 * since the mapping there rests on the two scale factors, the margins and the picture's size.
 */
#include "tools/detect/gray_plane.h"

#include <gtest/gtest.h>

#include <array>

namespace tessary {
namespace {

// A 5x3 picture at 32 bits whose luma rises by 10 per column and 100 per row,
// with its bottom-right pixel transparent.
Image steps() {
    Image image = *createImage(5, 3, 32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = image.row(y) + x * 4;
            // The largest value is 10 * 4 + 100 * 2 = 240, so no luma wraps in its byte.
            p[0] = p[1] = p[2] = std::uint8_t(10 * x + 100 * y);
            p[3] = 255;
        }
    image.row(2)[4 * 4 + 3] = 0;
    return image;
}

TEST(GrayPlaneTest, ReductionAveragesBlocksAndTransparencyReadsAsWhite) {
    const GrayPlane plane = grayPlaneOf(steps(), 1, 2);
    // Sizes round up, so the odd fifth column and third row get blocks of their own: the first
    // block averages 0, 10, 100 and 110 to 55, the last holds the transparent pixel alone.
    ASSERT_EQ(plane.width, 3);
    ASSERT_EQ(plane.height, 2);
    EXPECT_EQ(plane.reduction, 2);
    // Rows 0-1 then row 2 alone; columns 0-1, 2-3, then 4 alone (white at the bottom).
    const std::array<int, 6> expected{55, 75, 90, 205, 225, 255};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(plane.pixels[i], expected[i]) << i;
}

TEST(GrayPlaneTest, EnlargementKeepsCornersAndBlendsBetween) {
    const GrayPlane plane = grayPlaneOf(steps(), 2, 1);
    ASSERT_EQ(plane.width, 10);
    ASSERT_EQ(plane.height, 6);
    EXPECT_EQ(plane.row(0)[0], 0);
    EXPECT_EQ(plane.row(0)[1], 3);  // a quarter of the way to 10, rounded
    // The far corner comes from the transparent pixel, so it is 255 and not its stored 240.
    EXPECT_EQ(plane.row(5)[9], 255);
}

TEST(GrayPlaneTest, BoxesMapBackGrownAndClipped) {
    const Image picture = *createImage(100, 80, 24);
    // Left and top round down, right and bottom up, so a pixel touched in part is taken whole: 21
    // / 2 = 10.5 gives 10, 61 / 2 = 30.5 gives 31. The margin counts picture pixels, added after
    // scaling: 10 * 3 - 2.5 = 27.5 gives 27, and 20 * 3 + 2.5 = 62.5 gives 63.
    struct Case {
        const char* name;
        int enlargement, reduction;
        double left, top, right, bottom, margin;
        std::array<int, 4> expected;
    } cases[] = {
        {"as is", 1, 1, 10, 20, 30, 40, 0, {10, 20, 30, 40}},
        {"enlarged, halves taken whole", 2, 1, 21, 41, 61, 81, 0, {10, 20, 31, 41}},
        {"enlarged three times", 3, 1, 10, 10, 20, 20, 0, {3, 3, 7, 7}},
        {"reduced by three", 1, 3, 10, 10, 20, 20, 2.5, {27, 27, 63, 63}},
        {"clipped", 1, 1, 2, 70, 98, 79, 5, {0, 65, 100, 80}},
    };
    for (const Case& c : cases) {
        GrayPlane plane;
        plane.enlargement = c.enlargement;
        plane.reduction = c.reduction;
        const PixelRect box =
            pictureBoxOf(plane, c.left, c.top, c.right, c.bottom, c.margin, c.margin, picture);
        EXPECT_EQ((std::array{box.left, box.top, box.right, box.bottom}), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tessary

/*
 * Checks the gray of a single colour first, against a table and over all 256 grays, and then uses
 * that function as the measure for graying a whole picture. The picture tests go through the tool
 * state, where the work image is replaced by its gray form while alpha, row padding and the brush
 * position stay. A state without an editable work image must report that nothing changed.
 */
#include "tools/gray.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/tools/tool_test_support.h"

namespace tessary {
namespace {

using test::colourAt;
using test::picture;

// The expected number stands for all three channels of the result. The table fits weights of
// 0.2126, 0.7152 and 0.0722: for rgb(0, 41, 44) they give 29.3232 + 3.1768 = 32.5, which goes to
// the even 32, while 63.5 goes to 64.
struct GrayCase {
    const char* name;
    Color colour;
    unsigned expected;
};

// The ties are the point: sums landing exactly on a half must round to even,
// and only the agreed blue weight puts rgb(0, 14, 76) on 15.5.
const GrayCase kGrayCases[] = {
    {"white, sum just below 255", rgb(255, 255, 255), 255},
    {"black", rgb(0, 0, 0), 0},
    {"pure red", rgb(255, 0, 0), 54},
    {"pure green", rgb(0, 255, 0), 182},
    {"pure blue", rgb(0, 0, 255), 18},
    {"mixed", rgb(200, 100, 50), 118},
    {"tie 32.5 to even", rgb(0, 41, 44), 32},
    {"tie 46.5 to even", rgb(0, 42, 228), 46},
    {"tie 63.5 only in double sums", rgb(0, 69, 196), 64},
    {"tie 15.5 only with the blue weight", rgb(0, 14, 76), 16},
};

TEST(GrayOfTest, MatchesTheTable) {
    for (const GrayCase& c : kGrayCases) {
        EXPECT_EQ(grayOf(c.colour), rgb(c.expected, c.expected, c.expected)) << c.name;
        // Bits 24-31 of a colour are not part of it.
        EXPECT_EQ(grayOf(c.colour | 0xFF000000u), grayOf(c.colour)) << c.name;
    }
}

TEST(GrayOfTest, KeepsEveryGray) {
    // Gray must map to itself, with no drift from weights whose sum in doubles may fall just below
    // one. Graying twice can equal graying once only if this holds.
    for (unsigned g = 0; g < 256; ++g) EXPECT_EQ(grayOf(rgb(g, g, g)), rgb(g, g, g)) << g;
}

// Widths 4 to 7 leave 0 to 3 padding bytes at the end of a 24-bit row.
class GrayAllTest : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(GrayAllTest, GraysEveryPixelAndNothingElse) {
    // The parameter is a pair of width and depth, in that order.
    const auto [width, depth] = GetParam();
    const int height = 3;
    // Alpha differs from pixel to pixel and stays below 256 (at most 4 * 40 + 2 = 162), so it can
    // be compared without wrapping.
    const Image original = picture(width, height, depth, test::patterned,
                                   [](int x, int y) { return std::uint8_t(x * 40 + y); });
    ToolState state;
    state.brushX = 30;
    state.brushY = 50;
    // The state gets a copy, so the original remains for comparison.
    state.images.put(workImage, Image(original));

    EXPECT_TRUE(grayAll(state));

    const Image& gray = *state.images.image(workImage);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(colourAt(gray, x, y), grayOf(colourAt(original, x, y))) << x << "," << y;
            if (depth == 32) {
                EXPECT_EQ(test::alphaAt(gray, x, y), x * 40 + y);
            }
        }
    // Runs at 24 bits only; for a width of 5 it checks the one byte between 15 and the pitch of
    // 16.
    for (int y = 0; y < height && depth == 24; ++y)
        for (int i = width * 3; i < gray.pitch(); ++i) EXPECT_EQ(gray.row(y)[i], 0xEE) << "padding";
    // A fresh state holding the gray result is grayed again, and all bytes must agree, padding
    // included.
    ToolState again;
    again.images.put(workImage, Image(gray));
    grayAll(again);
    EXPECT_EQ(again.images.image(workImage)->pixels, gray.pixels) << "gray twice differs from once";

    // The brush was set to values of its own above, so a reset to defaults would show.
    EXPECT_EQ(state.brushX, 30);
    EXPECT_EQ(state.brushY, 50);
}

INSTANTIATE_TEST_SUITE_P(Widths, GrayAllTest,
                         testing::Values(std::pair{4, 24}, std::pair{5, 24}, std::pair{6, 24},
                                         std::pair{7, 24}, std::pair{5, 32}),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // and each must be unique: width 5 appears twice and is told apart by
                             // depth, as w5_24bit and w5_32bit.
                             char name[32];
                             std::snprintf(name, sizeof name, "w%d_%dbit", info.param.first,
                                           info.param.second);
                             return std::string(name);
                         });

TEST(GrayAllTest, WithoutEditablePicturesChangesNothing) {
    ToolState empty;
    EXPECT_FALSE(grayAll(empty));
    // The call must not create a picture where there was none.
    EXPECT_EQ(empty.images.image(workImage), nullptr);

    ToolState icon;
    Image drawOnly = *createDrawOnlyImage(4, 4, 32);
    std::fill(drawOnly.pixels.begin(), drawOnly.pixels.end(), 0x40);
    drawOnly.pixels[0] = 0xFF;
    // The state gets a copy, so drawOnly still holds the bytes to compare with afterwards.
    icon.images.put(workImage, Image(drawOnly));
    EXPECT_FALSE(grayAll(icon));
    EXPECT_EQ(icon.images.image(workImage)->pixels, drawOnly.pixels);
}

}  // namespace
}  // namespace tessary

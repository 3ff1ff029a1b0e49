/*
 * Runs eraseRect on small generated pictures and checks that the fill follows the pixels around
 * the area and not those inside it. The flat and gradient tests share one table of areas: they
 * paint a known background outside the area and unrelated pixels inside, erase, then compare with
 * what the background would have been there. The remaining tests cover an area that swallows the
 * picture, areas where nothing may change, and pairs of pictures that differ only inside the area.
 * The last two hand eraseRect to the shared checks in the support header.
 */
#include "tools/erase_fill.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "tests/tools/tool_test_support.h"

namespace tessary {
namespace {

using test::alphaAt;
using test::colourAt;
using test::picture;

constexpr int kWidth = 37;  // 111 bytes of pixels leave one byte of padding at 24 bits
constexpr int kHeight = 23;

// Right and bottom are exclusive, so {4, 4, 5, 5} holds the single pixel (4, 4).
bool holds(const PixelRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Areas whose rings lie wholly inside the picture and areas whose rings the
// picture's edges cut, one side, two sides or three. With a single side left
// the fill can't know how the background changes across that side.
const struct AreaCase {
    const char* name;
    PixelRect area;
    bool singleSide = false;
} kAreas[] = {
    {"inside", {9, 5, 30, 17}},
    {"one pixel", {4, 4, 5, 5}},
    {"at the left edge", {0, 6, 12, 15}},
    {"at the right edge", {25, 3, kWidth, 20}},
    {"at the top edge", {8, 0, 28, 9}},
    {"at the bottom edge", {3, 14, 20, kHeight}},
    {"in the top-left corner", {0, 0, 15, 10}},
    {"in the bottom-right corner", {20, 12, kWidth, kHeight}},
    {"a band across", {0, 8, kWidth, 16}},
    {"a band down", {11, 0, 19, kHeight}},
    {"all but the top row", {0, 1, kWidth, kHeight}, true},
};

// Each channel runs its own way, alpha included, so a swap of sides or of
// channels shows.
struct Gradient {
    const char* name;
    bool acrossRows;  // changes from column to column, else from row to row
};

// Values come in the byte order of a pixel in memory: blue, green, red, alpha. Both ends of the
// picture are reached exactly, as t runs from 0 to 1; at column 18 of 37, t is 0.5 and the result
// is {125, 34, 140, 165}.
std::array<int, 4> gradientAt(const Gradient& g, int x, int y) {
    const double t = g.acrossRows ? double(x) / (kWidth - 1) : double(y) / (kHeight - 1);
    return {int(std::lround(250 * t)), int(std::lround(30 + 7 * t)),
            int(std::lround(240 - 200 * t)), int(std::lround(255 - 180 * t))};
}

TEST(EraseRectTest, AFlatRingGivesExactlyItsColour) {
    const Color flat = rgb(0x3A, 0xC5, 0x71);
    for (int depth : {24, 32})
        for (const AreaCase& c : kAreas) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << depth << " bits");
            const auto inside = [&](int x, int y) { return holds(c.area, x, y); };
            const Image before = picture(
                kWidth, kHeight, depth,
                [&](int x, int y) { return inside(x, y) ? test::patterned(x, y) : flat; },
                [&](int x, int y) { return std::uint8_t(inside(x, y) ? x * 7 + y : 0x9C); });
            Image image = before;
            ASSERT_TRUE(eraseRect(image, c.area));
            // The loops cover the whole picture, not just the area, so a write outside it fails as
            // well as a wrong fill inside.
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    ASSERT_EQ(test::hex(colourAt(image, x, y)),
                              test::hex(inside(x, y) ? flat : colourAt(before, x, y)))
                        << x << "," << y;
                    // alphaAt steps four bytes a pixel, so it may only be called at 32 bits.
                    if (depth == 32) {
                        ASSERT_EQ(alphaAt(image, x, y), 0x9C) << x << "," << y;
                    }
                }
                // Byte 111 is the padding after the last pixel; picture() set it to 0xEE.
                if (depth == 24) {
                    EXPECT_EQ(image.row(y)[3 * kWidth], 0xEE);
                }
            }
        }
}

TEST(EraseRectTest, EvenGradientsComeBackWithinOne) {
    const Gradient gradients[] = {{"across rows", true}, {"down columns", false}};
    for (int depth : {24, 32})
        for (const Gradient& g : gradients)
            for (const AreaCase& c : kAreas) {
                if (c.singleSide) continue;
                SCOPED_TRACE(testing::Message() << c.name << ", " << g.name << ", " << depth << " bits");
                const Image before = picture(
                    kWidth, kHeight, depth,
                    [&](int x, int y) {
                        // The inside is unrelated to the gradient, so pixels left as they were or
                        // mixed into the fill would miss the expected values.
                        if (holds(c.area, x, y)) return test::patterned(x, y);
                        const auto v = gradientAt(g, x, y);
                        // rgb takes red first, hence the reversed indices.
                        return rgb(v[2], v[1], v[0]);
                    },
                    [&](int x, int y) {
                        return std::uint8_t(holds(c.area, x, y) ? 17 : gradientAt(g, x, y)[3]);
                    });
                Image image = before;
                ASSERT_TRUE(eraseRect(image, c.area));
                for (int y = c.area.top; y < c.area.bottom; ++y)
                    for (int x = c.area.left; x < c.area.right; ++x) {
                        const auto expected = gradientAt(g, x, y);
                        const std::uint8_t* p = image.row(y) + x * image.bytesPerPixel();
                        // Bytes are compared in memory order, matching gradientAt; at 24 bits the
                        // loop stops before alpha. The expected value is itself rounded, so a
                        // difference of one is allowed.
                        for (int ch = 0; ch < image.bytesPerPixel(); ++ch)
                            ASSERT_LE(std::abs(p[ch] - expected[std::size_t(ch)]), 1)
                                << "channel " << ch << " at " << x << "," << y;
                    }
            }
}

TEST(EraseRectTest, WithNoRingAtAllGivesTheCover) {
    for (int depth : {24, 32}) {
        Image image = picture(5, 4, depth, test::patterned, [](int x, int y) { return x + y; });
        // The area reaches past all four edges of the 5 x 4 picture, leaving no pixel around it to
        // fill from. The returned rectangle must still be clipped to the picture.
        const auto changed = eraseRect(image, {-2, -2, 9, 9});
        ASSERT_TRUE(changed);
        // The outer parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ((std::array{changed->left, changed->top, changed->right, changed->bottom}),
                  (std::array{0, 0, 5, 4}));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(colourAt(image, x, y), rgb(0, 0, 0)) << depth;
                if (depth == 32) {
                    EXPECT_EQ(alphaAt(image, x, y), 255);
                }
            }
    }
}

TEST(EraseRectTest, ChangesNothingOffThePictureOrOnADrawOnlyOne) {
    // The first area starts at column 6, just past the last column of the 6 x 6 picture; the
    // second has no width.
    test::expectNothingChangedOffThePictureOrOnADrawOnlyOne({{6, 0, 9, 3}, {2, 2, 2, 5}},
                                                            {1, 1, 3, 3}, eraseRect);
}

// What was under the area can't be told from the erase, wherever the area
// lies on the picture.
TEST(EraseRectTest, CarriesNothingFromInside) {
    // The areas leave different surroundings: a ring one pixel wide in the first, only the rows
    // below in {-5, -5, 70, 3}, and only pixels above and below in the picture one column wide.
    const test::HidingCase cases[] = {
        {7, 5, {1, 1, 6, 4}},     {7, 5, {3, 2, 4, 3}},      {64, 48, {10, 7, 50, 30}},
        {64, 48, {0, 20, 9, 48}}, {64, 48, {-5, -5, 70, 3}}, {1, 9, {0, 2, 1, 5}},
        {301, 77, {40, 11, 290, 66}},
    };
    test::expectNothingFromInsideShows(
        cases, 24, [](int x, int y) { return std::uint8_t(x * 13 + y * 5); },
        [](Image& image, const PixelRect& area) { eraseRect(image, area); });
}

}  // namespace
}  // namespace tessary

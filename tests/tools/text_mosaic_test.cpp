#include "tools/text_mosaic.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/tools/tool_test_support.h"
#include "tools/erase_fill.h"

namespace tessary {
namespace {

using test::alphaAt;
using test::colourAt;
using test::picture;

// The ring is one flat colour, so only the alternating shade tells the blocks apart. The shading
// step is an eighth cut to a whole number: 180 loses 180 / 8 = 22 and becomes 158, while 40 gains
// 215 / 8 = 26 and becomes 66. Block edges share out the width in whole pixels: 25 columns over
// three blocks put them 8, 16 and 25 from the left.
TEST(TextMosaicRectTest, BlocksAsTallAsTheBoxInTheRingsColourShadedInTurn) {
    const struct {
        const char* name;
        Color ring;
        Color shaded;  // an eighth of the way to black on light, to white on dark
        PixelRect box;
        std::vector<int> edges;  // block edges from the box's left to its right
    } cases[] = {
        {"light, four whole blocks", rgb(200, 180, 160), rgb(175, 158, 140), {3, 4, 43, 14},
         {3, 13, 23, 33, 43}},
        {"dark, edges at whole fractions", rgb(20, 40, 60), rgb(49, 66, 84), {2, 2, 27, 12},
         {2, 10, 18, 27}},
        {"narrower than tall, one block", rgb(20, 40, 60), rgb(20, 40, 60), {5, 1, 9, 15}, {5, 9}},
    };
    for (int depth : {24, 32})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << depth << " bits");
            const PixelRect& box = c.box;
            const auto inside = [&](int x, int y) {
                return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            };
            // Alpha inside the box follows x while the ring holds 0x80, so alpha left over from
            // the covered pixels fails the check below.
            Image image = picture(
                50, 16, depth,
                [&](int x, int y) { return inside(x, y) ? test::patterned(x, y) : c.ring; },
                [&](int x, int y) { return std::uint8_t(inside(x, y) ? x : 0x80); });
            ASSERT_TRUE(textMosaicRect(image, box));
            for (std::size_t i = 0; i + 1 < c.edges.size(); ++i)
                for (int y = box.top; y < box.bottom; ++y)
                    for (int x = c.edges[i]; x < c.edges[i + 1]; ++x) {
                        ASSERT_EQ(test::hex(colourAt(image, x, y)),
                                  test::hex(i % 2 ? c.shaded : c.ring))
                            << "block " << i << " at " << x << "," << y;
                        // Shading changes colour alone, so odd blocks keep the ring's 0x80 too. A
                        // 24-bit pixel has no fourth byte for alphaAt to read.
                        if (depth == 32) {
                            ASSERT_EQ(alphaAt(image, x, y), 0x80);
                        }
                    }
            EXPECT_EQ(colourAt(image, box.left - 1, box.top), c.ring);
            // The bottom edge is exclusive, so row box.bottom is the first one below the blocks.
            EXPECT_EQ(colourAt(image, box.left, box.bottom), c.ring);
        }
}

TEST(TextMosaicRectTest, EachBlockIsTheMeanOfTheEraseUnderIt) {
    // A ring that changes along the box: the blocks follow it, not the text.
    const auto ramp = [](int x, int y) { return rgb(6 * x, 100 + 4 * y, 250 - 5 * x); };
    const PixelRect box{4, 3, 36, 11};  // 8 tall: four blocks of 8
    Image image = picture(40, 14, 24, ramp);
    // Both tools write in place, so the erase needs its own copy taken before the mosaic runs.
    Image erased = image;
    eraseRect(erased, box);
    ASSERT_TRUE(textMosaicRect(image, box));
    // The first block, unshaded: the mean of the erase over columns 4 to 11.
    long red = 0, green = 0, blue = 0;
    for (int y = 3; y < 11; ++y)
        for (int x = 4; x < 12; ++x) {
            const Color c = colourAt(erased, x, y);
            red += redOf(c), green += greenOf(c), blue += blueOf(c);
        }
    // A block holds 8 x 8 = 64 pixels; adding 32 before the division rounds to the nearest value
    // instead of down.
    const Color mean = rgb(int((red + 32) / 64), int((green + 32) / 64), int((blue + 32) / 64));
    EXPECT_EQ(test::hex(colourAt(image, 4, 3)), test::hex(mean));
    EXPECT_EQ(test::hex(colourAt(image, 11, 10)), test::hex(mean));
    EXPECT_NE(colourAt(image, 28, 3), colourAt(image, 4, 3));
}

TEST(TextMosaicRectTest, ChangesNothingOffThePictureOrOnADrawOnlyOne) {
    test::expectNothingChangedOffThePictureOrOnADrawOnlyOne({{-4, 0, 0, 3}}, {1, 1, 5, 3},
                                                            textMosaicRect);
}

// A mosaic of text made from the text's own pixels can be matched against
// mosaics of candidate texts; this one must hold nothing of what it hides.
TEST(TextMosaicRectTest, CarriesNothingFromInside) {
    const test::HidingCase cases[] = {
        {9, 6, {1, 1, 8, 5}},        {80, 30, {5, 8, 71, 24}},    {80, 30, {0, 0, 40, 14}},
        {80, 30, {50, 20, 80, 30}},  {80, 30, {-3, 10, 90, 19}}, {640, 90, {20, 30, 610, 58}},
    };
    test::expectNothingFromInsideShows(
        cases, 42, [](int x, int y) { return std::uint8_t(x * 3 + y * 11); },
        [](Image& image, const PixelRect& box) { textMosaicRect(image, box); });
}

}  // namespace
}  // namespace tessary

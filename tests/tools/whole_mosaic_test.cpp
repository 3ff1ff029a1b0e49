/*
 * Runs mosaicAll on pictures placed in the workImage slot and checks the blocks that come back. At
 * 24 bits the blocks are exact means, so a second pass changes nothing; at 32 bits repeated passes
 * pull neighbouring blocks together. The other tests cover widths that are no multiple of the
 * block size, and pictures that must stay untouched.
 */
#include "tools/whole_mosaic.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <set>

#include "tests/tools/tool_test_support.h"

namespace tessary {
namespace {

using test::colourAt;
using test::picture;

// Works on a copy and returns a copy, since the slot's picture goes away with the local state.
// When mosaicAll declines, the slot still holds the input, so callers get that back unchanged.
Image mosaicOf(const Image& original, int blockSize) {
    ToolState state;
    state.blockSize = blockSize;
    state.images.put(workImage, Image(original));
    mosaicAll(state);
    return *state.images.image(workImage);
}

TEST(MosaicAllTest, BlocksOf24BitPicturesTakeTheirMeanColour) {
    // The cells line up with the 10-pixel blocks. In the first row of the first cell red
    // alternates between 39 and 41, which averages to the base value of 40.
    Image original = picture(30, 20, 24, test::cellPattern);
    original.fileDepth = 8;
    const Image mosaic = mosaicOf(original, 10);
    ASSERT_EQ(mosaic.width, 30);
    ASSERT_EQ(mosaic.height, 20);
    EXPECT_EQ(mosaic.depth, 24);
    EXPECT_EQ(mosaic.fileDepth, 8);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(test::hex(colourAt(mosaic, x, y)), test::hex(test::cellBase(x, y)))
                << x << "," << y;
    EXPECT_EQ(mosaicOf(mosaic, 10).pixels, mosaic.pixels) << "a 24-bit mosaic is a fixed point";
}

// The cubic filter reaches twice the block size past each block, so the
// halves bleed into each other a little more every time.
TEST(MosaicAllTest, A32BitMosaicDriftsEachTime) {
    const Image halves = picture(20, 20, 32, [](int x, int) { return x < 10 ? 0u : kWhite; });
    // Each pass starts from the previous result. The pairs stay symmetric, adding up to 255, while
    // the gap shrinks from 255 to 181, 129 and 91.
    const std::pair<int, int> expected[] = {{37, 218}, {63, 192}, {82, 173}};
    Image current = halves;
    for (const auto& [left, right] : expected) {
        current = mosaicOf(current, 10);
        ASSERT_EQ(current.depth, 32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const unsigned v = x < 10 ? left : right;
                ASSERT_EQ(colourAt(current, x, y), rgb(v, v, v)) << x << "," << y;
                ASSERT_EQ(test::alphaAt(current, x, y), 255);
            }
    }
}

// Leftover columns go to the blocks, never to a narrow block at the edge.
TEST(MosaicAllTest, LeftoverColumnsWidenTheBlocks) {
    const Image mosaic = mosaicOf(picture(25, 20, 24, test::patterned), 10);
    for (int y = 0; y < 20; ++y) {
        int run = 1;
        std::vector<int> runs;
        for (int x = 1; x < 25; ++x) {
            if (colourAt(mosaic, x, y) == colourAt(mosaic, x - 1, y)) {
                ++run;
            } else {
                runs.push_back(run);
                run = 1;
            }
        }
        // No colour change ends the last run, so it is stored after the loop.
        runs.push_back(run);
        ASSERT_EQ(runs.size(), 2u) << "row " << y;
        // Two runs that fill 25 columns with at least 12 each can only be 12 and 13, in either
        // order.
        EXPECT_GE(std::min(runs[0], runs[1]), 12) << "row " << y;
    }
    std::set<Color> colours;
    for (int y = 0; y < 20; ++y) colours.insert(colourAt(mosaic, 0, y));
    EXPECT_EQ(colours.size(), 2u);
}

// Too small for one block: the picture stays, rather than being thrown away
// while the canvas still shows it.
TEST(MosaicAllTest, PicturesSmallerThanABlockStayAsTheyAre) {
    // One short side is enough: 9 / 10 gives no whole block, even when the other side has room for
    // two.
    for (const auto& [width, height] : {std::pair{9, 20}, std::pair{20, 9}, std::pair{1, 1}}) {
        const Image original = picture(width, height, 24, test::patterned);
        const Image after = mosaicOf(original, 10);
        EXPECT_EQ(after.width, width);
        EXPECT_EQ(after.pixels, original.pixels) << width << "x" << height;
    }
}

TEST(MosaicAllTest, WithoutEditablePicturesChangesNothing) {
    ToolState empty;
    EXPECT_FALSE(mosaicAll(empty));
    EXPECT_EQ(empty.images.image(workImage), nullptr);

    // At 32 x 32 there is room for blocks of 10, so size is not what keeps this picture unchanged.
    Image icon = *createDrawOnlyImage(32, 32, 32);
    icon.pixels[5] = 0x80;
    const Image after = mosaicOf(icon, 10);
    EXPECT_TRUE(after.drawOnly);
    EXPECT_EQ(after.pixels, icon.pixels);
}

}  // namespace
}  // namespace tessary

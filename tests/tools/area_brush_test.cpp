#include "tools/area_brush.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "tests/tools/tool_test_support.h"
#include "tools/erase_fill.h"
#include "tools/gray.h"

namespace tessary {
namespace {

using test::colourAt;
using test::picture;

TEST(SnapToBlockTest, TruncatesTowardZero) {
    struct Case {
        int v, blockSize, expected;
    };
    const Case cases[] = {
        {37, 10, 30}, {9, 10, 0},     {0, 10, 0},     {-1, 10, 0},  {-9, 10, 0},
        {-10, 10, -10}, {-19, 10, -10}, {-20, 10, -20}, {29, 15, 15}, {-3, 2, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(snapToBlock(c.v, c.blockSize), c.expected) << c.v << " by " << c.blockSize;
}

// The gray and cover brushes let every pointer rule show: which square they
// paint, if any.
struct PointerCase {
    const char* name;
    int x, y;
    bool leftHeld;
    int brushX, brushY;
    int left, top, right, bottom;  // the pixels that turn gray; empty when left == right
};

const PointerCase kPointerCases[] = {
    {"left button inside", 37, 52, true, 30, 50, 30, 50, 130, 150},
    {"pointer just left of the canvas", -3, 52, true, 0, 50, 0, 50, 100, 150},
    {"pointer a block left of the canvas", -10, 52, true, -10, 50, 0, 0, 0, 0},
    {"pointer a block above the canvas", 40, -10, true, 40, -10, 0, 0, 0, 0},
    {"no left button", 37, 52, false, 30, 50, 0, 0, 0, 0},
    {"cut by the right and bottom edges", 304, 195, true, 300, 190, 300, 190, 305, 200},
    {"past the picture", 312, 20, true, 310, 20, 0, 0, 0, 0},
    {"far past the picture", 2147483647, 2147483647, true, 2147483640, 2147483640, 0, 0, 0, 0},
};

class SquareBrushTest : public testing::TestWithParam<std::tuple<int, AreaTool>> {};

// Gray keeps alpha: it hides colour, not shapes. Cover leaves nothing, its
// alpha opaque included.
TEST_P(SquareBrushTest, PaintsTheSnappedSquareInsideThePicture) {
    const auto [depth, tool] = GetParam();
    const Image original = picture(305, 200, depth, test::patterned,
                                   [](int x, int y) { return std::uint8_t(x + y); });
    for (const PointerCase& c : kPointerCases) {
        ToolState state;
        state.areaTool = tool;
        state.images.put(workImage, Image(original));
        const auto changed = moveBrush(state, c.x, c.y, c.leftHeld);
        EXPECT_EQ(state.brushX, c.brushX) << c.name;
        EXPECT_EQ(state.brushY, c.brushY) << c.name;
        if (c.left == c.right) {
            EXPECT_FALSE(changed) << c.name;
        } else {
            ASSERT_TRUE(changed) << c.name;
            EXPECT_EQ((std::array{changed->left, changed->top, changed->right, changed->bottom}),
                      (std::array{c.left, c.top, c.right, c.bottom}))
                << c.name;
        }
        const Image& after = *state.images.image(workImage);
        // The erase has its own tests; here it must fill exactly the square.
        Image erased = original;
        if (tool == AreaTool::Erase) eraseRect(erased, {c.left, c.top, c.right, c.bottom});
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 305; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                const Color was = colourAt(original, x, y);
                const Color painted = tool == AreaTool::Gray    ? grayOf(was)
                                      : tool == AreaTool::Erase ? colourAt(erased, x, y)
                                                                : rgb(0, 0, 0);
                wrong += colourAt(after, x, y) != (inside ? painted : was);
                if (depth != 32) continue;
                const std::uint8_t alpha = !inside                    ? std::uint8_t(x + y)
                                           : tool == AreaTool::Cover ? 255
                                           : tool == AreaTool::Erase ? test::alphaAt(erased, x, y)
                                                                     : std::uint8_t(x + y);
                wrong += test::alphaAt(after, x, y) != alpha;
            }
        EXPECT_EQ(wrong, 0) << c.name;
        if (depth == 24) {
            const std::size_t padding = std::size_t(after.pitch() - 305 * 3);
            for (int y = 0; y < 200; ++y)
                EXPECT_EQ(after.row(y)[305 * 3 + padding - 1], 0xEE) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DepthsAndTools, SquareBrushTest,
                         testing::Combine(testing::Values(24, 32),
                                          testing::Values(AreaTool::Gray, AreaTool::Cover,
                                                          AreaTool::Erase)));

TEST(MoveBrushTest, WithoutAPictureOnlyTheBrushMoves) {
    ToolState state;
    const Image patch = picture(3, 3, 24, test::patterned);
    state.images.put(patchImage, Image(patch));
    EXPECT_FALSE(moveBrush(state, 37, 52, true));
    EXPECT_EQ(state.brushX, 30);
    EXPECT_EQ(state.brushY, 50);
    EXPECT_EQ(state.images.image(workImage), nullptr);
    EXPECT_EQ(state.images.image(patchImage)->pixels, patch.pixels);
}

// The brush's blocks are 10 x 10 pixels at every block size; the block size
// only says how many there are along a side.
TEST(MosaicBrushTest, TenPixelBlocksOfTheirMeanColour) {
    struct Case {
        int blockSize, pointerX, pointerY, left, top;
    };
    for (const Case c : {Case{2, 41, 61, 40, 60}, Case{15, 31, 62, 30, 60}}) {
        const Image original = picture(200, 240, 24, test::cellPattern);
        ToolState state;
        state.blockSize = c.blockSize;
        state.images.put(workImage, Image(original));
        moveBrush(state, c.pointerX, c.pointerY, true);
        const int span = 10 * c.blockSize;
        const Image& after = *state.images.image(workImage);
        int wrong = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool inside = x >= c.left && x < c.left + span && y >= c.top &&
                                    y < c.top + span;
                wrong += colourAt(after, x, y) !=
                         (inside ? test::cellBase(x, y) : colourAt(original, x, y));
            }
        EXPECT_EQ(wrong, 0) << "block size " << c.blockSize;
    }
}

// The grab fills the part past the edge with black, and the edge blocks mix
// it in; nothing beyond the picture exists to be written.
TEST(MosaicBrushTest, BlocksCutByTheEdgeMixInBlack) {
    ToolState state;
    state.images.put(workImage, picture(125, 95, 24, [](int, int) { return kWhite; }));
    moveBrush(state, 50, 0, true);
    const Image& after = *state.images.image(workImage);
    for (int y = 0; y < 95; ++y)
        for (int x = 0; x < 125; ++x) {
            const Color c = colourAt(after, x, y);
            if (x < 120 && y < 90) {
                ASSERT_EQ(c, kWhite) << x << "," << y;
            } else if (x >= 50) {
                ASSERT_LT(redOf(c), 255u) << x << "," << y;
                ASSERT_GT(redOf(c), 0u) << x << "," << y;
            } else {
                ASSERT_EQ(c, kWhite) << "left of the square " << x << "," << y;
            }
        }
}

// Opaque text on a transparent picture: were the alpha bytes kept, the text
// would stay sharp in them and readable on any background. Inside the square
// each block has one alpha, as it has one colour; outside nothing changes.
TEST(MosaicBrushTest, BlocksTheAlphaOfATransparentPicture) {
    // Strokes of "text": opaque columns and rows, clear between them.
    auto text = [](int x, int y) { return std::uint8_t((x % 7 < 2 || y % 5 == 0) ? 255 : 0); };
    const Image original = picture(120, 80, 32, test::patterned, text);
    ToolState state;
    state.blockSize = 4;
    state.images.put(workImage, Image(original));
    moveBrush(state, 22, 13, true);
    const Image& after = *state.images.image(workImage);
    // Four blocks of 10 x 10 along each side of the 40 x 40 square at (20, 12).
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            if (x < 20 || x >= 60 || y < 12 || y >= 52) {
                ASSERT_EQ(test::alphaAt(after, x, y), text(x, y)) << x << "," << y;
                continue;
            }
            const int blockX = 20 + (x - 20) / 10 * 10, blockY = 12 + (y - 12) / 10 * 10;
            ASSERT_EQ(test::alphaAt(after, x, y), test::alphaAt(after, blockX, blockY))
                << x << "," << y;
            ASSERT_EQ(colourAt(after, x, y), colourAt(after, blockX, blockY)) << x << "," << y;
        }
    // Every block held both clear and opaque pixels, so none is left at either.
    for (int y = 12; y < 52; y += 10)
        for (int x = 20; x < 60; x += 10) {
            EXPECT_GT(test::alphaAt(after, x, y), 0) << x << "," << y;
            EXPECT_LT(test::alphaAt(after, x, y), 255) << x << "," << y;
        }
}

}  // namespace
}  // namespace tessary

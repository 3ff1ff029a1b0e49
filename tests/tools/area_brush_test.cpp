#include "tools/area_brush.h"

#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "tests/tools/tool_test_support.h"
#include "tools/gray.h"

namespace tessary {
namespace {

using test::colourAt;
using test::picture;
using test::RecordingScreen;

const std::vector<std::string> kFrameOnly{"redraw with brush"};

CanvasEvent event(CanvasEventKind kind, int x, int y, int buttons) {
    return CanvasEvent{kind, x, y, buttons};
}

CanvasEvent press(int x, int y) { return event(CanvasEventKind::LeftButtonDown, x, y, LeftButton); }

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

TEST(SelectAreaToolTest, MovesTheCheckMarkAndRepaintsNothing) {
    AppState state;
    RecordingScreen screen;
    selectAreaTool(state, screen, CmdGrayArea);
    EXPECT_EQ(state.areaTool, AreaTool::Gray);
    selectAreaTool(state, screen, CmdMosaicAll);
    EXPECT_EQ(state.areaTool, AreaTool::Gray);
    selectAreaTool(state, screen, CmdMosaicArea);
    EXPECT_EQ(state.areaTool, AreaTool::Mosaic);
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"check 4 off", "check 6 on", "check 4 on",
                                                      "check 6 off"}));
}

TEST(OnCanvasEventTest, OtherKindsChangeNothing) {
    AppState state;
    state.images.put(workImage, picture(50, 50, 24, test::patterned));
    const Image before = *state.images.image(workImage);
    RecordingScreen screen;
    for (auto kind : {CanvasEventKind::Other, CanvasEventKind::MouseEnter,
                      CanvasEventKind::DoubleClick, CanvasEventKind::Wheel})
        onCanvasEvent(state, screen, event(kind, 37, 22, LeftButton));
    EXPECT_EQ(state.brushX, 0);
    EXPECT_EQ(state.brushY, 0);
    EXPECT_EQ(state.images.image(workImage)->pixels, before.pixels);
    EXPECT_TRUE(screen.calls.empty());
}

// The gray brush lets every pointer rule show: which square it paints, if any.
struct PointerCase {
    const char* name;
    CanvasEvent event;
    int brushX, brushY;
    int left, top, right, bottom;  // the pixels that turn gray; empty when left == right
};

const PointerCase kPointerCases[] = {
    {"press inside", press(37, 52), 30, 50, 30, 50, 130, 150},
    {"drag inside", event(CanvasEventKind::MouseMove, 37, 52, LeftButton | RightButton), 30, 50,
     30, 50, 130, 150},
    {"pointer just left of the canvas", press(-3, 52), 0, 50, 0, 50, 100, 150},
    {"pointer a block left of the canvas", press(-10, 52), -10, 50, 0, 0, 0, 0},
    {"pointer a block above the canvas", press(40, -10), 40, -10, 0, 0, 0, 0},
    {"right button only", event(CanvasEventKind::MouseMove, 37, 52, RightButton), 30, 50, 0, 0, 0,
     0},
    {"no button", event(CanvasEventKind::MouseMove, 37, 52, 0), 30, 50, 0, 0, 0, 0},
    {"cut by the right and bottom edges", press(304, 195), 300, 190, 300, 190, 305, 200},
    {"past the picture", press(312, 20), 310, 20, 0, 0, 0, 0},
    {"far past the picture", press(2147483647, 2147483647), 2147483640, 2147483640, 0, 0, 0, 0},
};

class GrayBrushTest : public testing::TestWithParam<int> {};

TEST_P(GrayBrushTest, PaintsTheSnappedSquareInsideThePicture) {
    const int depth = GetParam();
    const Image original = picture(305, 200, depth, test::patterned,
                                   [](int x, int y) { return std::uint8_t(x + y); });
    for (const PointerCase& c : kPointerCases) {
        AppState state;
        state.areaTool = AreaTool::Gray;
        state.images.put(workImage, Image(original));
        RecordingScreen screen;
        onCanvasEvent(state, screen, c.event);
        EXPECT_EQ(state.brushX, c.brushX) << c.name;
        EXPECT_EQ(state.brushY, c.brushY) << c.name;
        EXPECT_EQ(screen.calls, kFrameOnly) << c.name;
        const Image& after = *state.images.image(workImage);
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 305; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                const Color was = colourAt(original, x, y);
                wrong += colourAt(after, x, y) != (inside ? grayOf(was) : was);
                if (depth == 32) wrong += test::alphaAt(after, x, y) != std::uint8_t(x + y);
            }
        EXPECT_EQ(wrong, 0) << c.name;
        if (depth == 24) {
            const std::size_t padding = std::size_t(after.pitch() - 305 * 3);
            for (int y = 0; y < 200; ++y)
                EXPECT_EQ(after.row(y)[305 * 3 + padding - 1], 0xEE) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, GrayBrushTest, testing::Values(24, 32));

TEST(OnCanvasEventTest, WithoutAPictureOnlyTheFrameFollows) {
    AppState state;
    const Image patch = picture(3, 3, 24, test::patterned);
    state.images.put(patchImage, Image(patch));
    RecordingScreen screen;
    onCanvasEvent(state, screen, press(37, 52));
    EXPECT_EQ(state.brushX, 30);
    EXPECT_EQ(state.brushY, 50);
    EXPECT_EQ(state.images.image(workImage), nullptr);
    EXPECT_EQ(state.images.image(patchImage)->pixels, patch.pixels);
    EXPECT_EQ(screen.calls, kFrameOnly);
}

// The brush's blocks are 10 x 10 pixels at every block size; the block size
// only says how many there are along a side.
TEST(MosaicBrushTest, TenPixelBlocksOfTheirMeanColour) {
    struct Case {
        int blockSize, pointerX, pointerY, left, top;
    };
    for (const Case c : {Case{2, 41, 61, 40, 60}, Case{15, 31, 62, 30, 60}}) {
        const Image original = picture(200, 240, 24, test::cellPattern);
        AppState state;
        state.blockSize = c.blockSize;
        state.images.put(workImage, Image(original));
        RecordingScreen screen;
        onCanvasEvent(state, screen, press(c.pointerX, c.pointerY));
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
        EXPECT_EQ(screen.calls, kFrameOnly);
    }
}

// The grab fills the part past the edge with black, and the edge blocks mix
// it in; nothing beyond the picture exists to be written.
TEST(MosaicBrushTest, BlocksCutByTheEdgeMixInBlack) {
    AppState state;
    state.images.put(workImage, picture(125, 95, 24, [](int, int) { return kWhite; }));
    RecordingScreen screen;
    onCanvasEvent(state, screen, press(50, 0));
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

TEST(MosaicBrushTest, KeepsTheAlphaOfThePicture) {
    const Image original = picture(120, 80, 32, test::patterned,
                                   [](int x, int y) { return std::uint8_t(x * 2 + y); });
    AppState state;
    state.blockSize = 4;
    state.images.put(workImage, Image(original));
    RecordingScreen screen;
    onCanvasEvent(state, screen, press(22, 13));
    const Image& after = *state.images.image(workImage);
    ASSERT_NE(after.pixels, original.pixels);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(test::alphaAt(after, x, y), std::uint8_t(x * 2 + y));
    // Four blocks of 10 x 10 along each side of the 40 x 40 square at (20, 12).
    for (int y = 12; y < 52; ++y)
        for (int x = 20; x < 60; ++x)
            ASSERT_EQ(colourAt(after, x, y), colourAt(after, 20 + (x - 20) / 10 * 10,
                                                      12 + (y - 12) / 10 * 10));
}

// A double click reports two presses; each applies the tool once. The cubic
// filter of 32-bit pictures drifts, so a second application shows.
TEST(MosaicBrushTest, ADoubleClickAppliesTwice) {
    const Image halves = picture(100, 100, 32, [](int x, int) { return x < 50 ? 0u : kWhite; });
    auto afterEvents = [&](std::vector<CanvasEvent> events) {
        AppState state;
        state.images.put(workImage, Image(halves));
        RecordingScreen screen;
        for (const CanvasEvent& e : events) onCanvasEvent(state, screen, e);
        return state.images.image(workImage)->pixels;
    };
    const auto once = afterEvents({press(5, 5)});
    const auto twice = afterEvents({press(5, 5), press(5, 5)});
    ASSERT_NE(once, twice);
    EXPECT_EQ(afterEvents({press(5, 5), event(CanvasEventKind::DoubleClick, 5, 5, LeftButton),
                           press(5, 5)}),
              twice);
}

}  // namespace
}  // namespace tessary

/*
 * Checks the path from a wheel message word to a new block size. The first tests cover the
 * arithmetic alone, turning a rotation into steps and back into a word. The WheelTest cases then
 * send such words through onWheel and read the size from the shell's state, the title and repaint
 * count from the fake platform, and the brush frame from the canvas pixels.
 */
#include "app/block_size.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/app/fake_platform.h"

namespace tessary {
namespace {

// The rotation goes in the high 16 bits as two's complement: 120 gives 0x00780000 and -120 gives
// 0xFF880000.
std::uint32_t wordOf(int rotation) { return std::uint32_t(std::uint16_t(rotation)) << 16; }

TEST(WheelStepsTest, WholeNotchesTruncatedTowardZero) {
    struct Case {
        // A notch is 120 and the sign flips, so turning forward shrinks the block: -239 / 120
        // truncates to -1, giving 1 step.
        int rotation;
        int steps;
    } const cases[] = {
        {120, -1}, {-120, 1}, {119, 0}, {-119, 0},     {-121, 1},     {-239, 1},
        {-240, 2}, {240, -2}, {0, 0},   {32767, -273}, {-32768, 273},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wheelSteps(wordOf(c.rotation)), c.steps) << c.rotation;
        // The low half of the word carries the buttons and keys held; it never counts.
        EXPECT_EQ(wheelSteps(wordOf(c.rotation) | 0xFFFFu), c.steps) << c.rotation;
    }
}

TEST(WheelStepsTest, WordForARotationClampsTo16Bits) {
    EXPECT_EQ(wheelWordFor(120), wordOf(120));
    EXPECT_EQ(wheelWordFor(-120), wordOf(-120));
    // Without the clamp, 40000 would wrap to -25536 in 16 bits and reverse the direction.
    EXPECT_EQ(wheelWordFor(40000), wordOf(32767));
    EXPECT_EQ(wheelWordFor(-40000), wordOf(-32768));
}

class WheelTest : public ::testing::Test {
protected:
    WheelTest() {
        Image picture = *createImage(200, 200, 24);
        // One gray everywhere means that a pixel of another colour can only come from the frame.
        std::fill(picture.pixels.begin(), picture.pixels.end(), 0x80);
        shell.state.images.put(workImage, std::move(picture));
        shell.canvas.resize(200, 200);
    }
    // Must stay the first member: shell and platform are references into it, and members are
    // initialised in declaration order.
    FakeShell fake;
    Shell& shell = fake.shell;
    FakePlatform& platform = fake.platform;
};

TEST_F(WheelTest, OneNotchEitherWayFromTheStart) {
    onWheel(shell, wordOf(120));
    EXPECT_EQ(shell.state.blockSize, 9);
    EXPECT_EQ(platform.title, "Tessary 0.9a,s:9");
    onWheel(shell, wordOf(-120));
    onWheel(shell, wordOf(-120));
    EXPECT_EQ(shell.state.blockSize, 11);
    EXPECT_EQ(platform.title, "Tessary 0.9a,s:11");
    EXPECT_EQ(platform.canvasShows, 3);
}

// Steps that would leave 2..15 are dropped whole: no change, no repaint, no title.
TEST_F(WheelTest, StepsOutOfRangeAreDroppedWhole) {
    struct Case {
        int size;
        int rotation;
    } const cases[] = {{2, 120}, {15, -120}, {3, 240}, {14, -240}, {10, 32767}, {10, -32768}};
    // The results would be 1, 16, 1, 16, -263 and 283; a size of 3 does not stop at 2 on the way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        shell.state.blockSize = c.size;
        platform.title = "untouched";
        platform.canvasShows = 0;
        onWheel(shell, wordOf(c.rotation));
        EXPECT_EQ(shell.state.blockSize, c.size);
        EXPECT_EQ(platform.title, "untouched");
        EXPECT_EQ(platform.canvasShows, 0);
    }
}

TEST_F(WheelTest, LessThanANotchRepaintsAndShowsTheSize) {
    // Zero steps keep the size at 10, which is in range, so this takes the normal path and not the
    // dropped one.
    onWheel(shell, wordOf(119));
    EXPECT_EQ(shell.state.blockSize, 10);
    EXPECT_EQ(platform.title, "Tessary 0.9a,s:10");
    EXPECT_EQ(platform.canvasShows, 1);
}

// Before any pointer event the frame sits at (0, 0); its side follows the new
// size at once while its corner stays where it was.
TEST_F(WheelTest, FrameTakesTheNewSizeAtTheOldCorner) {
    const Color gray = rgb(0x80, 0x80, 0x80);
    onWheel(shell, wordOf(120));
    // The side is ten times the block size: at size 9 the frame spans 0 to 89, and 90 is outside.
    EXPECT_EQ(canvasColourAt(shell.canvas, 0, 0), inverted(gray));
    EXPECT_EQ(canvasColourAt(shell.canvas, 89, 89), inverted(gray));
    EXPECT_EQ(canvasColourAt(shell.canvas, 90, 0), gray);

    // Moved directly, without a pointer event. Back at size 10 the frame spans 20 to 119, and gray
    // at (0, 0) shows that the old frame is gone.
    shell.state.brushX = 20;
    onWheel(shell, wordOf(-120));
    EXPECT_EQ(canvasColourAt(shell.canvas, 0, 0), gray);
    EXPECT_EQ(canvasColourAt(shell.canvas, 20, 0), inverted(gray));
    EXPECT_EQ(canvasColourAt(shell.canvas, 119, 0), inverted(gray));
    EXPECT_EQ(canvasColourAt(shell.canvas, 120, 0), gray);
}

}  // namespace
}  // namespace tessary

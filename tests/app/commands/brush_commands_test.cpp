/*
 * Checks how commands, pointer events and wheel words change the brush state in Shell and what is
 * painted as a result. Handlers are called directly, with a picture put straight into the store,
 * so neither files nor the dispatcher take part. The state they share is areaTool, brushX and
 * brushY, and blockSize: the pointer is rounded down to a multiple of blockSize, and the square is
 * ten blocks wide, 100 pixels at the starting size of 10. The count in canvasShows helps to tell
 * an ignored event from a handled one.
 */
#include "app/commands/brush_commands.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/command_ids.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

CanvasEvent press(int x, int y) { return {CanvasEventKind::LeftButtonDown, x, y, LeftButton}; }

// An opaque 32-bit picture split into a black and a white half: the cubic
// filter drifts, so a second mosaic on the same square shows.
void loadHalves(Shell& shell) {
    // As large as the square at block size 10, so a press near the corner covers the whole
    // picture.
    Image halves = *createImage(100, 100, 32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            std::uint8_t* p = halves.row(y) + x * 4;
            std::fill_n(p, 3, x < 50 ? 0 : 0xFF);
            p[3] = 0xFF;
        }
    shell.state.images.put(workImage, std::move(halves));
}

TEST(SelectAreaToolTest, OnlyTheAreaCommandsChooseATool) {
    EXPECT_EQ(areaToolFor(CmdMosaicArea), AreaTool::Mosaic);
    EXPECT_EQ(areaToolFor(CmdGrayArea), AreaTool::Gray);
    EXPECT_EQ(areaToolFor(CmdCoverArea), AreaTool::Cover);
    for (int id : {-1, int(CmdOpen), int(CmdMosaicAll), int(CmdGrayAll), 7})
        EXPECT_FALSE(areaToolFor(id)) << id;

    FakeShell fake;
    selectAreaTool(fake.shell, CmdGrayArea);
    EXPECT_EQ(fake.shell.state.areaTool, AreaTool::Gray);
    // Not an area command: the gray tool and the check marks chosen before must survive it.
    selectAreaTool(fake.shell, CmdMosaicAll);
    EXPECT_EQ(fake.shell.state.areaTool, AreaTool::Gray);
    EXPECT_EQ(fake.platform.checks,
              (std::map<int, bool>{{CmdMosaicArea, false}, {CmdGrayArea, true}}));
    EXPECT_EQ(fake.platform.canvasShows, 0);
}

TEST(OnCanvasEventTest, OtherKindsChangeNothing) {
    FakeShell fake;
    loadHalves(fake.shell);
    const Image before = *fake.shell.state.images.image(workImage);
    // The left button is held in each event, so the kind alone keeps it from painting. At block
    // size 10 a followed pointer would put the brush at (30, 20), not (0, 0).
    for (auto kind : {CanvasEventKind::Other, CanvasEventKind::MouseEnter,
                      CanvasEventKind::DoubleClick, CanvasEventKind::Wheel})
        onCanvasEvent(fake.shell, {kind, 37, 22, LeftButton});
    EXPECT_EQ(fake.shell.state.brushX, 0);
    EXPECT_EQ(fake.shell.state.brushY, 0);
    EXPECT_EQ(fake.shell.state.images.image(workImage)->pixels, before.pixels);
    EXPECT_EQ(fake.platform.canvasShows, 0);
}

// Whatever else is held, the left button paints; without it the frame still
// follows the pointer.
TEST(OnCanvasEventTest, TheLeftButtonPaintsAndEveryMoveRepaints) {
    struct Case {
        const char* name;
        CanvasEvent event;
        bool paints;
    } const cases[] = {
        {"press", press(37, 52), true},
        {"drag with both buttons", {CanvasEventKind::MouseMove, 37, 52, LeftButton | RightButton},
         true},
        {"right button only", {CanvasEventKind::MouseMove, 37, 52, RightButton}, false},
        {"no button", {CanvasEventKind::MouseMove, 37, 52, 0}, false},
    };
    for (const Case& c : cases) {
        FakeShell fake;
        loadHalves(fake.shell);
        const Image before = *fake.shell.state.images.image(workImage);
        onCanvasEvent(fake.shell, c.event);
        // 37 rounds down to 30 and 52 to 50. The 100 pixel square from there spans the edge
        // between black and white at x = 50, so a painted mosaic changes pixels.
        EXPECT_EQ(fake.shell.state.brushX, 30) << c.name;
        EXPECT_EQ(fake.shell.state.brushY, 50) << c.name;
        EXPECT_EQ(fake.shell.state.images.image(workImage)->pixels != before.pixels, c.paints)
            << c.name;
        EXPECT_EQ(fake.platform.canvasShows, 1) << c.name;
    }
}

// A double click reports two presses; each applies the tool once, and the
// double click itself nothing.
TEST(OnCanvasEventTest, ADoubleClickAppliesTwice) {
    auto afterEvents = [](std::vector<CanvasEvent> events) {
        FakeShell fake;
        loadHalves(fake.shell);
        for (const CanvasEvent& e : events) onCanvasEvent(fake.shell, e);
        return fake.shell.state.images.image(workImage)->pixels;
    };
    const auto once = afterEvents({press(5, 5)});
    const auto twice = afterEvents({press(5, 5), press(5, 5)});
    // If a second press left the pixels as they were, the comparison below couldn't tell one
    // application from two.
    ASSERT_NE(once, twice);
    EXPECT_EQ(afterEvents({press(5, 5), {CanvasEventKind::DoubleClick, 5, 5, LeftButton},
                           press(5, 5)}),
              twice);
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

// Going through 16 bits keeps the sign pattern of a negative rotation: -120 becomes 0xFF88 and the
// word 0xFF880000.
std::uint32_t wordOf(int rotation) { return std::uint32_t(std::uint16_t(rotation)) << 16; }

TEST(WheelStepsTest, WholeNotchesTruncatedTowardZero) {
    // A notch is 120, and a positive rotation shrinks the size, hence the changed sign. -239 / 120
    // is -1.99, cut to one notch and so 1 step; 119 gives 0, where rounding down after the sign
    // change would give -1.
    struct Case {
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
    // Without the clamp 40000 would wrap to 40000 - 65536 = -25536 and turn the wheel the other
    // way.
    EXPECT_EQ(wheelWordFor(40000), wordOf(32767));
    EXPECT_EQ(wheelWordFor(-40000), wordOf(-32768));
}

class WheelTest : public ::testing::Test {
protected:
    WheelTest() {
        Image picture = *createImage(200, 200, 24);
        std::fill(picture.pixels.begin(), picture.pixels.end(), 0x80);
        shell.state.images.put(workImage, std::move(picture));
        shell.canvas.resize(200, 200);
    }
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
    // Each case would end outside the range: 3 - 2 = 1 and 14 + 2 = 16, though one of the two
    // steps would still fit.
    struct Case {
        int size;
        int rotation;
    } const cases[] = {{2, 120}, {15, -120}, {3, 240}, {14, -240}, {10, 32767}, {10, -32768}};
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
    // 119 gives 0 steps, and the unchanged size is in range, so the event still goes through to
    // the title and the repaint.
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
    EXPECT_EQ(canvasColourAt(shell.canvas, 0, 0), inverted(gray));
    EXPECT_EQ(canvasColourAt(shell.canvas, 89, 89), inverted(gray));
    EXPECT_EQ(canvasColourAt(shell.canvas, 90, 0), gray);

    // Size 9 gave columns 0 to 89. The next notch brings back 10, so from brushX 20 the frame
    // covers 20 to 119.
    shell.state.brushX = 20;
    onWheel(shell, wordOf(-120));
    EXPECT_EQ(canvasColourAt(shell.canvas, 0, 0), gray);
    EXPECT_EQ(canvasColourAt(shell.canvas, 20, 0), inverted(gray));
    EXPECT_EQ(canvasColourAt(shell.canvas, 119, 0), inverted(gray));
    EXPECT_EQ(canvasColourAt(shell.canvas, 120, 0), gray);
}

}  // namespace
}  // namespace tessary

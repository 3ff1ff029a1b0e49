/*
 * Checks how command ids choose the area tool and how canvas events apply it to the picture. Each
 * test builds a FakeShell, feeds it commands or events, then reads the outcome from two places:
 * the shell's state for the tool, brush corner and pixels, and the fake platform for command
 * checks and the count of canvas repaints. Tests that look at pixels call loadHalves first,
 * because painting is detected only by comparing the work image's bytes.
 */
#include "app/area_brush_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/command_ids.h"
#include "tests/app/fake_platform.h"

namespace tessary {
namespace {

CanvasEvent press(int x, int y) { return {CanvasEventKind::LeftButtonDown, x, y, LeftButton}; }

// An opaque 32-bit picture split into a black and a white half: the cubic
// filter drifts, so a second mosaic on the same square shows.
void loadHalves(Shell& shell) {
    Image halves = *createImage(100, 100, 32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            std::uint8_t* p = halves.row(y) + x * 4;
            // The edge at x = 50 lies inside the squares painted below; on one flat colour a
            // mosaic would leave nothing to detect.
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
    // A command that names no area tool must leave the earlier choice standing.
    selectAreaTool(fake.shell, CmdMosaicAll);
    EXPECT_EQ(fake.shell.state.areaTool, AreaTool::Gray);
    // The whole map is compared, so a check set on any other command, CmdCoverArea included, fails
    // here too.
    EXPECT_EQ(fake.platform.checks,
              (std::map<int, bool>{{CmdMosaicArea, false}, {CmdGrayArea, true}}));
    EXPECT_EQ(fake.platform.canvasShows, 0);
}

TEST(OnCanvasEventTest, OtherKindsChangeNothing) {
    FakeShell fake;
    loadHalves(fake.shell);
    const Image before = *fake.shell.state.images.image(workImage);
    // Handled as a move, (37, 22) would put the brush at (30, 20), so the zeros below show that
    // the event was ignored.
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
        // The corner is the pointer rounded down to a multiple of ten, 37 to 30 and 52 to 50, in
        // the cases that don't paint as well.
        EXPECT_EQ(fake.shell.state.brushX, 30) << c.name;
        EXPECT_EQ(fake.shell.state.brushY, 50) << c.name;
        // Comparing with c.paints tests both directions: a missing paint and an unwanted one each
        // fail.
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
    // If a second pass changed nothing, an extra one caused by the double click could go unseen
    // below, so the test stops here.
    ASSERT_NE(once, twice);
    EXPECT_EQ(afterEvents({press(5, 5), {CanvasEventKind::DoubleClick, 5, 5, LeftButton},
                           press(5, 5)}),
              twice);
}

}  // namespace
}  // namespace tessary

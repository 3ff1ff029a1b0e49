#include "app/commands/view_commands.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/commands/brush_commands.h"
#include "app/commands/command_ids.h"
#include "app/commands/event_dispatch.h"
#include "app/commands/file_commands.h"
#include "tests/app/shell/fake_platform.h"
#include "tests/app/shell/screen_platform.h"

namespace tessary {
namespace {

using ViewCommandsTest = ScreenShellTest;

TEST_F(ViewCommandsTest, WithoutAPictureZoomPanAndLeaveDoNothing) {
    for (int id : {CmdZoomIn, CmdZoomOut, CmdActualSize, CmdFitToScreen}) command(id);
    input(CanvasEventKind::MiddleButtonDown, 10, 10, MiddleButton);
    input(CanvasEventKind::MouseLeave, -1, -1);
    EXPECT_EQ(platform.canvasShows, 0);
    EXPECT_EQ(platform.windowX, -1);
    EXPECT_EQ(shell.view.zoom(), (Zoom{1, 1}));
    EXPECT_FALSE(shell.view.panning);
}

// Each step lays the window out anew, centred on the available area, and
// shows the whole view once; steps past either end are ignored.
TEST_F(ViewCommandsTest, ZoomStepsResizeTheWindowAndStopAtTheEnds) {
    platform.chrome = {4, 50, 16};
    openPicture(100, 60);
    command(CmdZoomIn);
    EXPECT_EQ(shell.view.zoom(), (Zoom{2, 1}));
    EXPECT_EQ(platform.canvasWidth, 200);
    EXPECT_EQ(platform.canvasHeight, 120);
    EXPECT_EQ(platform.windowX, (1920 - 204) / 2);
    EXPECT_EQ(platform.windowY, (1080 - 170) / 2);
    EXPECT_EQ(platform.shownChange.right, 200);
    EXPECT_EQ(platform.shownChange.bottom, 120);

    for (int i = 0; i < 4; ++i) command(CmdZoomIn);
    EXPECT_EQ(shell.view.zoom(), (Zoom{8, 1}));
    const int shows = platform.canvasShows;
    command(CmdZoomIn);
    EXPECT_EQ(platform.canvasShows, shows);

    command(CmdFitToScreen);  // even the last step fits
    EXPECT_EQ(shell.view.zoom(), (Zoom{8, 1}));
    command(CmdActualSize);
    EXPECT_EQ(platform.canvasWidth, 100);
    for (int i = 0; i < 7; ++i) command(CmdZoomOut);
    EXPECT_EQ(shell.view.zoom(), (Zoom{1, 16}));
    EXPECT_EQ(platform.canvasWidth, 7);  // 100 / 16, rounded up
    command(CmdZoomOut);
    EXPECT_EQ(shell.view.zoom(), (Zoom{1, 16}));
}

// Past the available area the window takes what there is, with scroll bars,
// and the view scrolls: by the bars, and by dragging with the middle button.
TEST_F(ViewCommandsTest, ZoomedPastTheScreenTheViewScrollsAndPans) {
    platform.desktop = {400, 300};
    platform.available = {0, 0, 400, 300};
    platform.chrome = {0, 20, 10};
    openPicture(200, 100);
    command(CmdZoomIn);
    command(CmdZoomIn);  // 3: 600 x 300 in a room of 400 x 280
    EXPECT_EQ(platform.canvasWidth, 400);
    EXPECT_EQ(platform.canvasHeight, 280);
    EXPECT_EQ(shell.view.viewportWidth, 390);
    EXPECT_EQ(shell.view.viewportHeight, 270);
    EXPECT_EQ(platform.windowX, 0);
    EXPECT_EQ(platform.windowY, 0);

    dispatchEvent(shell, AppEvent::scroll(1000, 12));
    EXPECT_EQ(shell.view.scrollX, 600 - 390);
    EXPECT_EQ(shell.view.scrollY, 12);
    input(CanvasEventKind::MiddleButtonDown, 100, 100, MiddleButton);
    input(CanvasEventKind::MouseMove, 150, 110, MiddleButton);
    EXPECT_EQ(shell.view.scrollX, 600 - 390 - 50);
    EXPECT_EQ(shell.view.scrollY, 2);
    // The brush follows the pointer over the panned view: (150 + 160) / 3.
    EXPECT_EQ(shell.state.brushX, 100);
    input(CanvasEventKind::MouseMove, 160, 110, 0);
    input(CanvasEventKind::MouseMove, 0, 0, MiddleButton);  // no longer the drag
    EXPECT_EQ(shell.view.scrollX, 600 - 390 - 50);

    command(CmdFitToScreen);  // 400 x 200 fits below the menu, 600 x 300 doesn't
    EXPECT_EQ(shell.view.zoom(), (Zoom{2, 1}));
    EXPECT_EQ(platform.canvasWidth, 400);
    EXPECT_EQ(shell.view.viewportWidth, 400);
    EXPECT_EQ(shell.view.scrollX, 0);
}

// The screen's device pixels change with its scale, as when a Wayland window
// learns the compositor's fraction or goes to another output: a view shown
// whole that no longer fits is fitted anew, one that still fits or that
// scrolls keeps its zoom, and either is laid out for the new room.
TEST_F(ViewCommandsTest, AnotherScreenScaleFitsOnlyAWholeViewThatNoLongerFits) {
    struct Case {
        const char* what;
        int width, height, zoomIns;  // the picture, and steps in from opening it
        ScreenSize after;            // the available area at the new scale
        Zoom zoom;                   // then
        int canvasWidth, canvasHeight;
    };
    // Opened in 1800 x 1200 (a 1.5 output taken for 2), then 1350 x 900.
    const Case cases[] = {
        {"whole, no longer fits", 1600, 1000, 0, {1350, 900}, {27, 32}, 1350, 844},
        {"whole, still fits", 600, 400, 0, {1350, 900}, {1, 1}, 600, 400},
        {"scrolled", 600, 400, 2, {1350, 900}, {3, 1}, 1350, 880},
        {"whole, more room", 600, 400, 1, {2700, 1800}, {2, 1}, 1200, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.available = {0, 0, 1800, 1200};
        platform.chrome = {0, 20, 10};
        openPicture(c.width, c.height);
        for (int i = 0; i < c.zoomIns; ++i) command(CmdZoomIn);
        platform.available = {0, 0, c.after.width, c.after.height};
        const int shows = platform.canvasShows;
        followScreenScale(shell);
        EXPECT_EQ(shell.view.zoom(), c.zoom);
        EXPECT_EQ(platform.canvasWidth, c.canvasWidth);
        EXPECT_EQ(platform.canvasHeight, c.canvasHeight);
        EXPECT_EQ(platform.canvasShows, shows + 1);
    }
}

// Zoomed from a fit with the pointer over the picture, by the keys or by the
// wheel with Ctrl, the picture point under the pointer stays under it on
// the screen, to within half a device pixel, also where the window moves.
TEST_F(ViewCommandsTest, ZoomKeepsThePicturePointUnderThePointer) {
    platform.desktop = {400, 300};
    platform.available = {0, 0, 400, 300};
    platform.chrome = {0, 20, 10};
    openPicture(900, 700);
    ASSERT_EQ(shell.view.zoom(), (Zoom{2, 5}));  // 360 x 280, the window at x 20
    struct Step {
        int x, y;
        int notches;  // none: the zoom key, in or out by `in`
        bool in;
        Zoom expected;
    };
    const Step steps[] = {
        {100, 50, 0, true, {1, 2}},    // the window moves 20 left and grows
        {200, 100, 1, true, {2, 3}},   {50, 200, 2, true, {2, 1}},
        {20, 150, 0, false, {1, 1}},   {120, 260, -1, false, {2, 3}},
        {50, 40, -1, false, {1, 2}},   {389, 269, 2, true, {1, 1}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.x) + "," + std::to_string(step.y));
        input(CanvasEventKind::MouseMove, step.x, step.y);
        const Zoom from = shell.view.zoom();
        const int screenX = platform.windowX + step.x, screenY = platform.windowY + step.y;
        // The picture point at the middle of the device pixel under the pointer.
        auto pointAt = [](int device, int scroll, Zoom zoom) {
            return (device + scroll + 0.5) * zoom.denominator / zoom.numerator;
        };
        const double x = pointAt(step.x, shell.view.scrollX, from);
        const double y = pointAt(step.y, shell.view.scrollY, from);
        if (step.notches)
            zoomByWheel(shell, step.notches, ViewPoint{step.x, step.y});
        else
            command(step.in ? CmdZoomIn : CmdZoomOut);
        const Zoom zoom = shell.view.zoom();
        ASSERT_EQ(zoom, step.expected);
        const double tolerance = 0.5 * zoom.denominator / zoom.numerator + 1e-9;
        EXPECT_NEAR(pointAt(screenX - platform.windowX, shell.view.scrollX, zoom), x, tolerance);
        EXPECT_NEAR(pointAt(screenY - platform.windowY, shell.view.scrollY, zoom), y, tolerance);
        EXPECT_EQ(platform.screen, platform.fullRedraw(shell.canvas));
    }
    // Off the picture the view's centre stays put, as without a pointer.
    input(CanvasEventKind::MouseLeave, -1, -1);
    auto centreX = [this] {
        const Zoom zoom = shell.view.zoom();
        return (shell.view.scrollX + shell.view.viewportWidth / 2.0) * zoom.denominator /
               zoom.numerator;
    };
    const double centre = centreX();
    command(CmdZoomIn);
    EXPECT_EQ(shell.view.zoom(), (Zoom{2, 1}));
    EXPECT_NEAR(centreX(), centre, 0.5);
    zoomByWheel(shell, -1, std::nullopt);
    EXPECT_EQ(shell.view.zoom(), (Zoom{1, 1}));
    EXPECT_NEAR(centreX(), centre, 1.0);
}

// The arrows scroll by a line, a twentieth of the viewport, Page Up and Page
// Down by a viewport less a line, Home and End to the corners; never past
// the picture, and not at all in a view the window shows whole.
TEST_F(ViewCommandsTest, ScrollKeysMoveAViewLargerThanTheWindow) {
    platform.desktop = {400, 300};
    platform.available = {0, 0, 400, 300};
    platform.chrome = {0, 20, 10};
    openPicture(200, 100);
    int shows = platform.canvasShows;
    for (int id : {CmdScrollRight, CmdScrollDown, CmdScrollPageDown, CmdScrollEnd}) command(id);
    EXPECT_EQ(platform.canvasShows, shows) << "the whole picture is in view";
    zoomTo({4, 1});  // 800 x 400 in a viewport of 390 x 270
    struct Case {
        int command;
        int scrollX, scrollY;
    };
    const Case cases[] = {
        {CmdScrollHome, 0, 0},       {CmdScrollRight, 19, 0},     {CmdScrollDown, 19, 13},   {CmdScrollPageDown, 19, 130},
        {CmdScrollPageUp, 19, 0},    {CmdScrollEnd, 410, 130},  {CmdScrollRight, 410, 130},
        {CmdScrollLeft, 391, 130},   {CmdScrollHome, 0, 0},     {CmdScrollUp, 0, 0},
        {CmdScrollPageDown, 0, 130},
    };
    for (const Case& c : cases) {
        shows = platform.canvasShows;
        const bool moves = c.scrollX != shell.view.scrollX || c.scrollY != shell.view.scrollY;
        command(c.command);
        EXPECT_EQ(shell.view.scrollX, c.scrollX) << "command " << c.command;
        EXPECT_EQ(shell.view.scrollY, c.scrollY) << "command " << c.command;
        EXPECT_EQ(platform.canvasShows, shows + (moves ? 1 : 0));
        EXPECT_EQ(platform.screen, platform.fullRedraw(shell.canvas));
    }
}

// floor(position / zoom) in device pixels, through the scroll; a stroke paints
// the same pixels at every zoom as at 1 at the mapped points.
TEST_F(ViewCommandsTest, StrokeAtAnyZoomPaintsWhatItPaintsAtOneAtTheMappedPoints) {
    struct Point {
        int x, y;
    };
    const Point stroke[] = {{-7, 5}, {30, 22}, {61, 40}, {130, 90}, {400, 300}};
    for (const Zoom zoom : {Zoom{1, 4}, Zoom{1, 3}, Zoom{2, 3}, Zoom{3, 1}}) {
        SCOPED_TRACE(zoom.numerator * 100 / zoom.denominator);
        ScreenPlatform atOne;
        Shell reference(atOne);
        const std::string path = folder.file("stroke.bmp");
        writeBmp(path, 150, 100, positionColour);
        openImageFile(shell, path);
        shell.redrawCanvas();
        openImageFile(reference, path);
        zoomTo(zoom);
        reference.state.blockSize = shell.state.blockSize = 3;
        input(CanvasEventKind::LeftButtonDown, stroke[0].x, stroke[0].y, LeftButton);
        dispatchEvent(reference,
                      AppEvent::canvasInput({CanvasEventKind::LeftButtonDown,
                                             pictureCoordinate(stroke[0].x, zoom),
                                             pictureCoordinate(stroke[0].y, zoom), LeftButton}));
        for (const Point& p : stroke) {
            input(CanvasEventKind::MouseMove, p.x, p.y, LeftButton);
            dispatchEvent(reference, AppEvent::canvasInput({CanvasEventKind::MouseMove,
                                                            pictureCoordinate(p.x, zoom),
                                                            pictureCoordinate(p.y, zoom),
                                                            LeftButton}));
            EXPECT_EQ(shell.state.brushX, reference.state.brushX);
            EXPECT_EQ(shell.state.brushY, reference.state.brushY);
        }
        const Image& painted = *imageRef(shell.state.images, workImage);
        const Image& expected = *imageRef(reference.state.images, workImage);
        EXPECT_TRUE(std::equal(painted.pixels.begin(), painted.pixels.end(),
                               expected.pixels.begin(), expected.pixels.end()));
    }
}

// An event repaints the squares where the frame was and where it goes, in
// device pixels of the zoomed canvas.
TEST_F(ViewCommandsTest, EventRepaintsTheOldAndNewFrameOnly) {
    openPicture(300, 200);
    zoomTo({3, 1});
    input(CanvasEventKind::MouseMove, 95, 65);  // canvas (31, 21): frame at (30, 20)
    EXPECT_EQ(platform.shownChange.left, 90);
    EXPECT_EQ(platform.shownChange.top, 60);
    EXPECT_EQ(platform.shownChange.right, 90 + 300);
    EXPECT_EQ(platform.shownChange.bottom, 60 + 300);
    ASSERT_TRUE(platform.shownView.outline);
    EXPECT_EQ(platform.shownView.outline->left, 90);
    input(CanvasEventKind::MouseMove, 185, 65);  // frame at (60, 20)
    EXPECT_EQ(platform.shownChange.left, 90);
    EXPECT_EQ(platform.shownChange.right, 180 + 300);
    EXPECT_EQ(platform.shownChange.bottom, 60 + 300);
}

// The frame leaves with the pointer and the picture's pixels come back; it
// returns with the next move.
TEST_F(ViewCommandsTest, FrameLeavesWithThePointer) {
    openPicture(60, 40);
    input(CanvasEventKind::MouseMove, 25, 15);
    EXPECT_EQ(canvasColourAt(shell.canvas, 20, 10), inverted(positionColour(20, 10)));
    input(CanvasEventKind::MouseLeave, 70, 15);
    EXPECT_EQ(canvasColourAt(shell.canvas, 20, 10), positionColour(20, 10));
    EXPECT_FALSE(shell.view.frame);
    input(CanvasEventKind::MouseMove, 25, 15);
    EXPECT_EQ(canvasColourAt(shell.canvas, 20, 10), inverted(positionColour(20, 10)));

    zoomTo({2, 1});
    input(CanvasEventKind::MouseLeave, 200, 15);
    EXPECT_FALSE(platform.shownView.outline);
    EXPECT_EQ(platform.screen, platform.fullRedraw(shell.canvas));
}

// Opened to fit, the whole view is averaged while the picture goes into the
// buffer; zoomed to where the view scrolls, only the part on screen is
// rendered, and nothing is kept.
TEST_F(ViewCommandsTest, OnlyAViewShownWholeIsMadeWithTheBuffer) {
    platform.desktop = {400, 300};
    platform.available = {0, 0, 400, 300};
    platform.chrome = {0, 20, 10};
    openPicture(1000, 500);
    ASSERT_EQ(shell.view.zoom(), (Zoom{2, 5}));  // 400 of room across
    EXPECT_NE(shell.canvas.keptView(shell.view.zoom()), nullptr);
    command(CmdZoomIn);  // 1/2: 500 x 250 in a room of 400 x 280
    ASSERT_LT(shell.view.viewportWidth, shell.canvasView().contentWidth);
    EXPECT_EQ(shell.canvas.keptView(shell.view.zoom()), nullptr);
    EXPECT_EQ(platform.screen, platform.fullRedraw(shell.canvas));
}

// After any mix of strokes, frame moves, block sizes, zooms, pans, leaving,
// undo and redo, the screen painted piece by piece equals a whole repaint.
TEST_F(ViewCommandsTest, ScreenPaintedPieceByPieceEqualsAFullRedraw) {
    platform.desktop = {300, 200};
    platform.available = {0, 0, 300, 200};
    platform.chrome = {2, 20, 8};
    openPicture(170, 110);
    std::mt19937 random(5);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int i = 0; i < 400; ++i) {
        const int what = pick(0, 22);
        const int x = pick(-30, 320), y = pick(-30, 220);
        if (what < 8)
            input(CanvasEventKind::MouseMove, x, y, LeftButton);
        else if (what < 12)
            input(CanvasEventKind::MouseMove, x, y);
        else if (what == 12)
            input(CanvasEventKind::LeftButtonDown, x, y, LeftButton);
        else if (what == 13)
            dispatchEvent(shell, AppEvent::wheel(wheelWordFor(pick(-1, 1) * 120)));
        else if (what == 14)
            input(CanvasEventKind::MouseLeave, x, y);
        else if (what == 15)
            command(pick(0, 1) ? CmdZoomIn : CmdZoomOut);
        else if (what == 16)
            command(pick(0, 1) ? CmdActualSize : CmdFitToScreen);
        else if (what == 17)
            input(CanvasEventKind::MiddleButtonDown, x, y, MiddleButton);
        else if (what == 18)
            input(CanvasEventKind::MouseMove, x, y, MiddleButton);
        else if (what == 19)
            command(pick(0, 1) ? CmdGrayArea : CmdMosaicArea);
        else if (what == 20)
            input(CanvasEventKind::LeftButtonUp, x, y);
        else {
            const bool undo = pick(0, 1);
            const bool acts = undo ? shell.history.canUndo() : shell.history.canRedo();
            command(undo ? CmdUndo : CmdRedo);
            // A step taken leaves the frame off and the buffer holding the
            // picture as it now is.
            const Image& picture = *imageRef(shell.state.images, workImage);
            for (int row = 0; acts && row < picture.height; ++row)
                ASSERT_TRUE(std::equal(picture.row(row), picture.row(row) + picture.width * 3,
                                       shell.canvas.pixels().row(row)))
                    << "row " << row << " after event " << i;
        }
        ASSERT_EQ(platform.screen, platform.fullRedraw(shell.canvas)) << "after event " << i;
    }
    EXPECT_GT(platform.partShows, 0) << "undo and redo repaint only what they changed";
}

}  // namespace
}  // namespace tessary

/*
 * Checks what the shell draws on its canvas: the picture alone, the brush frame over it, and
 * neither when no picture is loaded. Each test builds its own FakeShell, whose platform counts how
 * often the canvas is shown. A test sets the brush position in the shell's state, calls a redraw
 * and reads single canvas pixels back.
 */
#include "app/shell/shell.h"

#include <gtest/gtest.h>

#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

// A 300 x 200 picture on a canvas of the same size, as after an open.
void loadPicture(FakeShell& fake, Color (*colour)(int, int)) {
    Image picture = *createImage(300, 200, 24);
    fake.shell.state.images.put(workImage, std::move(picture));
    // plotAt names no target: it draws on the output given to startDrawing, so the plotting has to
    // stay between the two calls.
    startDrawing(imageOutput(fake.shell.state.images, workImage));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) plotAt(x, y, colour(x, y));
    stopDrawing();
    fake.shell.canvas.resize(300, 200);
}

TEST(ShellTest, RedrawCanvasShowsThePicturePixelForPixel) {
    FakeShell fake;
    loadPicture(fake, positionColour);
    fake.shell.redrawCanvas();
    EXPECT_EQ(fake.platform.canvasShows, 1);
    for (int y : {0, 1, 100, 199})
        for (int x : {0, 1, 150, 299})
            EXPECT_EQ(canvasColourAt(fake.shell.canvas, x, y), positionColour(x, y));
}

// The frame inverts each colour byte once; near the edges only the parts
// inside the canvas are drawn.
TEST(ShellTest, BrushFrameIsInvertedAndClippedAtTheEdges) {
    FakeShell fake;
    loadPicture(fake, [](int, int) { return rgb(10, 20, 30); });
    // The frame is 100 pixels a side, so from (290, 190) it would reach (389, 289); only its left
    // and top sides meet the canvas.
    fake.shell.state.brushX = 290;
    fake.shell.state.brushY = 190;
    fake.shell.redrawWithBrush();

    const Color frame = rgb(245, 235, 225);
    for (int y = 180; y < 200; ++y)
        for (int x = 280; x < 300; ++x) {
            // The corner (290, 190) belongs to both sides. Inverting it twice would bring back 10,
            // 20, 30.
            const bool onFrame = (y == 190 && x >= 290) || (x == 290 && y >= 190);
            EXPECT_EQ(canvasColourAt(fake.shell.canvas, x, y), onFrame ? frame : rgb(10, 20, 30))
                << x << "," << y;
        }
}

TEST(ShellTest, FrameMovesWithoutTrailAndRedrawCanvasRemovesIt) {
    FakeShell fake;
    loadPicture(fake, positionColour);
    fake.shell.redrawWithBrush();
    EXPECT_EQ(canvasColourAt(fake.shell.canvas, 0, 0), inverted(positionColour(0, 0)));
    EXPECT_EQ(canvasColourAt(fake.shell.canvas, 99, 99), inverted(positionColour(99, 99)));
    EXPECT_EQ(canvasColourAt(fake.shell.canvas, 100, 0), positionColour(100, 0));

    fake.shell.state.brushX = 50;
    fake.shell.redrawWithBrush();
    // The frame now spans x 50 to 149, so the column its left side covered before must show the
    // picture again.
    EXPECT_EQ(canvasColourAt(fake.shell.canvas, 0, 0), positionColour(0, 0));
    EXPECT_EQ(canvasColourAt(fake.shell.canvas, 50, 0), inverted(positionColour(50, 0)));

    fake.shell.redrawCanvas();
    EXPECT_EQ(canvasColourAt(fake.shell.canvas, 50, 0), positionColour(50, 0));
    EXPECT_EQ(fake.platform.canvasShows, 3);
}

TEST(ShellTest, WithoutAPictureNoFrameIsDrawn) {
    FakeShell fake;
    for (int x : {0, 30, 60}) {
        fake.shell.state.brushX = x;
        fake.shell.redrawWithBrush();
    }
    // Frames at these three positions would have had their top sides on row 0, between x 0 and
    // 159.
    for (int x = 0; x < 200; ++x) EXPECT_EQ(canvasColourAt(fake.shell.canvas, x, 0), kWhite) << x;
    EXPECT_EQ(fake.platform.canvasShows, 3);
}

}  // namespace
}  // namespace tessary

/*
 * Checks how a picture's window is fitted to the screen: first the largest zoom step at which it
 * fits whole, then the size and place of the window and its scroll bars. The chrome used takes 4
 * pixels across and 50 down, so a 1920 x 1080 screen leaves 1916 x 1030 for the canvas.
 */
#include "app/view/window_fit.h"

#include <gtest/gtest.h>

#include "app/view/zoom.h"

namespace tessary {
namespace {

// fittingZoomStep gives an index into kZoomSteps; looking it up lets the cases name the zoom
// itself.
Zoom fittingZoom(int width, int height, ScreenSize available, const WindowChrome& chrome) {
    return kZoomSteps[std::size_t(fittingZoomStep(width, height, available, chrome))];
}

// The whole window counts: the picture at the step plus the frame, title bar
// and menu bar.
TEST(WindowFitTest, LargestStepAtWhichTheWholeWindowFits) {
    const WindowChrome chrome{4, 50, 16};  // e.g. a 2-pixel frame, 24 for the title, 24 the menu
    struct Case {
        const char* name;
        int width, height;
        ScreenSize available;
        Zoom expected;
    };
    // At 1/4 the photo is 1500 x 1000 and its window 1504 x 1050, which fits full HD but is too
    // wide for 1280. In the last case even 1/16 leaves about 2048 pixels, so the smallest step is
    // the answer.
    const Case cases[] = {
        {"photo on full HD", 6000, 4000, {1920, 1080}, {1, 4}},
        {"photo on 1280x1024", 6000, 4000, {1280, 1024}, {1, 6}},
        {"fits exactly", 1916, 1030, {1920, 1080}, {1, 1}},
        {"one pixel too wide", 1917, 1030, {1920, 1080}, {2, 3}},
        {"one pixel too high", 1916, 1031, {1920, 1080}, {2, 3}},
        {"small picture grows", 200, 100, {1920, 1080}, {8, 1}},
        {"too large at every step", 32767, 100, {1920, 1080}, {1, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittingZoom(c.width, c.height, c.available, chrome), c.expected) << c.name;
}

TEST(WindowFitTest, AViewThatFitsKeepsItsSizeAndIsCentredOnTheAvailableArea) {
    // A task bar of 40 pixels at the left leaves x 40 to 1919.
    const ViewLayout layout = layOutView(1500, 985, {40, 0, 1880, 1040}, {4, 50, 16});
    EXPECT_EQ(layout.canvasWidth, 1500);
    EXPECT_EQ(layout.canvasHeight, 985);
    EXPECT_EQ(layout.viewportWidth, 1500);
    EXPECT_EQ(layout.viewportHeight, 985);
    // The window is 1504 x 1035, so x is 40 + 188 = 228 and y is 5 / 2, cut to 2.
    EXPECT_EQ(layout.windowX, 40 + (1880 - 1504) / 2);
    EXPECT_EQ(layout.windowY, (1040 - 1035) / 2);
}

// Room for the canvas is 1916 x 1030; a scroll bar takes 16.
TEST(WindowFitTest, AViewPastTheAvailableAreaScrollsWithinIt) {
    struct Case {
        const char* name;
        int width, height;
        int viewportWidth, viewportHeight, canvasWidth, canvasHeight;
    };
    // One bar can force the other. A width of 3000 needs a bar below, which leaves 1014 rows: 1020
    // rows then need a bar at the side too, while 1010 still fit and the canvas is 1010 + 16 high.
    const Case cases[] = {
        {"both ways", 6000, 4000, 1900, 1014, 1916, 1030},
        {"wide, and then too high for the bar", 3000, 1020, 1900, 1014, 1916, 1030},
        {"wide, with room for the bar", 3000, 1010, 1916, 1010, 1916, 1026},
        {"high only", 800, 3000, 800, 1030, 816, 1030},
        {"high, and then too wide for the bar", 1910, 3000, 1900, 1014, 1916, 1030},
    };
    for (const Case& c : cases) {
        const ViewLayout layout = layOutView(c.width, c.height, {0, 0, 1920, 1080}, {4, 50, 16});
        EXPECT_EQ(layout.viewportWidth, c.viewportWidth) << c.name;
        EXPECT_EQ(layout.viewportHeight, c.viewportHeight) << c.name;
        EXPECT_EQ(layout.canvasWidth, c.canvasWidth) << c.name;
        EXPECT_EQ(layout.canvasHeight, c.canvasHeight) << c.name;
        EXPECT_EQ(layout.windowX, (1920 - c.canvasWidth - 4) / 2) << c.name;
        EXPECT_EQ(layout.windowY, (1080 - c.canvasHeight - 50) / 2) << c.name;
    }
}

}  // namespace
}  // namespace tessary

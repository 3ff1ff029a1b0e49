#include "app/view/view_state.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(ViewStateTest, ScrollStaysWithinTheZoomedCanvas) {
    EXPECT_EQ(clampedScroll(-5, 300, 100), 0);
    EXPECT_EQ(clampedScroll(150, 300, 100), 150);
    EXPECT_EQ(clampedScroll(201, 300, 100), 200);
    EXPECT_EQ(clampedScroll(40, 80, 100), 0);  // all of it shows
}

TEST(ViewStateTest, PointerMapsThroughTheScrollAndTheZoom) {
    ViewState view;
    view.zoomStep = kActualSizeStep + 2;  // 3
    view.scrollX = 10;
    view.scrollY = 31;
    EXPECT_EQ(canvasXAt(view, 2), 4);
    EXPECT_EQ(canvasXAt(view, -11), -1);  // left of the picture during a drag
    EXPECT_EQ(canvasYAt(view, 0), 10);
    view.zoomStep = kActualSizeStep - 3;  // 1/3
    EXPECT_EQ(canvasXAt(view, 2), 36);
    EXPECT_EQ(canvasYAt(view, -32), -3);
}

// The canvas pixel under the pointer when the middle button went down stays
// under it while the view can follow.
TEST(ViewStateTest, MiddleDragPansWithinTheZoomedCanvas) {
    ViewState view;
    view.viewportWidth = 100;
    view.viewportHeight = 100;
    EXPECT_FALSE(panTo(view, 10, 10, 300, 200));  // no drag yet
    view.scrollX = 50;
    beginPan(view, 60, 60);
    EXPECT_TRUE(panTo(view, 40, 50, 300, 200));
    EXPECT_EQ(view.scrollX, 70);
    EXPECT_EQ(view.scrollY, 10);
    EXPECT_FALSE(panTo(view, 40, 50, 300, 200));
    EXPECT_TRUE(panTo(view, -1000, -1000, 300, 200));
    EXPECT_EQ(view.scrollX, 200);
    EXPECT_EQ(view.scrollY, 100);
    EXPECT_TRUE(panTo(view, 1000, 1000, 300, 200));
    EXPECT_EQ(view.scrollX, 0);
    EXPECT_EQ(view.scrollY, 0);
}

}  // namespace
}  // namespace tessary

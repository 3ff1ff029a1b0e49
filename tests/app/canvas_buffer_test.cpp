/*
 * Checks that the canvas starts white, keeps its overlapping pixels when resized, and refuses
 * sizes it can't have. The resize test paints a picture whose colours depend on position, copies
 * it to the canvas, then resizes twice and compares each pixel with its expected colour.
 */
#include "app/canvas_buffer.h"

#include <gtest/gtest.h>

#include "tests/app/fake_platform.h"

namespace tessary {
namespace {

TEST(CanvasBufferTest, StartsWhite) {
    CanvasBuffer canvas(kStartCanvasWidth, kStartCanvasHeight);
    ASSERT_EQ(canvas.width(), 640);
    ASSERT_EQ(canvas.height(), 480);
    for (int y : {0, 239, 479})
        for (int x : {0, 320, 639}) EXPECT_EQ(canvasColourAt(canvas, x, y), kWhite);
}

// Widths of 5, 6 and 7 pixels pad their rows differently; the old pixels
// must keep their place and the new area be white whatever the padding.
TEST(CanvasBufferTest, ResizeKeepsTheTopLeftAndWhitensTheRest) {
    ImageStore store;
    // At three bytes a pixel these rows take 15, 18 and 21 bytes, which is 1, 2 and 3 short of a
    // multiple of four.
    for (int width : {5, 6, 7}) {
        SCOPED_TRACE(width);
        CanvasBuffer canvas(width, 4);
        store.put(0, *createImage(width, 4, 24));
        // plotAt and drawImage name no target; they draw to the output given to startDrawing, so
        // the image is finished before the canvas is opened.
        startDrawing(imageOutput(store, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x) plotAt(x, y, positionColour(x, y));
        stopDrawing();
        startDrawing(canvas.output(nullptr));
        drawImage(imageRef(store, 0), 0, 0);
        stopDrawing();

        // Narrower and taller at once: two columns are lost and rows 4 and 5 are new.
        ASSERT_TRUE(canvas.resize(width - 2, 6));
        ASSERT_EQ(canvas.width(), width - 2);
        ASSERT_EQ(canvas.height(), 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < width - 2; ++x)
                EXPECT_EQ(canvasColourAt(canvas, x, y), y < 4 ? positionColour(x, y) : kWhite)
                    << x << "," << y;

        // Columns cut off by the first resize must come back white, not with their old colours.
        ASSERT_TRUE(canvas.resize(width + 1, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width + 1; ++x)
                EXPECT_EQ(canvasColourAt(canvas, x, y),
                          x < width - 2 ? positionColour(x, y) : kWhite)
                    << x << "," << y;
    }
}

TEST(CanvasBufferTest, AnImpossibleSizeLeavesTheBufferAsItWas) {
    CanvasBuffer canvas(4, 3);
    EXPECT_FALSE(canvas.resize(0, 3));
    EXPECT_FALSE(canvas.resize(4, kMaxImageSide + 1));
    EXPECT_EQ(canvas.width(), 4);
    EXPECT_EQ(canvas.height(), 3);
}

}  // namespace
}  // namespace tessary

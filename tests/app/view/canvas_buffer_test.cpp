/*
 * Checks the canvas's pixel buffer: its white start, what resizing keeps, and the reduced view it
 * can keep while a picture is drawn into it. The kept view is judged against a second buffer drawn
 * the ordinary way, by rendering both through renderView and comparing the pixels. Other tests
 * check that a kept view goes once the pixels change or the size does, and that an unsuitable
 * picture or zoom is refused with the canvas untouched. Drawing by plotAt or drawImage goes
 * between startDrawing, which picks the target, and stopDrawing.
 */
#include "app/view/canvas_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "app/view/canvas_view.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

// The sizes are written out as numbers, so a change to the starting constants shows up here. The
// points sampled are the first, a middle and the last of each side.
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
    for (int width : {5, 6, 7}) {
        SCOPED_TRACE(width);
        CanvasBuffer canvas(width, 4);
        store.put(0, *createImage(width, 4, 24));
        // The pattern is plotted into the store's picture first and reaches the canvas through
        // drawImage.
        startDrawing(imageOutput(store, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x) plotAt(x, y, positionColour(x, y));
        stopDrawing();
        startDrawing(canvas.output());
        drawImage(imageRef(store, 0), 0, 0);
        stopDrawing();

        // Narrower and taller at once: 5 by 4 becomes 3 by 6, so rows 4 and 5 must be white.
        ASSERT_TRUE(canvas.resize(width - 2, 6));
        ASSERT_EQ(canvas.width(), width - 2);
        ASSERT_EQ(canvas.height(), 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < width - 2; ++x)
                EXPECT_EQ(canvasColourAt(canvas, x, y), y < 4 ? positionColour(x, y) : kWhite)
                    << x << "," << y;

        // Wider and shorter: 3 by 6 becomes 6 by 2. Columns 3 and 4 held the pattern before the
        // first resize cut them off, and must now be white rather than come back.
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
    // The width alone would be fine, but one bad side must leave both as they were.
    EXPECT_FALSE(canvas.resize(4, kMaxImageSide + 1));
    EXPECT_EQ(canvas.width(), 4);
    EXPECT_EQ(canvas.height(), 3);
}

// Seeded with a constant, so the same size and depth give the same bytes on every call and every
// run. Padding and any fourth channel are filled too.
Image noisePicture(int width, int height, int depth) {
    Image picture = *createImage(width, height, depth);
    std::mt19937 random(5);
    for (auto& byte : picture.pixels) byte = std::uint8_t(random());
    return picture;
}

// The viewport is as large as the zoomed canvas, so nothing is scrolled away. The outline and box
// are given in canvas pixels and turned into device pixels; on a small canvas the outline falls
// outside.
CanvasView wholeViewAt(Zoom zoom, const CanvasBuffer& canvas) {
    CanvasView view;
    view.zoom = zoom;
    view.contentWidth = view.viewportWidth = zoomedLength(canvas.width(), zoom);
    view.contentHeight = view.viewportHeight = zoomedLength(canvas.height(), zoom);
    view.outline = deviceRect({300, 200, 420, 320}, zoom);
    view.boxes = {{deviceRect({10, 20, 200, 90}, zoom), true}};
    return view;
}

// Rows are packed at the area's own width, so results compare directly only for areas of the same
// shape.
std::vector<std::uint32_t> shown(const CanvasBuffer& canvas, const CanvasView& view,
                                 const PixelRect& area) {
    std::vector<std::uint32_t> pixels(std::size_t(area.width()) * std::size_t(area.height()));
    renderView(canvas, view, area, pixels.data(), area.width());
    return pixels;
}

// Drawn with its view, a picture leaves the same bytes in the buffer, and the
// view kept shows what rendering the buffer afterwards shows, in any part and
// with outlines over it. The picture is large enough for two threads, and its
// sides cut blocks short at every step.
TEST(CanvasBufferTest, AViewKeptWhileDrawingShowsWhatRenderingTheBufferShows) {
    const Image picture = noisePicture(1203, 901, 24);
    CanvasBuffer plain(1203, 901);
    plain.drawPicture(picture, {0, 0, 1203, 901});
    for (const Zoom zoom : kZoomSteps) {
        if (zoom.numerator >= zoom.denominator) continue;
        SCOPED_TRACE(std::to_string(zoom.numerator) + "/" + std::to_string(zoom.denominator));
        CanvasBuffer kept(1203, 901);
        ASSERT_TRUE(kept.drawPictureKeepingView(picture, zoom));
        // Without a kept view both sides would render from the buffer, and the comparisons below
        // would prove nothing.
        ASSERT_NE(kept.keptView(zoom), nullptr);
        ASSERT_TRUE(kept.pixels().pixels == plain.pixels().pixels);
        const CanvasView view = wholeViewAt(zoom, kept);
        const int width = view.contentWidth, height = view.contentHeight;
        // The whole view, a part from its inside, and a corner piece reaching two pixels past the
        // right edge and one past the bottom.
        for (const PixelRect& area : {PixelRect{0, 0, width, height},
                                      PixelRect{width / 3, height / 5, width - 1, height / 2},
                                      PixelRect{width - 7, height - 3, width + 2, height + 1}})
            ASSERT_EQ(shown(kept, view, area), shown(plain, view, area))
                << area.left << "," << area.top << " to " << area.right << "," << area.bottom;
    }
}

// The same at zooms between the steps, as fitting a photo to the screen
// gives.
TEST(CanvasBufferTest, AViewKeptAtAnyZoomShowsWhatRenderingTheBufferShows) {
    const Image picture = noisePicture(1203, 901, 24);
    CanvasBuffer plain(1203, 901);
    plain.drawPicture(picture, {0, 0, 1203, 901});
    // They run from 900/901, where a device pixel covers barely more than one canvas pixel, to
    // 1/5, where it covers five each way.
    for (const Zoom zoom : {Zoom{5, 7}, Zoom{1, 5}, Zoom{169, 756}, Zoom{900, 901}}) {
        SCOPED_TRACE(std::to_string(zoom.numerator) + "/" + std::to_string(zoom.denominator));
        CanvasBuffer kept(1203, 901);
        ASSERT_TRUE(kept.drawPictureKeepingView(picture, zoom));
        ASSERT_TRUE(kept.pixels().pixels == plain.pixels().pixels);
        const CanvasView view = wholeViewAt(zoom, kept);
        const PixelRect all{0, 0, view.contentWidth, view.contentHeight};
        ASSERT_EQ(shown(kept, view, all), shown(plain, view, all));
    }
}

TEST(CanvasBufferTest, AnyChangeToThePixelsDropsTheKeptView) {
    const Image picture = noisePicture(64, 48, 24);
    const Zoom quarter{1, 4};
    CanvasBuffer canvas(64, 48);
    ASSERT_TRUE(canvas.drawPictureKeepingView(picture, quarter));
    // A view is kept for its own zoom alone; asking for another gives null.
    EXPECT_EQ(canvas.keptView({1, 2}), nullptr);
    // These pixels change through the drawing output, not through a method of the canvas, and the
    // view must go all the same.
    startDrawing(canvas.output());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) plotAt(x, y, rgb(0, 0, 0));
    stopDrawing();
    EXPECT_EQ(canvas.keptView(quarter), nullptr);
    // At 1/4 the first device pixel averages just the 4 by 4 square painted black. The box starts
    // at canvas 10, 20 and the outline at 300, 200, so neither covers it, and a stale view would
    // show noise here.
    EXPECT_EQ(shown(canvas, wholeViewAt(quarter, canvas), {0, 0, 1, 1})[0], 0xFF000000u);

    // The view is kept afresh before each further change, as the one before has already dropped
    // it.
    ASSERT_TRUE(canvas.drawPictureKeepingView(picture, quarter));
    canvas.drawPicture(picture, {0, 0, 4, 4});
    EXPECT_EQ(canvas.keptView(quarter), nullptr);
    ASSERT_TRUE(canvas.drawPictureKeepingView(picture, quarter));
    ASSERT_TRUE(canvas.resize(63, 48));
    EXPECT_EQ(canvas.keptView(quarter), nullptr);
}

// The last three pictures are 24-bit: one is a column too narrow, the other two fit but their
// zooms don't reduce.
TEST(CanvasBufferTest, OnlyOpaque24BitPicturesOfItsSizeAreDrawnWithAReducedView) {
    Image drawOnly = *createDrawOnlyImage(64, 48, 32);
    const struct {
        const char* what;
        Image picture;
        Zoom zoom;
    } refused[] = {{"32-bit", noisePicture(64, 48, 32), {1, 2}},
                   {"draw-only", drawOnly, {1, 2}},
                   {"narrower", noisePicture(63, 48, 24), {1, 2}},
                   {"actual size", noisePicture(64, 48, 24), {1, 1}},
                   {"enlarged", noisePicture(64, 48, 24), {2, 1}}};
    for (const auto& c : refused) {
        CanvasBuffer canvas(64, 48);
        EXPECT_FALSE(canvas.drawPictureKeepingView(c.picture, c.zoom)) << c.what;
        EXPECT_EQ(canvas.keptView(c.zoom), nullptr) << c.what;
        // Still white where the noise would have gone, so the refusal came before any drawing.
        EXPECT_EQ(canvasColourAt(canvas, 10, 10), kWhite) << c.what;
    }
}

}  // namespace
}  // namespace tessary

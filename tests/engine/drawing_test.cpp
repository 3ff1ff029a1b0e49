/*
 * Checks image copying, single pixels and boxes by drawing into small pictures and reading the
 * stored bytes back. Most tests put a picture into a store slot, open it with startDrawing, draw
 * through calls that name no target, and close it with stopDrawing. The open target is state
 * shared by those calls, so a test that opens one must close it, or a later test that expects no
 * context would fail. The helpers write and read pixel bytes directly, so expected values do not
 * depend on the drawing code under test.
 */
#include "engine/drawing.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

// Every pixel gets a colour that names its position, so a flip, a shift or a
// red/blue swap shows at once.
Color positionColour(int x, int y) { return rgb(x * 10 + 1, y * 10 + 2, 200); }

// Bytes go in as blue, green, red, and 32-bit pixels get alpha 77, a value that stands out if a
// copy carries it into a target holding another alpha. The size and depth must be ones createImage
// accepts, since its result is dereferenced unchecked.
Image patterned(int width, int height, int depth) {
    Image image = *createImage(width, height, depth);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.row(y) + x * image.bytesPerPixel();
            Color c = positionColour(x, y);
            p[0] = std::uint8_t(blueOf(c));
            p[1] = std::uint8_t(greenOf(c));
            p[2] = std::uint8_t(redOf(c));
            if (depth == 32) p[3] = 77;
        }
    return image;
}

// The alpha argument matters only for four-byte pixels; at 24 bits it is ignored. Row padding is
// left as createImage made it.
Image filled(int width, int height, int depth, Color colour, std::uint8_t alpha = 0) {
    Image image = *createImage(width, height, depth);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.row(y) + x * image.bytesPerPixel();
            p[0] = std::uint8_t(blueOf(colour));
            p[1] = std::uint8_t(greenOf(colour));
            p[2] = std::uint8_t(redOf(colour));
            if (image.bytesPerPixel() == 4) p[3] = alpha;
        }
    return image;
}

Color colourAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + x * image.bytesPerPixel();
    return rgb(p[2], p[1], p[0]);
}

// Valid only for four-byte pixels: the step of 4 is fixed, so a 24-bit picture would yield a
// colour byte of some other pixel.
std::uint8_t alphaAt(const Image& image, int x, int y) { return image.row(y)[x * 4 + 3]; }

// Drawing onto a target passed in needs no slot and no open context, and
// gives what the context gives.
TEST(DrawingTest, ValueFormsDrawWithoutAContext) {
    const Image source = patterned(4, 3, 24);
    Image local = filled(6, 5, 32, kWhite, 9);
    // The 4 x 3 source lands on columns 1 to 4 and rows 2 to 4. The outline then inverts the
    // picture's border, row 4 of the copy included, so pixel (2, 3) is inside it and still shows
    // source pixel (1, 1).
    drawImage(*imageOutput(local), source, 1, 2);
    drawBox(*imageOutput(local), 0, 0, 6, 5, kWhite, Xor | Outlined);
    EXPECT_EQ(pointAt(0, 0), 0u) << "no context was opened";

    ImageStore store;
    store.put(0, filled(6, 5, 32, kWhite, 9));
    ASSERT_TRUE(startDrawing(imageOutput(store, 0)));
    drawImage(&source, 1, 2);
    setDrawingMode(Xor | Outlined);
    drawBox(0, 0, 6, 5, kWhite);
    stopDrawing();
    // Compares the whole buffers, so alpha and any padding must agree as well as the colours.
    EXPECT_EQ(local.pixels, store.image(0)->pixels);
    EXPECT_EQ(colourAt(local, 2, 3), positionColour(1, 1));
    EXPECT_EQ(alphaAt(local, 2, 3), 9);
}

TEST(DrawingTest, PointAtAndPlotAtTouchOnlyTheColourBytes) {
    ImageStore store;
    store.put(0, *createImage(3, 3, 32));
    std::uint8_t* p = store.image(0)->row(1) + 2 * 4;
    p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 40;

    ASSERT_TRUE(startDrawing(imageOutput(store, 0)));
    EXPECT_EQ(pointAt(2, 1), rgb(30, 20, 10));
    EXPECT_EQ(pointAt(2, 1) >> 24, 0u);
    // The top byte is set on purpose: p[3] must still be 40 afterwards, which shows that plotting
    // drops it instead of storing it as alpha.
    plotAt(2, 1, 0xFF000000u | rgb(51, 34, 17));
    stopDrawing();

    EXPECT_EQ(p[0], 17);
    EXPECT_EQ(p[1], 34);
    EXPECT_EQ(p[2], 51);
    EXPECT_EQ(p[3], 40);
}

// The colour's parts differ so that byte order is checked along with the address: rgb(1, 2, 3) is
// stored blue first, which puts 3 in byte 44.
TEST(DrawingTest, PlotAtAddressesTopDownCoordinatesInBottomUpRows) {
    ImageStore store;
    store.put(0, *createImage(5, 3, 24));
    ASSERT_TRUE(startDrawing(imageOutput(store, 0)));
    plotAt(4, 0, rgb(1, 2, 3));
    stopDrawing();
    // Picture row 0 of a 3-row picture is the third stored row; width 5
    // gives a 16-byte pitch, so its pixel 4 starts at 2*16 + 12.
    const auto& bytes = store.image(0)->pixels;
    EXPECT_EQ(bytes[44], 3);
    EXPECT_EQ(bytes[45], 2);
    EXPECT_EQ(bytes[46], 1);
}

// An empty slot gives an output that tests false, and startDrawing refuses it, so no context
// opens. The drawing calls must then return without effect, and pointAt must answer 0.
TEST(DrawingTest, NothingHappensWithoutAnOpenContext) {
    ImageStore store;
    EXPECT_FALSE(imageOutput(store, 0));
    EXPECT_FALSE(startDrawing(imageOutput(store, 0)));
    Image target = filled(4, 4, 24, rgb(9, 9, 9));
    Image source = filled(4, 4, 24, rgb(1, 1, 1));
    drawImage(&source, 0, 0);
    plotAt(0, 0, 0);
    drawBox(0, 0, 4, 4, kWhite);
    EXPECT_EQ(pointAt(0, 0), 0u);
    stopDrawing();  // no context: harmless
}

// Both bounds are inclusive, so a last value below the first, as in 1 to 0, means that no pixel is
// covered.
struct DrawImageCase {
    const char* name;
    int x, y;
    int firstColumn, lastColumn, firstRow, lastRow;  // covered target pixels
};

TEST(DrawingTest, DrawImageClipsOnEverySide) {
    const DrawImageCase cases[] = {
        {"left edge", -3, 5, 0, 6, 5, 14},
        {"bottom-right corner", 15, 15, 15, 19, 15, 19},
        {"top edge", 4, -8, 4, 13, 0, 1},
        {"inside", 2, 3, 2, 11, 3, 12},
        {"wholly left", -10, 0, 1, 0, 1, 0},
        {"wholly below", 0, 20, 1, 0, 1, 0},
    };
    const Color background = rgb(250, 251, 252);
    for (const auto& c : cases) {
        ImageStore store;
        store.put(0, filled(20, 20, 24, background));
        Image source = patterned(10, 10, 24);
        ASSERT_TRUE(startDrawing(imageOutput(store, 0)));
        drawImage(&source, c.x, c.y);
        stopDrawing();
        const Image& target = *store.image(0);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool covered = x >= c.firstColumn && x <= c.lastColumn &&
                                     y >= c.firstRow && y <= c.lastRow;
                // Clipping must skip the cut-off source pixels, not shift the picture. With x = -3
                // and y = 5, target pixel (0, 5) shows source pixel (3, 0). The background's blue
                // is 252 and the pattern's is 200, so the two cannot be confused.
                const Color want = covered ? positionColour(x - c.x, y - c.y) : background;
                ASSERT_EQ(colourAt(target, x, y), want) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(DrawingTest, DrawImageCopiesColoursAndKeepsTargetAlphaAtEveryDepthPairing) {
    const struct {
        const char* name;
        int sourceDepth, targetDepth;
    } cases[] = {{"24 onto 24", 24, 24}, {"24 onto 32", 24, 32},
                 {"32 onto 24", 32, 24}, {"32 onto 32", 32, 32}};
    for (const auto& c : cases) {
        ImageStore store;
        store.put(0, filled(7, 5, c.targetDepth, rgb(1, 1, 1), 99));
        Image source = patterned(3, 3, c.sourceDepth);
        ASSERT_TRUE(startDrawing(imageOutput(store, 0)));
        drawImage(&source, 2, 1);
        stopDrawing();
        const Image& target = *store.image(0);
        // The 3 x 3 source at (2, 1) covers columns 2 to 4 and rows 1 to 3. The first two checks
        // are its opposite corners, and (5, 3) is the first pixel to its right, which must keep
        // the fill colour.
        EXPECT_EQ(colourAt(target, 2, 1), positionColour(0, 0)) << c.name;
        EXPECT_EQ(colourAt(target, 4, 3), positionColour(2, 2)) << c.name;
        EXPECT_EQ(colourAt(target, 5, 3), rgb(1, 1, 1)) << c.name;
        if (c.targetDepth == 32) {
            // Pixel (3, 2) lies inside the copied area, so 99 here means the source's alpha of 77
            // did not come along.
            EXPECT_EQ(alphaAt(target, 3, 2), 99) << c.name;
        }
    }
}

// A plain 32-bit source is copied without looking at its alpha, even when that is 0. Blending
// belongs to draw-only pictures, tested next.
TEST(DrawingTest, TransparentSourcePixelsAreCopiedLikeOpaqueOnes) {
    ImageStore store;
    store.put(0, filled(2, 2, 24, kWhite));
    Image source = filled(1, 1, 32, rgb(5, 6, 7), 0);
    ASSERT_TRUE(startDrawing(imageOutput(store, 0)));
    drawImage(&source, 1, 1);
    stopDrawing();
    EXPECT_EQ(colourAt(*store.image(0), 1, 1), rgb(5, 6, 7));
}

TEST(DrawingTest, DrawOnlyPicturesBlendByTheirAlphaAndHaveNoOutput) {
    // Left half opaque, right half transparent, as an icon whose mask is
    // black on the left and white on the right comes out of the reader.
    Image icon = *createDrawOnlyImage(4, 2, 8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = icon.row(y) + x * 4;
            p[0] = 10, p[1] = 20, p[2] = 30, p[3] = x < 2 ? 255 : 0;
        }
    // A half-transparent pixel mixes: (30*128 + 255*127) / 255 = 142.
    icon.row(1)[3 * 4 + 2] = 30;
    icon.row(1)[3 * 4 + 3] = 128;

    ImageStore store;
    store.put(0, std::move(icon));
    // A draw-only picture can be a source but not a target: its slot is filled, yet it offers no
    // output. It reports depth 8 although its pixels take four bytes each.
    EXPECT_FALSE(imageOutput(store, 0));
    EXPECT_EQ(store.image(0)->depth, 8);

    Image canvas = filled(4, 2, 24, kWhite);
    // A target built by hand over the canvas: 4 x 2 pixels of 3 bytes, with the canvas's own
    // pitch. It points into canvas.pixels, so the canvas must outlive the open context.
    ASSERT_TRUE(startDrawing(DrawingTarget{canvas.pixels.data(), 4, 2, 3, canvas.pitch()}));
    drawImage(imageRef(store, 0), 0, 0);
    stopDrawing();
    EXPECT_EQ(colourAt(canvas, 0, 0), rgb(30, 20, 10));
    EXPECT_EQ(colourAt(canvas, 1, 1), rgb(30, 20, 10));
    EXPECT_EQ(colourAt(canvas, 2, 0), kWhite);
    EXPECT_EQ(redOf(colourAt(canvas, 3, 1)), 142u);
}

int countColour(const Image& image, Color colour) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += colourAt(image, x, y) == colour;
    return n;
}

// A 20 x 20 outline has 4 * 20 - 4 = 76 pixels. Drawing a corner twice would turn it black again
// and lower the count. A second identical frame must restore all 400 black pixels.
TEST(DrawingTest, XorOutlineDrawsEachBorderPixelOnceAndUndoesItself) {
    ImageStore store;
    store.put(0, filled(20, 20, 24, 0));
    // A failed ASSERT_TRUE in here leaves only the lambda; the test itself carries on.
    auto frame = [&] {
        ASSERT_TRUE(startDrawing(imageOutput(store, 0)));
        setDrawingMode(Xor | Outlined);
        drawBox(0, 0, 20, 20, kWhite);
        stopDrawing();
    };
    frame();
    const Image& image = *store.image(0);
    EXPECT_EQ(countColour(image, kWhite), 76);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(colourAt(image, i, 0), kWhite);
        EXPECT_EQ(colourAt(image, i, 19), kWhite);
        EXPECT_EQ(colourAt(image, 0, i), kWhite);
        EXPECT_EQ(colourAt(image, 19, i), kWhite);
    }
    frame();
    EXPECT_EQ(countColour(image, 0), 400);
}

TEST(DrawingTest, XorOutlineIsClippedLineByLine) {
    ImageStore store;
    store.put(0, filled(20, 20, 32, rgb(10, 20, 30), 66));
    ASSERT_TRUE(startDrawing(imageOutput(store, 0)));
    setDrawingMode(Xor | Outlined);
    // The box spans -5 to 14 on both axes, so only its right and bottom lines reach the picture.
    // The lines at -5 must vanish, not slide to the edge.
    drawBox(-5, -5, 20, 20, kWhite);
    stopDrawing();
    const Image& image = *store.image(0);
    const Color inverted = rgb(245, 235, 225);
    // Row 14 gives 15 pixels and column 14 another 14 above it, 29 in all with the corner counted
    // once.
    EXPECT_EQ(countColour(image, inverted), 29);
    for (int x = 0; x <= 14; ++x) EXPECT_EQ(colourAt(image, x, 14), inverted);
    for (int y = 0; y <= 13; ++y) EXPECT_EQ(colourAt(image, 14, y), inverted);
    EXPECT_EQ(alphaAt(image, 14, 0), 66);
}

}  // namespace
}  // namespace tessary

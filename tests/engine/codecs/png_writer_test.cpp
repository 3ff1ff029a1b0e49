/*
 * Saves pictures as PNG and checks the file at two levels: its raw chunks, header fields and
 * filter bytes, and the pixels libpng decodes from it. The tests leave outputDepth at 0, so the
 * form of the file follows from the picture's fileDepth: 8 or less gives a palette of that depth,
 * 16 and above gives true colour at 8 bits a channel. Since save() consumes its image, tests that
 * compare pixels keep a copy first.
 */
#include "engine/codecs/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/codecs/image_writer.h"
#include "tests/engine/codecs/write_test_support.h"

namespace tessary {
namespace {

using namespace testing;

class PngWriterTest : public ::testing::Test {
protected:
    // If the save leaves no file, readPng returns ok false and the caller's ASSERT stops the test.
    PngFile save(Image image, int outputDepth = 0) {
        ImageStore store = storeWith(std::move(image));
        std::string path = folder_.file("out.png");
        EXPECT_TRUE(saveImage(store, 0, path, ImageFormat::Png, outputDepth));
        return readPng(path);
    }

    ScratchFolder folder_;
};

// Every row of the image data starts with its filter type.
std::vector<int> filterTypes(const PngFile& png) {
    int bitsPerPixel = png.colourType == 3 ? png.bitDepth : png.colourType == 6 ? 32 : 24;
    // One filter byte plus the pixels rounded up to whole bytes: 7 pixels at 2 bits are 14 bits,
    // so 2 bytes and a stride of 3. This holds for rows stored in plain order, not interlaced.
    std::size_t stride = 1 + (std::size_t(png.width) * bitsPerPixel + 7) / 8;
    Bytes raw(stride * png.height);
    uLongf size = raw.size();
    // Data that is damaged or larger than the expected rows makes uncompress fail, and the empty
    // result then matches no expected list.
    if (uncompress(raw.data(), &size, png.idat.data(), png.idat.size()) != Z_OK) return {};
    std::vector<int> types;
    for (int y = 0; y < png.height; ++y) types.push_back(raw[y * stride]);
    return types;
}

TEST_F(PngWriterTest, TrueColourKeepsEveryPixelAndNoExtraChunk) {
    for (int depth : {24, 32}) {
        Image image = patterned(5, 4, depth, depth);
        Image copy = image;
        PngFile png = save(std::move(image));
        ASSERT_TRUE(png.ok) << depth;
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colourType, depth == 32 ? 6 : 2);
        // The exact list also demands that all image data sits in a single IDAT chunk.
        EXPECT_EQ(png.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        // Type 0 means unfiltered, once for each of the four rows.
        EXPECT_EQ(filterTypes(png), std::vector<int>(4, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // The read-back is blue first, so p[2] is red.
                const std::uint8_t* p = png.pixel(x, y);
                EXPECT_EQ(rgb(p[2], p[1], p[0]), pixelAt(copy, x, y))
                    << depth << " " << x << "," << y;
                if (depth == 32) {
                    EXPECT_EQ(p[3], x * 40 + y);
                }
            }
    }
}

TEST_F(PngWriterTest, PaletteOutputAtEachDepthKeepsFewColours) {
    const std::vector<Color> four = {rgb(200, 10, 10), rgb(10, 200, 10), rgb(10, 10, 200),
                                     rgb(250, 250, 0)};
    for (int depth : {2, 4, 8}) {
        Image image = fewColours(7, 5, 24, depth, four);
        Image copy = image;
        PngFile png = save(std::move(image));
        ASSERT_TRUE(png.ok) << depth;
        EXPECT_EQ(png.colourType, 3) << depth;
        EXPECT_EQ(png.bitDepth, depth);
        // Three bytes for each of 2^depth entries: 12, 48 or 768 bytes. The palette is written at
        // full size even though four colours are used.
        EXPECT_EQ(png.palette.size(), 3u << depth) << depth;
        EXPECT_EQ(png.chunks, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"})) << depth;
        EXPECT_EQ(filterTypes(png), std::vector<int>(5, 0)) << depth;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const std::uint8_t* p = png.pixel(x, y);
                EXPECT_EQ(rgb(p[2], p[1], p[0]), pixelAt(copy, x, y))
                    << depth << " " << x << "," << y;
            }
    }
}

TEST_F(PngWriterTest, OneBitOfManyColoursIsBlackAndWhite) {
    Image image =
        fewColours(9, 2, 24, 1, {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(0, 0, 0)});
    Image copy = image;
    PngFile png = save(std::move(image));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.bitDepth, 1);
    EXPECT_EQ(png.palette, (Bytes{0, 0, 0, 255, 255, 255}));
    for (int x = 0; x < 9; ++x) {
        // Only green is light enough for white: its luma is about 182, against 54 for red and 18
        // for blue. In row 1 green falls at x 0, 4 and 8, so the ninth pixel also tests the second
        // byte.
        std::uint8_t expected = pixelAt(copy, x, 1) == rgb(0, 255, 0) ? 255 : 0;
        EXPECT_EQ(png.pixel(x, 1)[1], expected) << x;
    }
}

TEST_F(PngWriterTest, PaletteKeepsTransparencyOnlyWhereThePictureHasIt) {
    Image clear = *createImage(6, 4, 32);
    // Marks the 32-bit picture as coming from an 8-bit file, which makes the writer choose a
    // palette.
    clear.fileDepth = 8;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) setPixel(clear, x, y, rgb(30 * x, 50 * y, 90), x < 3 ? 0 : 255);
    Image copy = clear;
    PngFile png = save(std::move(clear));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.colourType, 3);
    EXPECT_EQ(png.chunks, (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(png.pixel(x, y)[3], x < 3 ? 0 : 255) << x << "," << y;
            const std::uint8_t* p = png.pixel(x, y);
            // Colours are compared only where the pixel is opaque; under alpha 0 the stored colour
            // is left open.
            if (x >= 3) {
                EXPECT_EQ(rgb(p[2], p[1], p[0]), pixelAt(copy, x, y)) << x << "," << y;
            }
        }

    // A 24-bit picture has no alpha, so its palette file must come without tRNS.
    PngFile opaque = save(patterned(6, 4, 24, 8));
    ASSERT_TRUE(opaque.ok);
    EXPECT_EQ(opaque.chunks, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

TEST_F(PngWriterTest, SixteenBitFilesComeOutAtEightBits) {
    // Read from 16-bit gray (24-bit pixels) and 16-bit gray with alpha (32-bit).
    PngFile gray = save(patterned(3, 3, 24, 16));
    ASSERT_TRUE(gray.ok);
    EXPECT_EQ(gray.colourType, 2);
    EXPECT_EQ(gray.bitDepth, 8);
    PngFile grayAlpha = save(patterned(3, 3, 32, 16));
    ASSERT_TRUE(grayAlpha.ok);
    EXPECT_EQ(grayAlpha.colourType, 6);
    // The alpha patterned() gives to x 2, y 1, which is 81.
    EXPECT_EQ(grayAlpha.pixel(2, 1)[3], 2 * 40 + 1);
}

}  // namespace
}  // namespace tessary

#include "engine/codecs/palette_quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/codecs/write_test_support.h"

namespace tessary {
namespace {

using namespace testing;

// The source depth and pitch come from the image, so only outputDepth varies between tests. A
// refusal shows as an empty handle.
QuantizerHandle quantize(const Image& image, int outputDepth) {
    return QuantizerHandle(createQuantizer(image.pixels.data(), image.width, image.height,
                                           image.depth, image.pitch(), outputDepth, 7));
}

// Works for depths 1, 2, 4 and 8, where no index straddles two bytes. At depth 2, x 5 starts at
// bit 10: byte 1 is shifted right by 8 - 2 - 2 = 4 and masked with 3.
int indexAt(const std::uint8_t* row, int x, int depth) {
    int bit = x * depth;
    return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
}

Color entryColour(const PaletteQuantizer& q, int index) {
    const Bgra& e = q.palette[std::size_t(index)];
    return rgb(e.r, e.g, e.b);
}

// A smooth photo-like field with thousands of colours.
Image gradient(int width, int height, int depth) {
    // Width and height must be at least 2, as the ramps divide by width - 1 and height - 1. The
    // alpha ramp counts only at 32 bits; setPixel drops it at 24.
    Image image = *createImage(width, height, depth);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setPixel(image, x, y,
                     rgb(x * 255 / (width - 1), y * 255 / (height - 1),
                         int(127.5 + 127.5 * std::sin(x * 0.05 + y * 0.03))),
                     std::uint8_t(x * 255 / (width - 1)));
    return image;
}

TEST(PaletteQuantizerTest, OneBitThresholdsLumaOnBlackAndWhite) {
    Image image = *createImage(3, 1, 24);
    setPixel(image, 0, 0, rgb(255, 0, 0));      // luma 54.2
    setPixel(image, 1, 0, rgb(0, 255, 0));      // luma 182.4
    setPixel(image, 2, 0, rgb(255, 255, 255));
    auto q = quantize(image, 1);
    ASSERT_TRUE(q);
    ASSERT_EQ(q->palette.size(), 2u);
    EXPECT_EQ(entryColour(*q, 0), rgb(0, 0, 0));
    EXPECT_EQ(entryColour(*q, 1), rgb(255, 255, 255));
    // Red falls below the threshold, green and white above it, giving bits 0, 1, 1 from the top.
    // The mask leaves out the five bits past the third pixel.
    EXPECT_EQ(quantizeRow(q.get(), 0)[0] & 0xE0, 0b0110'0000);
}

TEST(PaletteQuantizerTest, FewColoursKeepTheirExactValuesAndPackFirstPixelHigh) {
    // Eight colours one level apart in the light range, where a gamma-space
    // palette can't tell them apart.
    std::vector<Color> colours;
    for (int i = 0; i < 8; ++i) colours.push_back(rgb(248 + i, 251 - i, 3 * i));
    for (int depth : {4, 8}) {
        Image image = fewColours(11, 6, 24, depth, colours);
        auto q = quantize(image, depth);
        ASSERT_TRUE(q) << depth;
        // The palette has its full size, 16 or 256 entries, although only eight colours are in
        // use.
        ASSERT_EQ(q->palette.size(), std::size_t(1) << depth);
        EXPECT_TRUE(std::is_sorted(q->palette.begin(), q->palette.end(),
                                   [](const Bgra& a, const Bgra& b) { return a.g < b.g; }));
        // Eleven pixels at 4 bits take five and a half bytes, so the half-filled last byte is
        // covered as well.
        for (int r = 0; r < 6; ++r) {
            const std::uint8_t* row = quantizeRow(q.get(), r);
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(entryColour(*q, indexAt(row, x, depth)), pixelAt(image, x, 5 - r))
                    << depth << " bits, stored row " << r << " x " << x;
        }
    }
    // Two bits: four colours, four to a byte.
    Image four = *createImage(5, 1, 24);
    // Greens run 240, 160, 80, 0 and then 240 again, so the fifth pixel has to start a second
    // byte.
    for (int x = 0; x < 5; ++x) setPixel(four, x, 0, rgb(0, 80 * (3 - x % 4), 0));
    auto q = quantize(four, 2);
    ASSERT_TRUE(q);
    const std::uint8_t* row = quantizeRow(q.get(), 0);
    // Sorted by green, green 240 is entry 3: the first pixel fills the top bits.
    EXPECT_EQ(row[0], 0b11'10'01'00);
    EXPECT_EQ(row[1] & 0xC0, 0b11'000000);
}

TEST(PaletteQuantizerTest, LearnedPaletteStaysCloseToAManyColouredPicture) {
    struct Case {
        int depth;
        double minimumPsnr;
    };
    // About 1.5 dB under what the learner reaches on this picture.
    const Case cases[] = {{2, 12}, {4, 18.5}, {8, 27.5}};
    Image image = gradient(160, 120, 24);
    for (const auto& c : cases) {
        auto q = quantize(image, c.depth);
        ASSERT_TRUE(q) << c.depth;
        ASSERT_EQ(q->palette.size(), std::size_t(1) << c.depth);
        double squares = 0;
        for (int r = 0; r < 120; ++r) {
            const std::uint8_t* row = quantizeRow(q.get(), r);
            for (int x = 0; x < 160; ++x) {
                Color want = pixelAt(image, x, 119 - r);
                Color got = entryColour(*q, indexAt(row, x, c.depth));
                // The three bytes of a Color are the channels; their order doesn't matter, since
                // the squared errors are summed.
                for (int shift : {0, 8, 16}) {
                    double d = double((want >> shift) & 0xFF) - double((got >> shift) & 0xFF);
                    squares += d * d;
                }
            }
        }
        // Peak signal-to-noise ratio over all 160 x 120 x 3 channel values. The 27.5 dB asked of 8
        // bits means a mean squared error of about 116, or roughly 11 levels per channel; 12 dB
        // allows about 64 levels.
        double psnr = 10 * std::log10(255.0 * 255.0 / (squares / (160.0 * 120 * 3)));
        EXPECT_GT(psnr, c.minimumPsnr) << c.depth << " bits";
    }
}

TEST(PaletteQuantizerTest, AlphaIsLearnedFromThirtyTwoBitsOnly) {
    Image image = gradient(128, 64, 32);
    // Replaces the gradient's alpha ramp with two flat halves, clear on the left and opaque on the
    // right, so the learned entries should lie near 0 or 255.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) image.row(y)[x * 4 + 3] = x < 64 ? 0 : 255;
    auto q = quantize(image, 8);
    ASSERT_TRUE(q);
    // Row 10 is asked for without the rows before it. Alpha is the same in every row, so the
    // bottom-up order plays no part here.
    const std::uint8_t* row = quantizeRow(q.get(), 10);
    EXPECT_LT(q->palette[std::size_t(indexAt(row, 5, 8))].a, 32);
    EXPECT_GT(q->palette[std::size_t(indexAt(row, 100, 8))].a, 223);

    // The same colours from 24 bits count as opaque.
    Image opaque = gradient(128, 64, 24);
    auto flat = quantize(opaque, 8);
    ASSERT_TRUE(flat);
    row = quantizeRow(flat.get(), 10);
    for (int x = 0; x < 128; ++x)
        EXPECT_GT(flat->palette[std::size_t(indexAt(row, x, 8))].a, 223) << x;
}

// A picture of no more colours than entries keeps each pixel's colour and
// alpha, however its rows begin: with the colour that ended the row before,
// or with transparent black, which is all zero bytes, even as the very first
// pixel. The entries no pixel uses are opaque, so that a saved palette asks
// for no transparency.
TEST(PaletteQuantizerTest, FewColoursWithAlphaKeepEveryPixelsOwnEntry) {
    const Bgra red{0, 0, 255, 255}, clear{0, 0, 0, 0}, halfBlue{255, 0, 0, 128},
        green{0, 200, 0, 255};
    const struct {
        const char* name;
        std::vector<std::vector<Bgra>> rows;  // stored rows, first stored first
    } cases[] = {
        {"a row begins with transparent black, after red of the same green",
         {{red, clear, halfBlue}, {clear, red, red}, {clear, clear, green}}},
        {"a row begins with the colour the row before ended with",
         {{green, red, halfBlue}, {halfBlue, halfBlue, clear}, {clear, green, red}}},
        {"the picture's only transparent black is its first pixel",
         {{clear, red, green}, {green, green, red}}},
    };
    for (const auto& c : cases)
        for (int depth : {2, 4, 8}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << depth << " bits");
            const int width = int(c.rows[0].size()), height = int(c.rows.size());
            std::vector<std::uint8_t> pixels;
            for (const auto& row : c.rows)
                for (const Bgra& p : row) pixels.insert(pixels.end(), {p.b, p.g, p.r, p.a});
            QuantizerHandle q(
                createQuantizer(pixels.data(), width, height, 32, width * 4, depth, 7));
            ASSERT_TRUE(q);
            std::vector<bool> used(q->palette.size());
            for (int r = 0; r < height; ++r) {
                const std::uint8_t* row = quantizeRow(q.get(), r);
                for (int x = 0; x < width; ++x) {
                    const int index = indexAt(row, x, depth);
                    used[std::size_t(index)] = true;
                    EXPECT_EQ(q->palette[std::size_t(index)],
                              c.rows[std::size_t(r)][std::size_t(x)])
                        << "stored row " << r << " x " << x;
                }
            }
            for (std::size_t i = 0; i < used.size(); ++i) {
                if (used[i]) continue;
                EXPECT_EQ(q->palette[i], (Bgra{0, 0, 0, 255})) << "entry " << i;
            }
        }
}

// At one bit a picture of many colours is black and white by luma alone:
// how see-through a pixel is plays no part.
TEST(PaletteQuantizerTest, OneBitIgnoresAlpha) {
    Image image = gradient(40, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 40; ++x) image.row(y)[x * 4 + 3] = std::uint8_t(y * 85);
    auto q = quantize(image, 1);
    ASSERT_TRUE(q);
    for (int r = 0; r < 4; ++r) {
        const std::uint8_t* row = quantizeRow(q.get(), r);
        for (int x = 0; x < 40; ++x) {
            const Color c = pixelAt(image, x, 3 - r);
            const double luma = 0.2126 * redOf(c) + 0.7152 * greenOf(c) + 0.0722 * blueOf(c);
            EXPECT_EQ(indexAt(row, x, 1), luma > 160 ? 1 : 0)
                << "stored row " << r << " x " << x;
        }
    }
}

TEST(PaletteQuantizerTest, RefusesWhatItCannotQuantize) {
    Image image = patterned(4, 4, 24, 8);
    for (int depth : {0, 3, 16}) EXPECT_FALSE(quantize(image, depth)) << depth;
    // Called directly because quantize() would pass the image's own depth, 24; here the source
    // depth is given as 16.
    EXPECT_FALSE(createQuantizer(image.pixels.data(), 4, 4, 16, image.pitch(), 8, 7));
}

}  // namespace
}  // namespace tessary

/*
 * Saves small pictures as BMP files and checks the bytes on disk: header fields, palette, row
 * padding and pixel order. The expected bytes are written out by hand or taken from the picture in
 * memory, and the BMP reader is not involved, so a mistake shared by reader and writer can't hide.
 * The depth to write is either passed to saveImage or taken from the picture's fileDepth. Most
 * tests go through an ImageStore, while the one for top-down rows calls encodeImage directly.
 */
#include "engine/codecs/bmp_writer.h"

#include <gtest/gtest.h>

#include "engine/codecs/format_writer.h"
#include "engine/codecs/image_writer.h"
#include "tests/engine/codecs/write_test_support.h"

namespace tessary {
namespace {

using namespace testing;

struct LayoutCase {
    const char* name;
    int outputDepth;
    // Differs from the requested depth only for 2 bits, which are stored as 4.
    int bitsWritten;
    // The two headers take 14 + 40 = 54 bytes, and the palette adds 4 bytes per entry: 256 entries
    // give 54 + 1024 = 1078.
    std::uint32_t dataOffset;
    // The packed row rounded up to a multiple of 4: at 16 bits, 5 pixels take 10 bytes and are
    // stored in 12.
    std::size_t fileRow;  // for a picture 5 pixels wide
};

TEST(BmpWriterTest, HeaderAndRowLayoutFollowTheOutputDepth) {
    const LayoutCase cases[] = {
        {"1 bit: 1 byte packed, 3 padding", 1, 1, 54 + 8, 4},
        {"2 bits: written as 4, nearest depth BMP has", 2, 4, 54 + 64, 4},
        {"4 bits: 3 bytes packed, 1 padding", 4, 4, 54 + 64, 4},
        {"8 bits: 256-entry palette", 8, 8, 1078, 8},
        {"16 bits: 5-5-5, 2 padding", 16, 16, 54, 12},
        {"24 bits: 1 padding", 24, 24, 54, 16},
        {"32 bits: never padded", 32, 32, 54, 20},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        std::string path = folder.file("out.bmp");
        ImageStore store = storeWith(patterned(5, 3, 24, 24));
        ASSERT_TRUE(saveImage(store, 0, path, ImageFormat::Bmp, c.outputDepth)) << c.name;
        Bytes b = readBytes(path);
        std::size_t expectedSize = c.dataOffset + c.fileRow * 3;
        // Stops the test on a wrong size, because the checks below index the bytes at fixed
        // positions.
        ASSERT_EQ(b.size(), expectedSize) << c.name;
        EXPECT_EQ(b[0], 'B') << c.name;
        EXPECT_EQ(b[1], 'M') << c.name;
        EXPECT_EQ(le32(b, 2), expectedSize) << c.name;
        EXPECT_EQ(le32(b, 6), 0u) << c.name;
        EXPECT_EQ(le32(b, 10), c.dataOffset) << c.name;
        EXPECT_EQ(le32(b, 14), 40u) << c.name;
        EXPECT_EQ(le32(b, 18), 5u) << c.name;
        // A positive height means that the bottom row comes first.
        EXPECT_EQ(le32(b, 22), 3u) << c.name;
        EXPECT_EQ(le16(b, 26), 1u) << c.name;
        EXPECT_EQ(le16(b, 28), unsigned(c.bitsWritten)) << c.name;
        EXPECT_EQ(le32(b, 30), 0u) << c.name;
        EXPECT_EQ(le32(b, 34), c.fileRow * 3) << c.name;
        // These fields include the number of colours used, where zero stands for a full palette of
        // 2 to the power of the bit count.
        for (std::size_t at = 38; at < 54; at += 4)
            EXPECT_EQ(le32(b, at), 0u) << c.name << " @" << at;
        // Bytes that hold pixels, rounded up: at 4 bits, (20 + 7) / 8 = 3, so byte 3 of each row
        // is padding and must be zero.
        std::size_t packed = (5 * std::size_t(c.bitsWritten) + 7) / 8;
        for (int r = 0; r < 3; ++r)
            for (std::size_t i = packed; i < c.fileRow; ++i)
                EXPECT_EQ(b[c.dataOffset + r * c.fileRow + i], 0) << c.name << " padding row " << r;
        if (c.bitsWritten <= 8) {
            for (std::size_t e = 0; e < (std::size_t(1) << c.bitsWritten); ++e)
                EXPECT_EQ(b[54 + 4 * e + 3], 0) << c.name << " palette entry " << e;
        }
    }
}

TEST(BmpWriterTest, TrueColourRowsKeepTheirBytes) {
    ScratchFolder folder;
    std::string path = folder.file("out.bmp");

    // 24 bits at 24: the stored rows are the file's rows, padding included.
    Image same = patterned(7, 4, 24, 24);
    // Copied before the picture is moved into the store. Rows in memory are already bottom first
    // and padded, 21 bytes to 24 here, so they can be compared with the file as they are.
    Bytes stored(same.pixels.begin(), same.pixels.end());
    ImageStore store = storeWith(std::move(same));
    ASSERT_TRUE(saveImage(store, 0, path));
    Bytes b = readBytes(path);
    EXPECT_EQ(Bytes(b.begin() + 54, b.end()), stored);

    // 32 bits at 32 keeps the alpha bytes.
    Image withAlpha = patterned(3, 2, 32, 32);
    Bytes stored32(withAlpha.pixels.begin(), withAlpha.pixels.end());
    store = storeWith(std::move(withAlpha));
    ASSERT_TRUE(saveImage(store, 0, path));
    b = readBytes(path);
    EXPECT_EQ(Bytes(b.begin() + 54, b.end()), stored32);
}

TEST(BmpWriterTest, ConvertedPixelsFollowEachDepth) {
    struct Case {
        const char* name;
        int depth;
        Color colour;
        std::uint8_t alpha;
        int outputDepth;
        Bytes expected;  // the first file pixel
    };
    const Color orange = rgb(255, 128, 8);
    // Clear pixels are blended over white: blue 8 at alpha 128 gives (8 * 128 + 255 * 127) / 255 =
    // 131. At 16 bits, orange becomes red 31, green 16 and blue 1, or 0x7E01, stored low byte
    // first as 01 7E.
    const Case cases[] = {
        {"24 at 32: fourth byte 0 (a CMYK JPEG's file depth)", 24, orange, 0, 32, {8, 128, 255, 0}},
        {"32 at 24, opaque", 32, orange, 255, 24, {8, 128, 255}},
        {"32 at 24, half clear: over white", 32, orange, 128, 24, {131, 191, 255}},
        {"32 at 24, black half clear", 32, rgb(0, 0, 0), 128, 24, {127, 127, 127}},
        {"32 at 24, clear: white", 32, orange, 0, 24, {255, 255, 255}},
        {"24 at 16: 5-5-5, red high", 24, orange, 0, 16, {(16 << 5 | 1) & 0xFF, 31 << 2 | 16 >> 3}},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        Image image = *createImage(3, 1, c.depth);
        for (int x = 0; x < 3; ++x) setPixel(image, x, 0, c.colour, c.alpha);
        // No depth is passed to saveImage below, so this field decides it.
        image.fileDepth = std::uint8_t(c.outputDepth);
        ImageStore store = storeWith(std::move(image));
        std::string path = folder.file("out.bmp");
        ASSERT_TRUE(saveImage(store, 0, path)) << c.name;
        Bytes b = readBytes(path);
        // These depths have no palette, so the pixels start at byte 54.
        Bytes first(b.begin() + 54, b.begin() + 54 + long(c.expected.size()));
        EXPECT_EQ(first, c.expected) << c.name;
    }
}

TEST(BmpWriterTest, BlackOnWhiteAtOneBitByLuma) {
    // Red alone is dark (luma 54.2), green alone light (182.4); with blue
    // (18.4) there are more colours than one bit holds.
    Image image = *createImage(9, 1, 24);
    image.fileDepth = 1;
    // Pixels 1 and 8 end up green, pixel 7 blue and the rest red. The blue one makes a third
    // colour, so the two palette entries become black and white and each pixel goes by its
    // brightness.
    for (int x = 0; x < 9; ++x) setPixel(image, x, 0, x == 1 ? rgb(0, 255, 0) : rgb(255, 0, 0));
    setPixel(image, 8, 0, rgb(0, 255, 0));
    setPixel(image, 7, 0, rgb(0, 0, 255));
    ImageStore store = storeWith(std::move(image));
    ScratchFolder folder;
    std::string path = folder.file("out.bmp");
    ASSERT_TRUE(saveImage(store, 0, path));
    Bytes b = readBytes(path);
    // Entry 0 is black and entry 1 white, so a set bit means a light pixel.
    EXPECT_EQ(Bytes(b.begin() + 54, b.begin() + 62), (Bytes{0, 0, 0, 0, 255, 255, 255, 0}));
    EXPECT_EQ(b[62], 0b0100'0000);  // pixel 1 only, first pixel in the top bit
    EXPECT_EQ(b[63], 0b1000'0000);  // pixel 8 begins the second byte
}

TEST(BmpWriterTest, PaletteRowsPointAtTheirOwnColours) {
    const std::vector<Color> colours = {rgb(200, 10, 10), rgb(10, 200, 10), rgb(10, 10, 200),
                                        rgb(250, 250, 0), rgb(0, 0, 0)};
    Image image = fewColours(6, 5, 24, 8, colours);
    Image copy = image;
    ImageStore store = storeWith(std::move(image));
    ScratchFolder folder;
    std::string path = folder.file("out.bmp");
    ASSERT_TRUE(saveImage(store, 0, path));
    Bytes b = readBytes(path);
    // The lookups below rely on the pixels starting right after 256 palette entries.
    ASSERT_EQ(le32(b, 10), 1078u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // File rows run bottom-up.
            int index = b[1078 + (4 - y) * 8 + x];
            const std::uint8_t* entry = &b[54 + 4 * index];
            EXPECT_EQ(rgb(entry[2], entry[1], entry[0]), pixelAt(copy, x, y)) << x << "," << y;
        }
}

TEST(BmpWriterTest, TopDownRowsAreTurnedRoundForTheFile) {
    Image image = patterned(4, 3, 24, 24);
    // The same picture with its rows stored top row first.
    Bytes topDown;
    for (int y = 0; y < 3; ++y)
        topDown.insert(topDown.end(), image.row(y), image.row(y) + image.pitch());
    // Points into topDown, which must stay alive and unchanged until encodeImage returns.
    StoredRows rows{topDown.data(), 4, 3, image.pitch(), 24, 0};
    ScratchFolder folder;
    std::string path = folder.file("out.bmp");
    ASSERT_TRUE(encodeImage(path, ImageFormat::Bmp, rows, kQualityLevel, 24));
    Bytes b = readBytes(path);
    // The picture's own storage is bottom row first, so equality shows that the rows were reversed
    // on the way out.
    EXPECT_EQ(Bytes(b.begin() + 54, b.end()), Bytes(image.pixels.begin(), image.pixels.end()));
}

TEST(BmpWriterTest, DepthsWithoutABmpFormCreateNothing) {
    ScratchFolder folder;
    // Depth 2 is absent because it is written as 4 bits.
    for (int depth : {3, 48, -1}) {
        ImageStore store = storeWith(patterned(4, 3, 24, 24));
        EXPECT_FALSE(saveImage(store, 0, folder.file("out.bmp"), ImageFormat::Bmp, depth)) << depth;
        // The folder must hold nothing at all, so neither a partial output nor a temporary file
        // may remain after a refusal.
        EXPECT_TRUE(folder.entries().empty()) << depth;
    }
}

}  // namespace
}  // namespace tessary

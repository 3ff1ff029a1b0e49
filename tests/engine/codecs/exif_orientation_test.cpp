#include "engine/codecs/exif_orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/codecs/decoded_picture.h"
#include "tests/engine/codecs/exif_bytes.h"
#include "tests/engine/codecs/jpeg_bytes.h"

namespace tessary {
namespace {

using testing::Bytes;
using testing::exifSegment;
using testing::withSegment;

Orientation parse(const Bytes& segment) { return exifOrientation(segment.data(), segment.size()); }

TEST(ExifOrientationTest, ReadsTheTagInEitherByteOrder) {
    for (bool bigEndian : {false, true})
        for (int value = 1; value <= 8; ++value)
            EXPECT_EQ(parse(exifSegment(bigEndian, {{0x0112, 3, 1, value}})), Orientation(value))
                << (bigEndian ? "MM " : "II ") << value;
    // Among other tags, wherever it sits.
    EXPECT_EQ(parse(exifSegment(true, {{0x010F, 2, 4, 0}, {0x0112, 3, 1, 6}, {0x8769, 4, 1, 0}})),
              Orientation::Rotate90);
}

// Whatever is wrong, the picture loads as stored.
TEST(ExifOrientationTest, MalformedBlocksReadAsStored) {
    const Bytes good = exifSegment(false, {{0x0112, 3, 1, 6}});
    auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + long(size)); };
    auto patched = [&](std::size_t at, std::uint8_t byte) {
        Bytes b = good;
        b[at] = byte;
        return b;
    };
    // The segment: "Exif\0\0", TIFF header at 6 (IFD0 offset at 10), IFD0 at
    // 14: entry count at 14, the entry at 16 (type at 18, count at 20, value at 24).
    const struct {
        const char* name;
        Bytes segment;
    } cases[] = {
        {"empty", {}},
        {"signature only", cut(6)},
        {"not Exif", patched(0, 'X')},
        {"unknown byte order", patched(6, 'X')},
        {"mixed byte order", patched(7, 'M')},
        {"not TIFF", patched(8, 43)},
        {"IFD0 past the end", patched(10, 200)},
        {"IFD0 offset near 2^32", patched(13, 0xFF)},
        {"cut inside the entry", cut(26)},
        {"more entries than bytes", patched(14, 200)},
        {"no entries", patched(14, 0)},
        {"value 0", patched(24, 0)},
        {"value 9", patched(24, 9)},
        {"value 256 + 6", patched(25, 1)},
        {"a LONG, not a SHORT", patched(18, 4)},
        {"two values", patched(20, 2)},
        {"other tag", patched(16, 0x13)},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.segment), Orientation::AsStored) << c.name;
    EXPECT_EQ(exifOrientation(nullptr, 0), Orientation::AsStored);
}

using JpegOrientationTest = testing::ReaderTest;

// A picture of 3 x 2 flat blocks of 8 x 8 pixels, one gray level each,
// named a to f as a stored file holds them:  a b c
//                                             d e f
// Blocks fall on the JPEG's own 8 x 8 blocks, so each comes back flat.
constexpr int kBlock = 8;
int levelOf(char name) { return 30 + 40 * (name - 'a'); }

Bytes storedPicture() {
    const std::string grid[] = {"abc", "def"};
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < 2 * kBlock; ++y)
        for (int x = 0; x < 3 * kBlock; ++x)
            samples.push_back(std::uint8_t(levelOf(grid[y / kBlock][std::size_t(x / kBlock)])));
    return testing::encodeJpeg(3 * kBlock, 2 * kBlock, JCS_GRAYSCALE, samples, JCS_GRAYSCALE);
}

TEST_F(JpegOrientationTest, EachOrientationLoadsUpright) {
    const struct {
        int orientation;
        std::vector<std::string> upright;  // the blocks as the picture stands
    } cases[] = {
        {1, {"abc", "def"}},
        {2, {"cba", "fed"}},        // mirrored
        {3, {"fed", "cba"}},        // half round
        {4, {"def", "abc"}},        // flipped
        {5, {"ad", "be", "cf"}},    // transposed
        {6, {"da", "eb", "fc"}},    // a quarter clockwise
        {7, {"fc", "eb", "da"}},    // transverse
        {8, {"cf", "be", "ad"}},    // a quarter anticlockwise
    };
    const Bytes stored = storedPicture();
    for (const auto& c : cases) {
        const bool bigEndian = c.orientation % 2 == 0;
        const Image* image =
            decode(withSegment(stored, exifSegment(bigEndian, {{0x0112, 3, 1, c.orientation}})));
        ASSERT_NE(image, nullptr) << c.orientation;
        const int across = int(c.upright[0].size());
        const int down = int(c.upright.size());
        ASSERT_EQ(image->width, across * kBlock) << c.orientation;
        ASSERT_EQ(image->height, down * kBlock) << c.orientation;
        // Every pixel, so a picture shifted by one shows at a block's edge.
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                const std::string& blocks = c.upright[std::size_t(y / kBlock)];
                const int expected = levelOf(blocks[std::size_t(x / kBlock)]);
                const auto pixel = testing::bgraAt(*image, x, y);
                ASSERT_NEAR(pixel[0], expected, 1) << c.orientation << " at " << x << "," << y;
                ASSERT_EQ(pixel[0], pixel[2]) << c.orientation << " at " << x << "," << y;
            }
    }
}

// Turning moves pixels and changes none: every orientation holds exactly the
// pixels of the untagged file, also for colour and CMYK files and sides that
// are no multiple of the JPEG's blocks.
TEST_F(JpegOrientationTest, TurningKeepsEveryPixelExactly) {
    std::vector<std::uint8_t> rgb, cmyk;
    const int width = 13, height = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgb.insert(rgb.end(),
                       {std::uint8_t(19 * x), std::uint8_t(36 * y), std::uint8_t(x * y)});
            cmyk.insert(cmyk.end(), {std::uint8_t(19 * x), std::uint8_t(36 * y), 200, 230});
        }
    const Bytes files[] = {testing::encodeJpeg(width, height, JCS_RGB, rgb, JCS_YCbCr),
                           testing::encodeJpeg(width, height, JCS_CMYK, cmyk, JCS_CMYK)};
    for (const Bytes& file : files) {
        const Image asStored = *decode(file);
        for (int orientation = 2; orientation <= 8; ++orientation) {
            const Image* image =
                decode(withSegment(file, exifSegment(false, {{0x0112, 3, 1, orientation}})));
            ASSERT_NE(image, nullptr) << orientation;
            const bool swapped = orientation >= 5;
            ASSERT_EQ(image->width, swapped ? height : width) << orientation;
            for (int sy = 0; sy < height; ++sy)
                for (int sx = 0; sx < width; ++sx) {
                    const int mx = width - 1 - sx, my = height - 1 - sy;
                    const int ux[] = {0, 0, mx, mx, sx, sy, my, my, sy};
                    const int uy[] = {0, 0, sy, my, my, sx, sx, mx, mx};
                    ASSERT_EQ(testing::bgraAt(*image, ux[orientation], uy[orientation]),
                              testing::bgraAt(asStored, sx, sy))
                        << orientation << " stored " << sx << "," << sy;
                }
        }
    }
}

// A broken Exif block never fails the load: the picture comes as stored.
TEST_F(JpegOrientationTest, MalformedExifLoadsAsStored) {
    const Bytes stored = storedPicture();
    const std::uint64_t asStored = testing::pixelHash(*decode(stored));
    Bytes outOfRange = exifSegment(true, {{0x0112, 3, 1, 9}});
    Bytes cutShort = exifSegment(false, {{0x0112, 3, 1, 6}});
    cutShort.resize(20);
    Bytes pointsAway = exifSegment(false, {{0x0112, 3, 1, 6}});
    pointsAway[10] = 0xF0;
    for (const Bytes& segment : {outOfRange, cutShort, pointsAway}) {
        const Image* image = decode(withSegment(stored, segment));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 24);
        EXPECT_EQ(testing::pixelHash(*image), asStored);
    }
    // An XMP block before the Exif one is passed over.
    Bytes xmp(std::begin("http://ns.adobe.com/xap/1.0/"), std::end("http://ns.adobe.com/xap/1.0/"));
    const Bytes turned = withSegment(stored, exifSegment(true, {{0x0112, 3, 1, 6}}));
    const Image* image = decode(withSegment(turned, xmp));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 16);
}

}  // namespace
}  // namespace tessary

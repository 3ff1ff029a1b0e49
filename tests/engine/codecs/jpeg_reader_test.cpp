#include "engine/codecs/jpeg_reader.h"

#include <gtest/gtest.h>

#include "engine/codecs/image_reader.h"
#include "tests/engine/codecs/decoded_picture.h"
#include "tests/engine/codecs/jpeg_bytes.h"

namespace tessary {
namespace {

using testing::bgraAt;
using testing::encodeJpeg;
using testing::flatSamples;

using JpegReaderTest = testing::ReaderTest;

// Top half red, bottom half blue: a picture stored upside down shows at once.
std::vector<std::uint8_t> redOverBlue(int width, int height) {
    auto samples = flatSamples(width, height / 2, {255, 0, 0});
    const auto blue = flatSamples(width, height - height / 2, {0, 0, 255});
    samples.insert(samples.end(), blue.begin(), blue.end());
    return samples;
}

TEST_F(JpegReaderTest, ColourFilesLoadUprightAsTwentyFourBits) {
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const Image* image =
            decode(encodeJpeg(24, 32, JCS_RGB, redOverBlue(24, 32), JCS_YCbCr, progressive));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 24);
        EXPECT_EQ(image->height, 32);
        EXPECT_EQ(image->depth, 24);
        EXPECT_EQ(image->fileDepth, 24);
        // Chroma subsampling and rounding may move a flat colour by a step or two.
        const auto top = bgraAt(*image, 3, 2);
        const auto bottom = bgraAt(*image, 20, 29);
        EXPECT_NEAR(top[2], 255, 2);
        EXPECT_NEAR(top[0], 0, 2);
        EXPECT_NEAR(bottom[0], 255, 2);
        EXPECT_NEAR(bottom[2], 0, 2);
    }
}

TEST_F(JpegReaderTest, GrayFilesGiveEqualChannels) {
    const Image* image =
        decode(encodeJpeg(16, 8, JCS_GRAYSCALE, flatSamples(16, 8, {77}), JCS_GRAYSCALE));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->depth, 24);
    EXPECT_EQ(image->fileDepth, 24);
    EXPECT_EQ(bgraAt(*image, 5, 5), (std::array<int, 4>{77, 77, 77, 255}));
}

// Samples are inverted CMYK as Adobe writes them: 255 is no ink.
TEST_F(JpegReaderTest, CmykAndYcckFilesAreReadAsInvertedCmyk) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> cmyk;
        std::array<int, 4> bgra;
    } pixels[] = {
        {"no black ink", {200, 100, 0, 255}, {0, 100, 200, 255}},
        {"half black ink", {255, 255, 51, 128}, {25, 128, 128, 255}},
    };
    for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
        for (const auto& p : pixels) {
            SCOPED_TRACE(std::string(p.name) + (stored == JCS_CMYK ? " CMYK" : " YCCK"));
            const Image* image =
                decode(encodeJpeg(16, 16, JCS_CMYK, flatSamples(16, 16, p.cmyk), stored));
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->depth, 24);
            EXPECT_EQ(image->fileDepth, 32);
            const auto got = bgraAt(*image, 7, 7);
            // YCCK passes through a colour transform and may round by one.
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], p.bgra[c], stored == JCS_CMYK ? 0 : 1);
        }
    }
}

// Warnings never fail a load: a file cut inside its scan still gives the
// whole picture, the missing part filled by the library.
TEST_F(JpegReaderTest, DataEndingEarlyStillLoads) {
    auto samples = redOverBlue(256, 256);
    for (std::size_t i = 0; i < samples.size(); i += 7) samples[i] ^= 0x55;  // costly to code
    auto file = encodeJpeg(256, 256, JCS_RGB, samples, JCS_YCbCr);
    ASSERT_GT(file.size(), 10000u);
    file.resize(file.size() / 2);
    const Image* image = decode(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 256);
    EXPECT_EQ(image->height, 256);
    int red = 0;
    for (int x = 0; x < 256; ++x) red += bgraAt(*image, x, 0)[2];
    EXPECT_GT(red / 256, 200) << "the decoded top row is not the file's top row";
}

TEST_F(JpegReaderTest, ProgressiveFilesOfTooManyScansAreRefused) {
    // Large enough that the work any picture may take, whatever its size,
    // is a small part of what its scans cost.
    const auto samples = flatSamples(2048, 1024, {90});
    // The usual script of an encoder: six scans in all.
    ASSERT_NE(decode(encodeJpeg(2048, 1024, JCS_GRAYSCALE, samples, JCS_GRAYSCALE, true)), nullptr);
    // Each of the eleven bits the encoder allows for AC coefficients sent in a
    // scan of its own: twelve scans, each visiting every block for all 63.
    std::vector<jpeg_scan_info> bitByBit{{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 10}};
    for (int bit = 10; bit >= 1; --bit) bitByBit.push_back({1, {0}, 1, 63, bit, bit - 1});
    EXPECT_EQ(
        decode(encodeJpeg(2048, 1024, JCS_GRAYSCALE, samples, JCS_GRAYSCALE, true, &bitByBit)),
        nullptr);
}

TEST_F(JpegReaderTest, RefusesBrokenAndOversizedFiles) {
    auto garbage = encodeJpeg(8, 8, JCS_GRAYSCALE, flatSamples(8, 8, {1}), JCS_GRAYSCALE);
    for (std::size_t i = 2; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 37);
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"signature only", {0xFF, 0xD8}},
        {"garbage after the signature", garbage},
        {"wider than 32767",
         encodeJpeg(32768, 1, JCS_GRAYSCALE, flatSamples(32768, 1, {9}), JCS_GRAYSCALE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.put(0, *createImage(2, 2, 24));
        EXPECT_EQ(decode(c.file), nullptr);
    }
}

}  // namespace
}  // namespace tessary

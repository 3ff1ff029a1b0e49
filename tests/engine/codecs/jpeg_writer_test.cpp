/*
 * Saves small pictures as JPEG through the image store, then decodes the written file with libjpeg
 * directly and checks its coding parameters and a few pixels. Both tests paint an Image, hand it
 * to save() and stop if the read-back failed. Samples are taken well inside flat areas and allowed
 * a few levels of error, because JPEG coding is lossy.
 */
#include "engine/codecs/jpeg_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/codecs/image_writer.h"
#include "tests/engine/codecs/write_test_support.h"

namespace tessary {
namespace {

using namespace testing;

class JpegWriterTest : public ::testing::Test {
protected:
    // A save that leaves no file shows up in the result too: readJpeg then returns ok false, and
    // the test stops there. The check is EXPECT because gtest's ASSERT needs a function returning
    // void.
    JpegFile save(Image image) {
        ImageStore store = storeWith(std::move(image));
        std::string path = folder_.file("out.jpg");
        EXPECT_TRUE(saveImage(store, 0, path, ImageFormat::Jpeg));
        return readJpeg(path);
    }

    ScratchFolder folder_;
};

TEST_F(JpegWriterTest, BaselineFourTwoZeroAtQualitySeventy) {
    // Left half red, right half blue: a swap of the two shows at once.
    Image image = *createImage(32, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            setPixel(image, x, y, x < 16 ? rgb(220, 20, 20) : rgb(20, 20, 220));
    JpegFile jpeg = save(std::move(image));
    ASSERT_TRUE(jpeg.ok);
    EXPECT_TRUE(jpeg.jfif);
    EXPECT_FALSE(jpeg.progressive);
    EXPECT_EQ(jpeg.width, 32);
    EXPECT_EQ(jpeg.height, 16);
    int expected[3][2] = {{2, 2}, {1, 1}, {1, 1}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(jpeg.sampling[c][0], expected[c][0]) << c;
        EXPECT_EQ(jpeg.sampling[c][1], expected[c][1]) << c;
    }
    // The standard tables start at 16 and 17; quality 70 scales them by 0.6.
    EXPECT_EQ(jpeg.lumaDc, 10);
    // Scaled, luma is 9.6 and chroma 10.2, so both round to 10.
    EXPECT_EQ(jpeg.chromaDc, 10);
    // Row 8 at x 4 and x 28, both 12 pixels from the colour edge at x 16. The read-back is red
    // first, so [0] is red and [2] is blue.
    const std::uint8_t* left = &jpeg.rgb[(8 * 32 + 4) * 3];
    const std::uint8_t* right = &jpeg.rgb[(8 * 32 + 28) * 3];
    EXPECT_NEAR(left[0], 220, 6);
    EXPECT_NEAR(left[2], 20, 6);
    EXPECT_NEAR(right[0], 20, 6);
    EXPECT_NEAR(right[2], 220, 6);
}

TEST_F(JpegWriterTest, AlphaIsLaidOverWhite) {
    Image image = *createImage(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) setPixel(image, x, y, rgb(0, 0, 0), x < 8 ? 128 : 0);
    JpegFile jpeg = save(std::move(image));
    ASSERT_TRUE(jpeg.ok);
    for (int c = 0; c < 3; ++c) {
        // Black at alpha 128 lets 127/255 of the white through, giving 127; alpha 0 leaves plain
        // white, 255.
        EXPECT_NEAR(jpeg.rgb[(8 * 16 + 2) * 3 + c], 127, 3) << c;
        EXPECT_NEAR(jpeg.rgb[(8 * 16 + 13) * 3 + c], 255, 3) << c;
    }
}

}  // namespace
}  // namespace tessary

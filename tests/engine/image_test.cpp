/*
 * Pins down how a picture's bytes are laid out: row length, zero filling, row order and the sizes
 * refused. A refused size gives a result that tests false, so the tests check it before they
 * dereference it.
 */
#include "engine/image.h"

#include <gtest/gtest.h>


namespace tessary {
namespace {

struct PitchCase {
    const char* name;
    int width;
    int depth;
    int pitch;
};

TEST(ImageTest, PitchPadsTwentyFourBitRowsToFourBytes) {
    const PitchCase cases[] = {
        {"24-bit width 1: 1 padding byte", 1, 24, 4},
        {"24-bit width 2: 2 padding bytes", 2, 24, 8},
        {"24-bit width 3: 3 padding bytes", 3, 24, 12},
        {"24-bit width 4: no padding", 4, 24, 12},
        {"24-bit width 5", 5, 24, 16},
        {"32-bit width 5: never padded", 5, 32, 20},
    };
    // Width 3 at 24 bits needs 9 bytes and rounds up to 12; three such rows make 36 bytes, the
    // last row padded too.
    for (const auto& c : cases) {
        EXPECT_EQ(pitchFor(c.width, c.depth), c.pitch) << c.name;
        auto image = createImage(c.width, 3, c.depth);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->pitch(), c.pitch) << c.name;
        EXPECT_EQ(image->pixels.size(), std::size_t(c.pitch) * 3) << c.name;
    }
}

TEST(ImageTest, NewPicturesAreZeroFilledAtTheirDepth) {
    auto low = createImage(7, 2, 8);
    ASSERT_TRUE(low);
    // A request for 8 bits succeeds but is stored at 24 bits a pixel.
    EXPECT_EQ(low->depth, 24);
    auto wide = createImage(7, 2, 32);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->depth, 32);
    EXPECT_EQ(wide->fileDepth, 32);
    for (auto byte : wide->pixels) ASSERT_EQ(byte, 0);
}

TEST(ImageTest, PictureRowZeroIsTheLastStoredRow) {
    auto image = createImage(2, 3, 24);
    ASSERT_TRUE(image);
    // With a pitch of 8, picture row 0 starts 16 bytes in, after the two rows below it.
    EXPECT_EQ(image->row(0), image->pixels.data() + 2 * image->pitch());
    EXPECT_EQ(image->row(2), image->pixels.data());
}

TEST(ImageTest, RefusesSizesThatDoNotFit) {
    const struct {
        const char* name;
        int width, height, depth;
    } cases[] = {
        {"zero width", 0, 5, 24},      {"zero height", 5, 0, 24},
        {"negative width", -1, 5, 24}, {"too wide", 32768, 1, 24},
        {"too tall", 1, 32768, 32},    {"unknown depth", 4, 4, 48},
    };
    for (const auto& c : cases) EXPECT_FALSE(createImage(c.width, c.height, c.depth)) << c.name;
    // The largest width accepted, one below the 32768 refused above.
    EXPECT_TRUE(createImage(32767, 1, 32));
}

}  // namespace
}  // namespace tessary

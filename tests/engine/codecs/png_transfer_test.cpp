/*
 * Encodes a picture to PNG bytes in memory, decodes those bytes through the general image reader
 * and compares the rows byte by byte.
 */
#include "engine/codecs/png_transfer.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/codecs/image_reader.h"

namespace tessary {
namespace {

// The bytes decode to the very pixels, alpha included, for widths that need
// every amount of row padding at 24 bits.
TEST(PngTransferTest, DecodesToTheSamePixels) {
    for (const int depth : {24, 32})
        for (const int width : {1, 2, 3, 4, 37}) {
            // At 24 bits the widths 1, 2, 3 and 4 take 3, 6, 9 and 12 bytes, which are 1, 2, 3 and
            // 0 short of a multiple of four.
            SCOPED_TRACE(testing::Message() << depth << " bits, " << width << " wide");
            Image picture = *createImage(width, 5, depth);
            // Fills byte by byte, so at 32 bits alpha varies like the colours. Values wrap at 256.
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < width * picture.bytesPerPixel(); ++x)
                    picture.row(y)[x] = std::uint8_t(x * 31 + y * 17 + (x * y) % 7);
            const auto bytes = encodePngForTransfer(picture);
            ASSERT_TRUE(bytes);
            ImageStore store;
            ASSERT_TRUE(decodeImageBytes(store, 0, bytes->data(), bytes->size()));
            const Image& decoded = *store.image(0);
            ASSERT_EQ(decoded.width, width);
            ASSERT_EQ(decoded.depth, depth);
            // Compares only the bytes that hold pixels; row padding may differ.
            for (int y = 0; y < picture.height; ++y)
                EXPECT_TRUE(std::equal(picture.row(y), picture.row(y) + width * picture.bytesPerPixel(),
                                       decoded.row(y)))
                    << "row " << y;
        }
}

}  // namespace
}  // namespace tessary

/*
 * Checks the two halves of reading a device-independent bitmap: parsing its header into a
 * DibFormat, and converting pixels to blue, green, red, alpha bytes with that format's masks. The
 * header cases are described by a small struct and serialised to bytes for the parser. The
 * conversion cases fill in the format by hand, so a parser error can't disturb them.
 */
#include "engine/codecs/dib_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Masks = std::array<std::uint32_t, 4>;

// Writes the lowest byte first: 0x7C00 in 4 bytes becomes 00 7C 00 00. The buffer must already
// reach at + bytes, since nothing is grown here.
void putLe(Bytes& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// A header of `size` bytes (12 for the OS/2 1.x layout, 40 or more for the
// Windows ones) followed by `after`, the masks a short header leaves out.
struct Header {
    std::uint32_t size = 40;
    int bitCount = 8;
    std::uint32_t compression = DibRgb;
    // 0 leaves the colour table at the full size for the bit count, such as 16 entries for 4 bits.
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks{};  // from byte 40 on, inside or after the header
};

// Sizes the buffer for the header or for the end of the masks, whichever is further: a 40-byte
// header with three masks takes 52 bytes, while a 108-byte one already has room for four. Fields
// not written stay zero.
Bytes bytesOf(const Header& h) {
    Bytes out(std::max<std::size_t>(h.size, 40 + 4 * h.masks.size()), 0);
    putLe(out, 0, h.size, 4);
    // The short layout has 2-byte width and height, which moves the bit count to byte 10. The
    // buffer was made at least 40 bytes long, so it is cut back to 12 before it is returned.
    if (h.size == 12) {
        putLe(out, 4, 3, 2);
        putLe(out, 6, 2, 2);
        putLe(out, 8, 1, 2);
        putLe(out, 10, std::uint32_t(h.bitCount), 2);
        out.resize(12);
        return out;
    }
    putLe(out, 4, 3, 4);
    putLe(out, 8, 2, 4);
    putLe(out, 12, 1, 2);
    putLe(out, 14, std::uint32_t(h.bitCount), 2);
    putLe(out, 16, h.compression, 4);
    putLe(out, 32, h.colorsUsed, 4);
    // Masks start at byte 40 whether they follow a 40-byte header or lie inside a longer one, so
    // one loop serves both.
    for (std::size_t i = 0; i < h.masks.size(); ++i) putLe(out, 40 + 4 * i, h.masks[i], 4);
    return out;
}

// Where the colour table starts, how long it is and what masks the pixels
// are read with: what the readers rely on to find the pixels at all.
TEST(DibFormatTest, HeadersSayWhereTheColoursAreAndWhatTheMasksAre) {
    // The table offset is the header size plus any masks after it: 40 + 3 * 4 = 52, or 56 with
    // four masks. A 52-byte header holds its three masks itself and so also gives 52. The masks
    // are in red, green, blue, alpha order, and a zero alpha mask means the pixels have no alpha.
    const struct {
        const char* name;
        Header header;
        std::size_t paletteOffset;
        int paletteEntrySize;
        int paletteSize;
        Masks masks;
    } cases[] = {
        {"OS/2 1.x: 3-byte entries right after 12 bytes", {.size = 12, .bitCount = 4}, 12, 3, 16,
         {}},
        {"fewer colours used than the bits allow", {.bitCount = 8, .colorsUsed = 5}, 40, 4, 5, {}},
        {"more colours used than the bits allow", {.bitCount = 1, .colorsUsed = 7}, 40, 4, 2, {}},
        {"uncompressed 16 bits are 5-5-5 without alpha", {.bitCount = 16}, 40, 4, 0,
         {0x7C00, 0x03E0, 0x001F, 0}},
        {"uncompressed 32 bits carry alpha in the fourth byte", {.bitCount = 32}, 40, 4, 0,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {"bit fields follow a 40-byte header",
         {.bitCount = 16, .compression = DibBitFields, .masks = {0xF800, 0x07E0, 0x001F}}, 52, 4, 0,
         {0xF800, 0x07E0, 0x001F, 0}},
        {"alpha bit fields follow a 40-byte header with four masks",
         {.bitCount = 16, .compression = DibAlphaBitFields, .masks = {0xF00, 0xF0, 0xF, 0xF000}},
         56, 4, 0, {0xF00, 0xF0, 0xF, 0xF000}},
        {"32-bit bit fields whose colours leave the fourth byte keep it as alpha",
         {.bitCount = 32, .compression = DibBitFields, .masks = {0xFF0000, 0xFF00, 0xFF}}, 52, 4,
         0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {"the same inside a 52-byte header",
         {.size = 52, .bitCount = 32, .compression = DibBitFields,
          .masks = {0xFF, 0xFF00, 0xFF0000}},
         52, 4, 0, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
        {"32-bit bit fields whose colours use the fourth byte have no alpha",
         {.bitCount = 32, .compression = DibBitFields, .masks = {0xFF000000, 0xFF0000, 0xFF00}}, 52,
         4, 0, {0xFF000000, 0xFF0000, 0xFF00, 0}},
        {"a 108-byte header's zero alpha mask means none",
         {.size = 108, .bitCount = 16, .compression = DibBitFields,
          .masks = {0x7C00, 0x03E0, 0x001F, 0}},
         108, 4, 0, {0x7C00, 0x03E0, 0x001F, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = bytesOf(c.header);
        DibFormat format;
        ASSERT_TRUE(parseDibHeader(bytes.data(), bytes.size(), format));
        EXPECT_EQ(format.paletteOffset, c.paletteOffset);
        EXPECT_EQ(format.paletteEntrySize, c.paletteEntrySize);
        EXPECT_EQ(format.paletteSize(), c.paletteSize);
        EXPECT_EQ(format.masks, c.masks);
        // Bit fields a short header leaves out must be there to be read.
        if (bytes.size() > c.header.size) {
            // For a 40-byte header with three masks this offers 51 of the 52 bytes, which cuts the
            // last mask short.
            EXPECT_FALSE(parseDibHeader(bytes.data(), bytes.size() - 1, format));
        }
    }
}

// Masks of any width: wider than 8 bits keeps the top 8, narrower repeats
// its bits, so the largest value is always 255.
TEST(DibFormatTest, MaskedChannelsWidenOrNarrowToEightBits) {
    // Of the 10-bit values, green 0x200 loses its low two bits and gives 0x80, and blue 0x0FF
    // gives 0x3F. The 3-bit red 101 is repeated to 10110110, which is 0xB6. The masks run red
    // first but the expected bytes blue first, and a channel without an alpha mask comes out as
    // alpha 0.
    const struct {
        const char* name;
        int bitCount;
        Masks masks;
        std::uint32_t pixel;
        std::array<std::uint8_t, 4> bgra;
    } cases[] = {
        {"10-bit channels keep their top 8 bits", 32, {0x3FF00000, 0x000FFC00, 0x000003FF, 0},
         0x3FF80000u | 0x0FF, {0x3F, 0x80, 0xFF, 0}},
        {"3-bit channels repeat their bits", 16, {0x01C0, 0x0038, 0x0007, 0}, 0b101'011'111,
         {0xFF, 0x6D, 0xB6, 0}},
        {"a 1-bit alpha is 0 or 255", 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, 0x8000 | 0x0010,
         {0x84, 0, 0, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibFormat format;
        format.width = 1;
        format.bitCount = c.bitCount;
        format.compression = DibBitFields;
        format.masks = c.masks;
        // No colour table is passed, because these pixels hold their channels directly and aren't
        // indexes.
        const DibRowConverter converter(format, nullptr, 0);
        // Pixels are stored lowest byte first. A 16-bit case has its value in the first two bytes,
        // and the other two are zero.
        const std::uint8_t source[4] = {std::uint8_t(c.pixel), std::uint8_t(c.pixel >> 8),
                                        std::uint8_t(c.pixel >> 16), std::uint8_t(c.pixel >> 24)};
        std::array<std::uint8_t, 4> target{};
        converter.convert(source, target.data(), 4);
        EXPECT_EQ(target, c.bgra);
    }
}

}  // namespace
}  // namespace tessary

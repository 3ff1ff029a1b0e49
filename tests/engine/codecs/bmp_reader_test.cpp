/*
 * Assembles BMP files in memory, byte by byte, and hands them to readBmp. A BmpLayout describes
 * the header, masks, colour table and pixel bytes, and buildBmp lays them out with matching
 * offsets; rows, le16s and le32s prepare the pixel bytes. Decodable files go through expectPixels,
 * which compares the picture pixel by pixel and prints it as a grid on a mismatch. buildBmp checks
 * nothing, so the same path also produces the malformed files that must be refused. Nothing here
 * touches the disk.
 */
#include "engine/codecs/bmp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "tests/engine/codecs/decoded_picture.h"

namespace tessary {
namespace {

using Bgra = std::array<int, 4>;
using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first and takes at most 4 bytes: 0x7FFF in two bytes becomes FF 7F. Signed
// values are cast by the callers, so a height of -2 is stored as FE FF FF FF.
void putLe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A BMP file as the tests want it: any header size, masks, colour table and
// raw pixel bytes (rows already padded, or a run-length stream).
struct BmpLayout {
    // Sizes 12 and 16 select short headers that end after the bit count; compression, colorsUsed
    // and masks are then not written at all.
    int headerSize = 40;
    std::int32_t width = 0;
    // Negative for a picture stored top row first; the pixel bytes must then be in that order too.
    std::int32_t height = 0;
    int bitCount = 24;
    // The values the decoding cases use are 0 for plain rows, 1 for RLE8, 2 for RLE4, 3 for bit
    // fields and 6 for bit fields with alpha.
    std::uint32_t compression = 0;
    // Zero leaves the reader to work out the length of the colour table, even when the palette
    // here is shorter than the bit count allows.
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks{};  // red, green, blue (, alpha)
    // Blue, green, red and a spare byte per entry, but only three bytes per entry with the 12-byte
    // header.
    Bytes palette{};                   // raw entries
    Bytes pixels{};
};

Bytes buildBmp(const BmpLayout& layout) {
    // After a 40-byte header the masks are extra data that the header size does not count, so they
    // push the pixels further back. Larger headers have the masks inside and need nothing added.
    const std::uint32_t masksAfterHeader =
        layout.headerSize == 40 ? 4 * std::uint32_t(layout.masks.size()) : 0;
    const std::uint32_t offset =
        14 + layout.headerSize + masksAfterHeader + std::uint32_t(layout.palette.size());
    Bytes out{'B', 'M'};
    putLe(out, offset + std::uint32_t(layout.pixels.size()), 4);
    putLe(out, 0, 4);
    putLe(out, offset, 4);
    putLe(out, std::uint32_t(layout.headerSize), 4);
    // The 12-byte header stores width and height in 16 bits each; the 16-byte one has the same
    // fields with 32-bit sizes.
    if (layout.headerSize == 12) {
        putLe(out, std::uint32_t(layout.width), 2);
        putLe(out, std::uint32_t(layout.height), 2);
        putLe(out, 1, 2);
        putLe(out, std::uint32_t(layout.bitCount), 2);
    } else if (layout.headerSize == 16) {
        putLe(out, std::uint32_t(layout.width), 4);
        putLe(out, std::uint32_t(layout.height), 4);
        putLe(out, 1, 2);
        putLe(out, std::uint32_t(layout.bitCount), 2);
    } else {
        putLe(out, std::uint32_t(layout.width), 4);
        putLe(out, std::uint32_t(layout.height), 4);
        putLe(out, 1, 2);
        putLe(out, std::uint32_t(layout.bitCount), 2);
        putLe(out, layout.compression, 4);
        putLe(out, std::uint32_t(layout.pixels.size()), 4);
        putLe(out, 2835, 4);
        putLe(out, 2835, 4);
        putLe(out, layout.colorsUsed, 4);
        putLe(out, 0, 4);
        // Fills what follows the first 40 header bytes, masks first and then zeros. A 124-byte
        // header leaves 84 bytes, or 21 values: with four masks, 17 zeros follow. A 40-byte header
        // with three masks writes just those three.
        const std::size_t extra = layout.headerSize - 40 + masksAfterHeader;
        for (std::size_t i = 0; i < extra / 4; ++i)
            putLe(out, i < layout.masks.size() ? layout.masks[i] : 0, 4);
    }
    out.insert(out.end(), layout.palette.begin(), layout.palette.end());
    out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
    return out;
}

// Rows given top row first; each padded to a multiple of 4 bytes and stored
// bottom row first unless `topDown`.
Bytes rows(std::vector<Bytes> top, bool topDown = false) {
    // The list is taken by value because it is reversed and padded in place. A row of 5 bytes
    // grows to 8, while one of 4 stays as it is.
    Bytes out;
    if (!topDown) std::reverse(top.begin(), top.end());
    for (auto& row : top) {
        while (row.size() % 4 != 0) row.push_back(0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Returns the values without row padding, so the result still has to go through rows() to form a
// valid picture row.
Bytes le16s(std::initializer_list<std::uint16_t> values) {
    Bytes out;
    for (auto v : values) putLe(out, v, 2);
    return out;
}

Bytes le32s(std::initializer_list<std::uint32_t> values) {
    Bytes out;
    for (auto v : values) putLe(out, v, 4);
    return out;
}

std::string grid(const Image& image) {
    std::ostringstream out;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Bgra p = testing::bgraAt(image, x, y);
            // A cell needs a space, eight hex digits and the terminator, 10 bytes in all.
            char cell[16];
            std::snprintf(cell, sizeof cell, " %02x%02x%02x%02x", p[0], p[1], p[2], p[3]);
            out << cell;
        }
        out << '\n';
    }
    return out.str();
}

// The sizes are asserted first because the loop indexes `expected` by row and column. Height has
// no parameter of its own: it follows from the number of expected pixels, so a top-down file must
// come back with a positive height. An ASSERT leaves only this helper, and the calling loop goes
// on to its next case.
void expectPixels(const Image& image, int width, const std::vector<Bgra>& expected) {
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(std::size_t(image.width) * image.height, expected.size());
    bool same = true;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < width; ++x)
            same = same && testing::bgraAt(image, x, y) == expected[std::size_t(y) * width + x];
    // The message is built only if the check fails, so the grid costs nothing for a picture that
    // matches.
    EXPECT_TRUE(same) << "decoded (blue green red alpha, top row first):\n" << grid(image);
}

// Blue comes first, as in the file, so red is the third number.
const Bgra kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kRed{0, 0, 255, 255},
    kGreen{0, 255, 0, 255}, kBlue{255, 0, 0, 255};

struct DecodeCase {
    const char* name;
    BmpLayout layout;
    // Depth of the decoded picture, not of the file: 32 for 32-bit files and for bit fields with
    // an alpha mask, otherwise 24.
    int depth;
    std::vector<Bgra> expected;  // top row first
};

TEST(BmpReaderTest, DecodesEveryLayout) {
    const Bytes twoColors{255, 0, 0, 0, 0, 0, 255, 0};  // blue, red
    // Indices 0 to 3 are blue, green, red and white. Since index 0 is not black, a pixel that a
    // run-length stream never sets can be told from one set to 0.
    const Bytes fourColors{255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0};
    const std::vector<Bgra> bgrw{kBlue, kGreen, kRed, kWhite};
    // Narrow channels are widened by repeating their high bits. In 5-5-5, 0x0421 has 1 in each
    // channel, giving 1 << 3 | 1 >> 2 = 8, and the top bit of 0x8000 is ignored. In 5-6-5, 0x0841
    // has green 2, giving 2 << 2 | 2 >> 4 = 8. A 4-bit alpha of 8 becomes 0x88. In the RLE4 case
    // 5, 0x12 draws 1 2 1 2 1 on the bottom row, and after the line end 0, 3 announces three
    // literal indices, 3 0 1, whose last half byte is unused.
    const DecodeCase cases[] = {
        {"24-bit, one padding byte per row",
         {.width = 3, .height = 2, .bitCount = 24,
          .pixels = rows({{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 4, 5, 6, 7, 8, 9}})},
         24, {kBlue, kGreen, kRed, {1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}}},
        {"24-bit stored top row first",
         {.width = 3, .height = -2, .bitCount = 24,
          .pixels = rows({{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, true)},
         24, {kBlue, kGreen, kRed, {1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}}},
        {"1-bit, a row crossing a byte",
         {.width = 9, .height = 1, .bitCount = 1, .palette = twoColors,
          .pixels = rows({{0b10100000, 0b10000000}})},
         24, {kRed, kBlue, kRed, kBlue, kBlue, kBlue, kBlue, kBlue, kRed}},
        {"4-bit with a short palette: indices beyond it are black",
         {.width = 3, .height = 2, .bitCount = 4, .colorsUsed = 4, .palette = fourColors,
          .pixels = rows({{0x01, 0x20}, {0x3F, 0x00}})},
         24, {kBlue, kGreen, kRed, kWhite, kBlack, kBlue}},
        {"8-bit whose colour table ends where the pixels begin",
         {.width = 3, .height = 1, .bitCount = 8, .palette = fourColors,
          .pixels = rows({{3, 4, 0}})},
         24, {kWhite, kBlack, kBlue}},
        {"8-bit with the 12-byte header's 3-byte colour table",
         {.headerSize = 12, .width = 2, .height = 2, .bitCount = 8,
          .palette = Bytes(3 * 256, 0x40),
          .pixels = rows({{0, 255}, {7, 7}})},
         24, {{64, 64, 64, 255}, {64, 64, 64, 255}, {64, 64, 64, 255}, {64, 64, 64, 255}}},
        {"16-bit 5-5-5 widened by repeating the high bits",
         {.width = 4, .height = 1, .bitCount = 16,
          .pixels = rows({le16s({0x7FFF, 0x0421, 0x7C00, 0x8000})})},
         24, {kWhite, {8, 8, 8, 255}, kRed, kBlack}},
        {"16-bit 5-6-5 bit fields",
         {.width = 4, .height = 1, .bitCount = 16, .compression = 3,
          .masks = {0xF800, 0x07E0, 0x001F},
          .pixels = rows({le16s({0xF800, 0x07E0, 0x001F, 0x0841})})},
         24, {kRed, kGreen, kBlue, {8, 8, 8, 255}}},
        {"32-bit whose fourth bytes are all zero is opaque",
         {.width = 2, .height = 1, .bitCount = 32,
          .pixels = rows({le32s({0x00FF0000, 0x0000FF00})})},
         32, {kRed, kGreen}},
        {"32-bit keeps every fourth byte once one is set",
         {.width = 2, .height = 1, .bitCount = 32,
          .pixels = rows({le32s({0x00FF0000, 0x8000FF00})})},
         32, {{0, 0, 255, 0}, {0, 255, 0, 128}}},
        {"32-bit bit fields with an alpha mask, 124-byte header",
         {.headerSize = 124, .width = 2, .height = 1, .bitCount = 32, .compression = 3,
          .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
          .pixels = rows({le32s({0x400000FF, 0x40FF0000})})},
         32, {{0, 0, 255, 64}, {255, 0, 0, 64}}},
        {"32-bit bit fields after a 40-byte header, fourth byte unused",
         {.width = 1, .height = 1, .bitCount = 32, .compression = 3,
          .masks = {0xFF000000, 0x00FF0000, 0x0000FF00},
          .pixels = rows({le32s({0x11223344})})},
         32, {{0x33, 0x22, 0x11, 255}}},
        {"24-bit with a 108-byte header",
         {.headerSize = 108, .width = 1, .height = 1, .bitCount = 24, .pixels = rows({{1, 2, 3}})},
         24, {{1, 2, 3, 255}}},
        {"8-bit with the 16-byte OS/2 2.x header and a 4-byte colour table",
         {.headerSize = 16, .width = 2, .height = 1, .bitCount = 8, .palette = fourColors,
          .pixels = rows({{0, 2}})},
         24, {kBlue, kRed}},
        {"RLE8 with the 64-byte OS/2 2.x header",
         {.headerSize = 64, .width = 2, .height = 1, .bitCount = 8, .compression = 1,
          .palette = fourColors, .pixels = {2, 1, 0, 1}},
         24, {kGreen, kGreen}},
        {"16-bit 4-4-4-4 alpha bit fields after a 40-byte header keep their alpha",
         {.width = 2, .height = 1, .bitCount = 16, .compression = 6,
          .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}, .pixels = rows({le16s({0xFF00, 0x80F0})})},
         32, {kRed, {0, 255, 0, 0x88}}},
        {"16-bit bit fields with an alpha mask in a 56-byte header keep their alpha",
         {.headerSize = 56, .width = 2, .height = 1, .bitCount = 16, .compression = 3,
          .masks = {0x7C00, 0x03E0, 0x001F, 0x8000}, .pixels = rows({le16s({0xFC00, 0x03E0})})},
         32, {kRed, {0, 255, 0, 0}}},
        {"32-bit alpha bit fields after a 40-byte header",
         {.width = 1, .height = 1, .bitCount = 32, .compression = 6,
          .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
          .pixels = rows({le32s({0x80FF0000})})},
         32, {{0, 0, 255, 128}}},
        {"16-bit bit fields in a 52-byte header",
         {.headerSize = 52, .width = 1, .height = 1, .bitCount = 16, .compression = 3,
          .masks = {0x001F, 0x07E0, 0xF800}, .pixels = rows({le16s({0x001F})})},
         24, {kRed}},
        // Bottom row: run of 3 index 1, literal of 3 whose last two fall off
        // the edge (padded), end of line; delta right 1, up 1; a run of 9
        // index 2 cut at the edge; end of picture.
        {"RLE8 runs, literals, end of line, delta, clipping",
         {.width = 4, .height = 3, .bitCount = 8, .compression = 1, .palette = fourColors,
          .pixels = {3, 1, 0, 3, 3, 0, 2, 0, 0, 0, 0, 2, 1, 1, 9, 2, 0, 1}},
         24, {kBlack, kRed, kRed, kRed,
              kBlack, kBlack, kBlack, kBlack,
              kGreen, kGreen, kGreen, kWhite}},
        {"RLE8 stream ending early leaves the rest black",
         {.width = 2, .height = 2, .bitCount = 8, .compression = 1, .palette = fourColors,
          .pixels = {1, 2, 0}},
         24, {kBlack, kBlack, kRed, kBlack}},
        {"RLE4 runs alternate their two indices; odd literal",
         {.width = 5, .height = 2, .bitCount = 4, .compression = 2, .palette = fourColors,
          .pixels = {5, 0x12, 0, 0, 0, 3, 0x30, 0x10, 0, 1}},
         24, {kWhite, kBlue, kGreen, kBlack, kBlack,
              kGreen, kRed, kGreen, kRed, kGreen}},
    };
    for (const auto& c : cases) {
        // Adds the case name to failures reported inside expectPixels too, which doesn't know it.
        SCOPED_TRACE(c.name);
        const Bytes file = buildBmp(c.layout);
        auto image = readBmp(file.data(), file.size());
        // Has to stop the test here, since the following lines use the decoded picture.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->depth, c.depth);
        // Alpha is saved back with the picture, also from 16-bit files.
        EXPECT_EQ(image->fileDepth, c.depth == 32 ? 32 : c.layout.bitCount);
        expectPixels(*image, c.layout.width, c.expected);
    }
}

TEST(BmpReaderTest, RefusesWhatItCannotReadWithoutReadingPastTheEnd) {
    // Two 24-bit pixels take 6 bytes, padded to 8, so two rows make 16. The cases below each start
    // from this valid file, so that the refusal comes from what they change.
    const BmpLayout good{.width = 2, .height = 2, .bitCount = 24, .pixels = Bytes(16, 7)};
    // Changes a copy of the layout before it is built, so offsets and sizes still agree with the
    // new fields. The files changed after building are the ones whose length or offsets must
    // disagree.
    auto with = [&](auto change) {
        BmpLayout layout = good;
        change(layout);
        return buildBmp(layout);
    };
    Bytes shortPixels = buildBmp(good);
    // The file drops from 70 to 69 bytes while its header still describes the full picture.
    shortPixels.pop_back();
    Bytes offsetPastEnd = buildBmp(good);
    // Bytes 10 and 11 are the low half of the pixel offset, which becomes 65535 in a file of 70
    // bytes.
    offsetPastEnd[10] = 0xFF;
    offsetPastEnd[11] = 0xFF;
    Bytes headerCut = buildBmp(good);
    // Leaves 16 of the 40 bytes that the header claims for itself, so the size field alone can't
    // be relied on.
    headerCut.resize(30);
    // A 52-byte header has room for three masks: alpha bit fields need a
    // fourth after it, which this file ends before.
    Bytes alphaMaskCut = with([](BmpLayout& s) {
        s.headerSize = 52, s.bitCount = 32, s.compression = 6, s.pixels = {};
    });
    alphaMaskCut.resize(14 + 52);
    // The meaning of a compression value depends on the header: 3 is bit fields after 40 bytes but
    // Huffman in the 64-byte form, and 4 is JPEG in one and RLE24 in the other. INT32_MIN has no
    // positive counterpart in 32 bits, so it can't simply be negated to get a height. The largest
    // picture would need about 4.29 billion bytes of pixels, more than a signed 32-bit size can
    // hold, and must be refused with only a few bytes present.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"JPEG compression", with([](BmpLayout& s) { s.compression = 4; })},
        {"PNG compression", with([](BmpLayout& s) { s.compression = 5; })},
        {"unknown compression", with([](BmpLayout& s) { s.compression = 9; })},
        {"RLE8 at 24 bits", with([](BmpLayout& s) { s.compression = 1; })},
        {"bit count 2", with([](BmpLayout& s) { s.bitCount = 2; })},
        {"bit count 0", with([](BmpLayout& s) { s.bitCount = 0; })},
        {"48-byte header", with([](BmpLayout& s) { s.headerSize = 48; })},
        {"OS/2 2.x Huffman, which is not bit fields",
         with([](BmpLayout& s) { s.headerSize = 64, s.bitCount = 1, s.compression = 3; })},
        {"OS/2 2.x RLE24",
         with([](BmpLayout& s) { s.headerSize = 64, s.compression = 4; })},
        {"alpha bit fields at 24 bits", with([](BmpLayout& s) { s.compression = 6; })},
        {"zero width", with([](BmpLayout& s) { s.width = 0; })},
        {"negative width", with([](BmpLayout& s) { s.width = -2; })},
        {"zero height", with([](BmpLayout& s) { s.height = 0; })},
        {"wider than 32767", with([](BmpLayout& s) { s.width = 32768; })},
        {"taller than 32767 top-down", with([](BmpLayout& s) { s.height = -32768; })},
        {"most negative height", with([](BmpLayout& s) { s.height = INT32_MIN; })},
        {"top-down RLE",
         with([](BmpLayout& s) { s.bitCount = 8, s.compression = 1, s.height = -2; })},
        {"pixel array one byte short", shortPixels},
        {"pixel offset past the end", offsetPastEnd},
        {"header cut short", headerCut},
        {"alpha mask past the end of a 52-byte header", alphaMaskCut},
        {"nothing after the signature", Bytes{'B', 'M'}},
        {"huge picture from a few bytes",
         with([](BmpLayout& s) { s.width = 32767, s.height = 32767, s.bitCount = 32; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size copy lets the sanitizers see any read past the end.
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.file.size()]);
        std::copy(c.file.begin(), c.file.end(), exact.get());
        EXPECT_FALSE(readBmp(exact.get(), c.file.size()));
    }
}

TEST(BmpReaderTest, SaysWhyAPictureBeyondThePixelBudgetIsRefused) {
    // Within the largest side, but 400 million pixels: refused from the
    // header, whatever the few bytes of run-length data would draw.
    const Bytes file = buildBmp({.width = 20000, .height = 20000, .bitCount = 8,
                                 .compression = 1, .palette = Bytes(8, 0), .pixels = {0, 1}});
    // Filled in by readBmp through its optional last argument. The two pixel bytes 0, 1 are a
    // valid end of picture, so the stream itself gives no other reason to refuse. The size read
    // from the header is reported along with the reason.
    FileFailure refusal;
    EXPECT_FALSE(readBmp(file.data(), file.size(), &refusal));
    EXPECT_EQ(refusal.reason, FailureReason::TooLarge);
    EXPECT_EQ(refusal.width, 20000);
    EXPECT_EQ(refusal.height, 20000);
}

}  // namespace
}  // namespace tessary

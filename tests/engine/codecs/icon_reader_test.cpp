#include "engine/codecs/icon_reader.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/codecs/image_reader.h"
#include "engine/drawing.h"
#include "tests/engine/codecs/decoded_picture.h"

namespace tessary {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::bgraAt;

void putLe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// One bitmap entry: DIB header (height counting colour and mask rows), a
// colour table where index i is blue i, green 0, red 255 - i, colour rows
// of `fill` at every pixel, then the mask rows. `maskRow` is one mask row,
// bottom row first and the same for all rows.
Bytes bitmapEntry(int size, int bitCount, std::uint8_t fill, const Bytes& maskRow) {
    Bytes dib;
    putLe(dib, 40, 4);
    putLe(dib, std::uint32_t(size), 4);
    putLe(dib, std::uint32_t(size * 2), 4);
    putLe(dib, 1, 2);
    putLe(dib, std::uint32_t(bitCount), 2);
    for (int i = 0; i < 6; ++i) putLe(dib, 0, 4);
    if (bitCount <= 8)
        for (int i = 0; i < (1 << bitCount); ++i)
            dib.insert(dib.end(), {std::uint8_t(i), 0, std::uint8_t(255 - i), 0});
    const int stride = (size * bitCount + 31) / 32 * 4;
    dib.insert(dib.end(), std::size_t(stride) * size, fill);
    const int maskStride = (size + 31) / 32 * 4;
    for (int r = 0; r < size; ++r) {
        Bytes row = maskRow;
        row.resize(std::size_t(maskStride), 0);
        dib.insert(dib.end(), row.begin(), row.end());
    }
    return dib;
}

struct Entry {
    int size;
    int bitCount;
    Bytes data;
};

Bytes iconFile(const std::vector<Entry>& entries, int type = 1) {
    Bytes out;
    putLe(out, 0, 2);
    putLe(out, std::uint32_t(type), 2);
    putLe(out, std::uint32_t(entries.size()), 2);
    std::uint32_t offset = std::uint32_t(6 + 16 * entries.size());
    for (const auto& e : entries) {
        out.insert(out.end(), {std::uint8_t(e.size), std::uint8_t(e.size), 0, 0});
        putLe(out, 1, 2);
        putLe(out, std::uint32_t(e.bitCount), 2);
        putLe(out, std::uint32_t(e.data.size()), 4);
        putLe(out, offset, 4);
        offset += std::uint32_t(e.data.size());
    }
    for (const auto& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

const Bytes kOpaqueMask{0, 0, 0, 0};

TEST(IconReaderTest, ChoosesTheDeepestEntryOfTheFirstEntrysSize) {
    // 16x16 at 4 bits, 32x32 at 32 bits, 16x16 at 8 bits: the last one wins.
    const Bytes file = iconFile({{16, 4, bitmapEntry(16, 4, 0x11, kOpaqueMask)},
                                 {32, 32, bitmapEntry(32, 32, 0x80, kOpaqueMask)},
                                 {16, 8, bitmapEntry(16, 8, 0x22, kOpaqueMask)}});
    auto icon = readIcon(file.data(), file.size());
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->drawOnly);
    EXPECT_EQ(icon->width, 16);
    EXPECT_EQ(icon->height, 16);
    EXPECT_EQ(icon->depth, 8);
    EXPECT_EQ(icon->fileDepth, 8);
    EXPECT_EQ(bgraAt(*icon, 0, 0), (std::array<int, 4>{0x22, 0, 255 - 0x22, 255}));
}

TEST(IconReaderTest, EveryBitCountTakesItsColoursAndItsMask) {
    // Mask bits set in the right half of an 8-pixel row: transparent there.
    const Bytes rightHalfClear{0x0F};
    const struct {
        const char* name;
        int bitCount;
        std::uint8_t fill;
        std::array<int, 4> leftPixel;
    } cases[] = {
        {"1 bit", 1, 0xFF, {1, 0, 254, 255}},
        {"4 bits", 4, 0x33, {3, 0, 252, 255}},
        {"8 bits", 8, 0x05, {5, 0, 250, 255}},
        {"24 bits", 24, 0x44, {0x44, 0x44, 0x44, 255}},
        {"32 bits with no alpha of its own", 32, 0x00, {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file =
            iconFile({{8, c.bitCount, bitmapEntry(8, c.bitCount, c.fill, rightHalfClear)}});
        auto icon = readIcon(file.data(), file.size());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->fileDepth, c.bitCount);
        EXPECT_EQ(bgraAt(*icon, 0, 7), c.leftPixel);
        EXPECT_EQ(bgraAt(*icon, 3, 0)[3], 255);
        EXPECT_EQ(bgraAt(*icon, 4, 0)[3], 0);
        EXPECT_EQ(bgraAt(*icon, 7, 7)[3], 0);
    }
}

TEST(IconReaderTest, ThirtyTwoBitEntriesThatUseAlphaIgnoreTheMask) {
    const Bytes file = iconFile({{4, 32, bitmapEntry(4, 32, 0x80, Bytes{0xF0})}});
    auto icon = readIcon(file.data(), file.size());
    ASSERT_TRUE(icon);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(bgraAt(*icon, x, 1), (std::array<int, 4>{128, 128, 128, 128}));
}

// The icon seen through the drawing layer: it blends where its mask is
// black and leaves the target alone where it is white, and it can't be a
// drawing target itself.
TEST(IconReaderTest, LoadsAsADrawOnlyPictureThatBlendsByItsMask) {
    const Bytes file = iconFile({{8, 24, bitmapEntry(8, 24, 0x10, Bytes{0x0F})}});
    ImageStore store;
    ASSERT_TRUE(decodeImageBytes(store, 0, file.data(), file.size()));
    EXPECT_FALSE(imageOutput(store, 0));

    store.put(1, *createImage(8, 8, 24));
    std::fill(store.image(1)->pixels.begin(), store.image(1)->pixels.end(), 0xFF);
    ASSERT_TRUE(startDrawing(imageOutput(store, 1)));
    drawImage(imageRef(store, 0), 0, 0);
    stopDrawing();
    const Image& target = *store.image(1);
    EXPECT_EQ(bgraAt(target, 2, 5), (std::array<int, 4>{0x10, 0x10, 0x10, 255}));
    EXPECT_EQ(bgraAt(target, 6, 5), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(IconReaderTest, PngEntriesKeepTheirAlpha) {
    const auto png = testing::readFile(testing::pngSuiteDir() / "basn6a08.png");
    if (png.empty()) GTEST_SKIP() << "no PngSuite at " << testing::pngSuiteDir();
    ImageStore store;
    ASSERT_TRUE(decodeImageBytes(store, 0, png.data(), png.size()));
    const Image reference = *store.image(0);

    const Bytes file = iconFile({{32, 32, png}});
    auto icon = readIcon(file.data(), file.size());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->fileDepth, 32);
    EXPECT_EQ(testing::pixelHash(*icon), testing::pixelHash(reference));
}

TEST(IconReaderTest, ReadsCursorsAsIcons) {
    // A cursor's directory holds the hot spot (here 3, 30) where an icon's
    // holds planes and bit count: the bit count comes from the entries.
    Bytes file = iconFile({{16, 4, bitmapEntry(16, 4, 0x11, kOpaqueMask)},
                           {16, 8, bitmapEntry(16, 8, 0x22, kOpaqueMask)}},
                          2);
    for (std::size_t entry : {6u, 22u}) {
        file[entry + 4] = 3;
        file[entry + 6] = 30;
    }
    auto cursor = readIcon(file.data(), file.size());
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->fileDepth, 8);
    EXPECT_EQ(bgraAt(*cursor, 0, 0), (std::array<int, 4>{0x22, 0, 255 - 0x22, 255}));
}

TEST(IconReaderTest, A32BitEntryWithAlphaMayLeaveOutItsMask) {
    // Every mask bit set: were the mask read, every pixel would be clear.
    Bytes entry = bitmapEntry(8, 32, 0x80, Bytes(4, 0xFF));
    const Bytes full = iconFile({{8, 32, entry}});
    entry.resize(entry.size() - 4 * 8);
    const Bytes cut = iconFile({{8, 32, entry}});
    for (const Bytes* file : {&full, &cut}) {
        auto icon = readIcon(file->data(), file->size());
        ASSERT_TRUE(icon);
        EXPECT_EQ(bgraAt(*icon, 7, 7), (std::array<int, 4>{0x80, 0x80, 0x80, 0x80}));
    }
}

TEST(IconReaderTest, RefusesWhatIsNotAWholeIcon) {
    const Bytes good = bitmapEntry(8, 8, 1, kOpaqueMask);
    Bytes cutMask = iconFile({{8, 8, good}});
    cutMask.pop_back();
    Bytes entrySizeTooLarge = iconFile({{8, 8, good}});
    entrySizeTooLarge[14] = 0xFF;
    Bytes rle = good;
    rle[16] = 1;
    // Without alpha of its own a 32-bit entry needs its mask.
    Bytes noAlphaNoMask = bitmapEntry(8, 32, 0, kOpaqueMask);
    noAlphaNoMask.resize(noAlphaNoMask.size() - 4 * 8);
    Bytes oddHeight = good;
    oddHeight[8] = 1;  // one row in all: no colour row
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"no entries", iconFile({})},
        {"directory longer than the file", Bytes{0, 0, 1, 0, 3, 0, 8, 8, 0, 0}},
        {"mask cut short", cutMask},
        {"32-bit entry without alpha or mask", iconFile({{8, 32, noAlphaNoMask}})},
        {"entry size past the end", entrySizeTooLarge},
        {"run-length colour rows", iconFile({{8, 8, rle}})},
        {"no colour rows", iconFile({{8, 8, oddHeight}})},
        {"unknown header", iconFile({{8, 8, Bytes(64, 0)}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.file.size() + 1]);
        std::copy(c.file.begin(), c.file.end(), exact.get());
        EXPECT_FALSE(readIcon(exact.get(), c.file.size()));
    }
}

}  // namespace
}  // namespace tessary

/*
 * Runs the PNG reader over the PngSuite pictures and over altered copies of one of them. Pictures
 * are loaded into slot 0 of the fixture's store and compared by pixel hash, either with a table of
 * expected values or with another load. A hash has to be taken before the next load, which reuses
 * the same slot. The tests skip themselves when the suite's folder is absent.
 */
#include "engine/codecs/png_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/codecs/image_reader.h"
#include "tests/engine/codecs/decoded_picture.h"

namespace tessary {
namespace {

using testing::pixelHash;
using testing::pngSuiteDir;
using testing::readFile;

class PngReaderTest : public testing::ReaderTest {
protected:
    // The pointer refers to the picture held in slot 0, so use it before loading the next file.
    // Null means the load was refused.
    const Image* loadSuiteFile(const std::string& name) {
        return loadImage(store, 0, (pngSuiteDir() / name).string()) ? store.image(0) : nullptr;
    }
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which
// must be the test itself. The caller's semicolon ends the statement.
#define SKIP_WITHOUT_PNGSUITE()                                                  \
    if (!std::filesystem::is_directory(pngSuiteDir()))                           \
    GTEST_SKIP() << "no PngSuite at " << pngSuiteDir() << " (TESSARY_FIXTURES_DIR)"

// pngsuite_expected.txt comes from pngsuite_expected.py, a decoder that
// shares nothing with libpng, cross-checked against Pillow. Found from the
// source folder, not __FILE__, which a compiler cache may make relative.
TEST_F(PngReaderTest, EveryValidSuiteFileMatchesAnIndependentDecoder) {
    SKIP_WITHOUT_PNGSUITE();
    const auto table =
        readFile(std::filesystem::path(TESSARY_SOURCE_DIR) / "tests/engine/codecs/pngsuite_expected.txt");
    std::istringstream expected(std::string(table.begin(), table.end()));
    std::string name;
    int width, height, depth, fileDepth;
    std::string hash;
    int files = 0;
    // Six fields a line, the hash in hexadecimal. Reading stops at the first field that doesn't
    // parse, so a damaged table would end the loop early without an error; the count after the
    // loop catches that.
    while (expected >> name >> width >> height >> depth >> fileDepth >> hash) {
        ++files;
        SCOPED_TRACE(name);
        const Image* image = loadSuiteFile(name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
        EXPECT_EQ(image->depth, depth);
        EXPECT_EQ(image->fileDepth, fileDepth);
        EXPECT_EQ(pixelHash(*image), std::stoull(hash, nullptr, 16));
    }
    EXPECT_GT(files, 150) << "pngsuite_expected.txt is incomplete";
}

TEST_F(PngReaderTest, InterlacedFilesGiveTheSamePixelsAsTheirTwins) {
    SKIP_WITHOUT_PNGSUITE();
    for (const auto& entry : std::filesystem::directory_iterator(pngSuiteDir())) {
        std::string name = entry.path().filename().string();
        // basi0g01 / basn0g01, s05i3p02 / s05n3p02: 'i' marks the interlaced one.
        const std::size_t mark = name.starts_with("bas") ? 3 : name[0] == 's' ? 3 : 0;
        // Mark 0 means a name of neither pattern. The length is tested before name[mark] is read.
        if (mark == 0 || name.size() < 8 || name[mark] != 'i') continue;
        std::string twin = name;
        twin[mark] = 'n';
        SCOPED_TRACE(name);
        const Image* interlaced = loadSuiteFile(name);
        ASSERT_NE(interlaced, nullptr);
        // Kept as a number, since loading the twin replaces the picture that interlaced points to.
        const std::uint64_t hash = pixelHash(*interlaced);
        const Image* plain = loadSuiteFile(twin);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(pixelHash(*plain), hash);
    }
}

TEST_F(PngReaderTest, EveryBrokenSuiteFileIsRefusedAndEmptiesTheSlot) {
    SKIP_WITHOUT_PNGSUITE();
    for (const auto& entry : std::filesystem::directory_iterator(pngSuiteDir())) {
        const std::string name = entry.path().filename().string();
        if (name[0] != 'x') continue;
        SCOPED_TRACE(name);
        // Fills the slot first, so that finding it empty afterwards proves the failed load cleared
        // it.
        store.put(0, *createImage(4, 4, 24));
        EXPECT_FALSE(loadImage(store, 0, entry.path().string()));
        EXPECT_EQ(store.image(0), nullptr);
    }
}

// What follows the image data is never read; what is cut from it is fatal.
TEST_F(PngReaderTest, OnlyTheImageDataMatters) {
    SKIP_WITHOUT_PNGSUITE();
    const auto original = readFile(pngSuiteDir() / "basn2c08.png");
    ASSERT_NE(decode(original), nullptr);
    const std::uint64_t hash = pixelHash(*store.image(0));

    auto trailing = original;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k', 0, 1, 2});
    ASSERT_NE(decode(trailing), nullptr);
    EXPECT_EQ(pixelHash(*store.image(0)), hash);

    // The end chunk's CRC spoiled: a damaged chunk after the image data.
    auto damagedEnd = original;
    // The file's last byte belongs to that CRC, and flipping all its bits is sure to change it.
    damagedEnd[damagedEnd.size() - 1] ^= 0xFF;
    ASSERT_NE(decode(damagedEnd), nullptr);
    EXPECT_EQ(pixelHash(*store.image(0)), hash);

    auto cut = original;
    cut.resize(cut.size() / 2);
    EXPECT_EQ(decode(cut), nullptr);

    // One byte short of the eight-byte PNG signature.
    auto shortSignature = std::vector<std::uint8_t>(original.begin(), original.begin() + 7);
    EXPECT_EQ(decode(shortSignature), nullptr);
}

}  // namespace
}  // namespace tessary

/*
 * Writes recovery files and reads them back, checking that a good one returns its picture, path
 * and time, and that a spoiled one gives no picture but a reason. Files go through
 * writeRecoveryFile, recoveryFiles lists them and readRecoveryFile returns either something kept
 * or a problem text. The refusal test starts from one good file, alters its bytes in memory and
 * writes each variant out under its own name. Everything lives in a temporary folder that goes
 * when the test ends.
 */
#include "app/recovery/recovery_file.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

// Stream-buffer iterators take the bytes raw, with no whitespace skipped. A file that can't be
// opened gives an empty string.
std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The unnamed stream closes at the end of its statement, so the bytes are in the file before the
// caller reads it.
void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A picture whose every byte, padding included, tells where it is.
Image patterned(int width, int height, int depth) {
    Image picture = *createImage(width, height, depth);
    // i * 7 alone repeats every 256 bytes. Adding i / 251 breaks that: byte 0 is 0, but byte 256
    // is 1792 + 1, which is 1 in eight bits.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels.data()[i] = std::uint8_t(i * 7 + i / 251);
    return picture;
}

class RecoveryFileTest : public ::testing::Test {
protected:
    // Must stay above folder, which is initialised from it.
    TempFolder temp;
    // Neither level exists yet, so the first write has to make both.
    const std::string folder = temp.file("state/tessary");
};

TEST_F(RecoveryFileTest, GivesBackThePictureItsFileAndTheTime) {
    for (const int depth : {24, 32}) {
        Image picture = patterned(7, 5, depth);  // 24-bit rows padded
        // Unlike either depth in the loop, so a reader that filled it in from the picture's own
        // depth would fail.
        picture.fileDepth = 8;
        picture.fromLossyFile = true;
        const auto file = writeRecoveryFile(folder, picture, "/photos/a é.png", 1767225600);
        ASSERT_TRUE(file);
        struct stat status;
        ASSERT_EQ(stat(file->c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        ASSERT_EQ(stat(folder.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);

        const RecoveryRead read = readRecoveryFile(*file);
        ASSERT_TRUE(read.kept) << read.problem;
        const Image& back = read.kept->picture;
        EXPECT_EQ(back.width, 7);
        EXPECT_EQ(back.height, 5);
        EXPECT_EQ(back.depth, depth);
        EXPECT_EQ(back.fileDepth, 8);
        EXPECT_TRUE(back.fromLossyFile);
        EXPECT_TRUE(std::equal(back.pixels.begin(), back.pixels.end(), picture.pixels.begin(),
                               picture.pixels.end()));
        EXPECT_EQ(read.kept->path, "/photos/a é.png");
        EXPECT_EQ(read.kept->keptAt, 1767225600);
    }
    // Two runs ending in the same second keep a file each, oldest first.
    EXPECT_EQ(recoveryFiles(folder).size(), 2u);
    // A second later than the two above, so it has to be listed last.
    const auto later = writeRecoveryFile(folder, patterned(2, 2, 24), "", 1767225601);
    ASSERT_TRUE(later);
    EXPECT_EQ(recoveryFiles(folder).back(), *later);
}

TEST_F(RecoveryFileTest, AFolderThatCantBeMadeIsAFailureWithAReason) {
    // A plain file stands where the parent folder would have to be.
    writeBytes(temp.file("plain"), "a file, not a folder");
    std::string error;
    EXPECT_FALSE(writeRecoveryFile(temp.file("plain/tessary"), patterned(3, 3, 24), "", 0, &error));
    EXPECT_NE(error.find("plain"), std::string::npos) << error;
    EXPECT_FALSE(writeRecoveryFile("", patterned(3, 3, 24), "", 0, &error));
    EXPECT_FALSE(error.empty());
}

// Whatever has become of the file, it is never taken for a picture, and the
// reason says what is wrong with it.
TEST_F(RecoveryFileTest, WhatIsntAWholeFileOfOursIsRefusedWithItsReason) {
    const auto good = writeRecoveryFile(folder, patterned(40, 30, 24), "/a.png", 5);
    ASSERT_TRUE(good);
    const std::string whole = bytesOf(*good);
    auto with = [&](std::size_t at, char byte) {
        std::string bytes = whole;
        bytes[at] = byte;
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // Offsets count from the file's start, with low bytes first: 41 at 12 replaces the low byte of
    // width 40, while 0x7f at 15 lands in its top byte. Each new byte must differ from the good
    // file's, or the variant would still be whole.
    const Case cases[] = {
        {"empty", "", "not a file Tessary keeps"},
        {"a PNG", "\x89PNG\r\n\x1a\n" + whole.substr(8), "not a file Tessary keeps"},
        {"text", "unsaved picture, honest", "not a file Tessary keeps"},
        {"only the magic", whole.substr(0, 8), "cut short"},
        {"half the header", whole.substr(0, 30), "cut short"},
        {"one pixel byte short", whole.substr(0, whole.size() - 1), "cut short"},
        {"a byte too many", whole + "x", "damaged"},
        {"a pixel byte changed", with(whole.size() - 100, char(whole[whole.size() - 100] ^ 1)),
         "damaged"},
        {"the path changed", with(49, 'b'), "damaged"},
        {"the time changed", with(24, 6), "damaged"},
        {"width changed", with(12, 41), "damaged"},
        {"a vast size claimed", with(15, 0x7f), "damaged"},
        {"a depth of 16", with(20, 16), "damaged"},
        {"version 0", with(8, 0), "damaged"},
        {"a newer version", with(8, 2), "newer version"},
    };
    for (const Case& c : cases) {
        const std::string file = temp.file(std::string("case ") + c.name);
        writeBytes(file, c.bytes);
        const RecoveryRead read = readRecoveryFile(file);
        EXPECT_FALSE(read.kept) << c.name;
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << c.name << ": " << read.problem;
    }
    EXPECT_NE(readRecoveryFile(temp.file("missing")).problem.find("can't be read"),
              std::string::npos);
    // An empty name joined to the folder gives the folder itself.
    EXPECT_NE(readRecoveryFile(temp.file("")).problem.find("not a file Tessary keeps"),
              std::string::npos)
        << "a folder";
}

}  // namespace
}  // namespace tessary

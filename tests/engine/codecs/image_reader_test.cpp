/*
 * Loads pictures from scratch files into slot 0 of an ImageStore and checks the result, the slot's
 * state afterwards and the reason given on refusal. The fixture fills the slot beforehand, so a
 * test can tell a picture kept from one replaced or dropped. Two kinds of failure differ: a path
 * that cannot be read keeps the old picture, while bytes that were read but not decoded empty the
 * slot. Inputs are built in memory, as a hand-written BMP, an encoded JPEG or damaged copies of
 * them.
 */
#include "engine/codecs/image_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/codecs/format_reader.h"
#include "engine/codecs/jpeg_reader.h"
#include "engine/codecs/png_reader.h"
#include "tests/engine/codecs/decoded_picture.h"
#include "tests/engine/codecs/jpeg_bytes.h"

namespace tessary {
namespace {

using testing::scratchFile;

class ImageReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Width 3 serves as the mark of the old picture: the files loaded successfully below are 8
        // and 1 pixels wide.
        store.put(0, *createImage(3, 3, 32));
    }

    ImageStore store;
};

// 14 + 40 + 4 = 58 bytes, the size the header states, with pixels from offset 54. The pixel is
// stored blue, green, red; the last zero pads the row to four bytes.
const std::vector<std::uint8_t> kTinyBmp = {
    'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
    40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
    4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
    10, 20, 30, 0,                                                 // one pixel
};

TEST_F(ImageReaderTest, RecognisesTheFormatByContentNotByName) {
    const auto jpeg = testing::encodeJpeg(8, 8, JCS_GRAYSCALE,
                                          testing::flatSamples(8, 8, {5}), JCS_GRAYSCALE);
    ASSERT_TRUE(loadImage(store, 0, scratchFile("jpeg_named.png", jpeg).string()));
    EXPECT_EQ(imageWidth(store, 0), 8);
    // One gray component in the file still counts as 24 bits, not 8.
    EXPECT_EQ(store.image(0)->fileDepth, 24);

    ASSERT_TRUE(loadImage(store, 0, scratchFile("bmp_named.jpg", kTinyBmp).string()));
    EXPECT_EQ(imageWidth(store, 0), 1);
    EXPECT_EQ(testing::bgraAt(*store.image(0), 0, 0), (std::array<int, 4>{10, 20, 30, 255}));
}

TEST_F(ImageReaderTest, AFileThatCannotBeReadLeavesTheSlotAsItWas) {
    // Comparing addresses shows that the very same Image stays in the slot, which equal sizes
    // alone would not prove.
    const Image* before = store.image(0);
    EXPECT_FALSE(loadImage(
        store, 0, (std::filesystem::path(TESSARY_BINARY_DIR) / "no such file.png").string()));
    EXPECT_EQ(store.image(0), before);
    EXPECT_EQ(imageWidth(store, 0), 3);
    EXPECT_FALSE(loadImage(store, 0, TESSARY_BINARY_DIR));  // a folder, not a file
    EXPECT_EQ(imageWidth(store, 0), 3);
}

TEST_F(ImageReaderTest, EveryRefusalSaysWhy) {
    // Opened as a plain open would, a FIFO without a writer waits for ever.
    const auto fifo = std::filesystem::path(TESSARY_BINARY_DIR) / "reader_test.fifo";
    // A FIFO left by an interrupted run would make mkfifo fail, because the name exists.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Only the first 20 bytes are used below: the signature is there, so the file counts as a
    // damaged JPEG rather than as no picture.
    const auto jpeg = testing::encodeJpeg(8, 8, JCS_GRAYSCALE,
                                          testing::flatSamples(8, 8, {5}), JCS_GRAYSCALE);
    // The file stays 58 bytes long although its header now claims a far longer row. TooLarge is
    // expected, not Damaged, so the size must be judged before the missing pixels.
    std::vector<std::uint8_t> wide = kTinyBmp;
    wide[18] = 0x40;  // 40000 pixels wide, little-endian
    wide[19] = 0x9C;
    std::vector<std::uint8_t> cutBmp = kTinyBmp;
    // Ends 16 bytes into the 40-byte info header, after the size and bit count but before the
    // pixels.
    cutBmp.resize(30);
    const std::string text = "not a picture, only words";
    const struct {
        const char* name;
        std::string path;
        FailureReason reason;
    } cases[] = {
        {"missing", std::string(TESSARY_BINARY_DIR) + "/no such file.png",
         FailureReason::NoSuchFile},
        {"inside a file", scratchFile("plain.bmp", kTinyBmp).string() + "/x.png",
         FailureReason::NoSuchFile},
        {"folder", TESSARY_BINARY_DIR, FailureReason::Folder},
        {"fifo", fifo.string(), FailureReason::NotRegularFile},
        {"text", scratchFile("words.png", {text.begin(), text.end()}).string(),
         FailureReason::NotAPicture},
        {"cut jpeg", scratchFile("cut.jpg", {jpeg.begin(), jpeg.begin() + 20}).string(),
         FailureReason::Damaged},
        {"cut bmp", scratchFile("cut.bmp", cutBmp).string(), FailureReason::Damaged},
        {"too wide", scratchFile("wide.bmp", wide).string(), FailureReason::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileFailure refusal;
        EXPECT_FALSE(loadImage(store, 0, c.path, &refusal));
        // The casts let a mismatch print as plain numbers.
        EXPECT_EQ(int(refusal.reason), int(c.reason));
        if (c.reason == FailureReason::TooLarge) {
            EXPECT_EQ(refusal.width, 40000);
            EXPECT_EQ(refusal.height, 1);
        }
    }
    std::filesystem::remove(fifo);

    // Root reads whatever it likes, so the refusal is asked for as nobody.
    const std::string locked = scratchFile("locked.bmp", kTinyBmp).string();
    chmod(locked.c_str(), 0);
    // Giving up root cannot be undone, so a child does it and the test process keeps its rights.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user id is dropped, setgid would be refused. Exit code 2
        // marks a failure to change identity.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        FileFailure refusal;
        // A failed expectation in the child would not reach the parent, so the exit status carries
        // the answer. _exit also skips the exit handlers and stream flushing inherited from the
        // parent.
        _exit(!loadImage(store, 0, locked, &refusal) &&
                      refusal.reason == FailureReason::PermissionDenied
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no permission denied";
}

TEST_F(ImageReaderTest, BytesNothingDecodesLeaveTheSlotEmpty) {
    // The fixed seed gives the same bytes in every run.
    std::mt19937 random(4);
    std::vector<std::uint8_t> noise(1000);
    for (auto& byte : noise) byte = std::uint8_t(random());
    noise[0] = 0x42;  // not "BM", an icon, JPEG or PNG
    // The last icon is exactly 22 bytes long, a 6-byte header and one 16-byte entry, yet the entry
    // claims 255 bytes starting at offset 22.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"random bytes", noise},
        {"empty file", {}},
        {"one byte", {'B'}},
        {"icon header without entries", {0, 0, 1, 0, 0, 0}},
        {"icon whose entry lies past the end",
         {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0xFF, 0, 0, 0, 22, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot is refilled in every round; otherwise the null left by the previous case would
        // satisfy the check below.
        store.put(0, *createImage(3, 3, 24));
        EXPECT_FALSE(loadImage(store, 0, scratchFile("undecodable.bin", c.bytes).string()));
        EXPECT_EQ(store.image(0), nullptr);
    }
}

TEST_F(ImageReaderTest, ReadersAreConsultedOnceEachJpegFirst) {
    // BMP has no entry here, although loadImage reads it.
    const auto readers = readerRegistry();
    ASSERT_EQ(readers.size(), 2u);
    EXPECT_EQ(readers[0], &jpegReader());
    EXPECT_EQ(readers[1], &pngReader());
}

}  // namespace
}  // namespace tessary

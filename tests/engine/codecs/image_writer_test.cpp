/*
 * Saves pictures from an ImageStore to a scratch folder and checks the bytes written, the reasons
 * for refusal and what remains in the folder. The failure tests place a known file at the target,
 * let the save fail, then require that file unchanged with nothing beside it. Cases that alter the
 * process's identity or limits run through helpers that hand back one bool, and the parent
 * inspects the folder afterwards. The later tests save, load and compare, some saving a second
 * time to show that a round trip is stable.
 */
#include "engine/codecs/image_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "engine/codecs/format_writer.h"
#include "engine/codecs/image_reader.h"
#include "tests/engine/codecs/write_test_support.h"

namespace tessary {
namespace {

using namespace testing;

struct FormatCase {
    const char* name;
    ImageFormat format;
};
// BMP belongs here although writerRegistry lists only JPEG and PNG, so the loops below cover it
// too.
const FormatCase kFormats[] = {
    {"bmp", ImageFormat::Bmp}, {"jpeg", ImageFormat::Jpeg}, {"png", ImageFormat::Png}};

// Busy enough that no format compresses it below a few kilobytes.
Image noisy() {
    // 120 * 90 * 3 = 32400 bytes of pixels, far above the 2048-byte limit this picture is saved
    // under.
    Image image = *createImage(120, 90, 24);
    std::uint32_t state = 12345;
    for (auto& byte : image.pixels) {
        // The 32-bit state wraps by design. The low bits of such a generator repeat after short
        // cycles, so the byte is taken from the top eight.
        state = state * 1664525 + 1013904223;
        byte = std::uint8_t(state >> 24);
    }
    return image;
}

class ImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Eleven bytes of text that are no picture in any of the formats, so finding them again
        // proves the file was not rewritten.
        original_ = {'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    }

    // The file a save would replace.
    std::string placeOriginal(const std::string& name) {
        std::string path = folder_.file(name);
        writeBytes(path, original_);
        return path;
    }

    // Expects the folder to hold nothing but the file at `path`. A count of one rules out a
    // leftover partial file as well as a deleted original.
    void expectOriginalAlone(const std::string& path, const char* name) {
        EXPECT_EQ(readBytes(path), original_) << name;
        EXPECT_EQ(folder_.entries().size(), 1u) << name << ": something was left behind";
    }

    ScratchFolder folder_;
    Bytes original_;
};

TEST_F(ImageWriterTest, WritersComeInStartUpOrder) {
    const auto writers = writerRegistry();
    ASSERT_EQ(writers.size(), 2u);
    EXPECT_EQ(writers[0].code, formatCode("JPEG"));
    EXPECT_EQ(writers[0].write32, nullptr);
    // The code is four bytes, so the three-letter name is filled up with a zero.
    EXPECT_EQ(writers[1].code, formatCode("PNG\0"));
    EXPECT_NE(writers[1].write32, nullptr);
    // The first letter sits in the lowest byte: 0x42 'B', 0x4D 'M', 0x50 'P', then zero.
    EXPECT_EQ(formatCode(ImageFormat::Bmp), 0x00504D42u);
}

TEST_F(ImageWriterTest, NothingToSaveTouchesNoFile) {
    std::string path = placeOriginal("picture.bmp");
    // Slot 0 is never filled and slot 1 holds a draw-only picture. The path names an existing
    // file, so a save that opened its target before looking at the slot would destroy the text
    // there.
    ImageStore store;
    EXPECT_FALSE(saveImage(store, 0, path));
    store.put(1, *createDrawOnlyImage(4, 4, 32));
    FileFailure failure;
    EXPECT_FALSE(saveImage(store, 1, path, ImageFormat::Bmp, 0, &failure));
    EXPECT_EQ(failure.reason, FailureReason::DrawOnly);
    store.put(2, patterned(4, 4, 24, 24));
    EXPECT_FALSE(saveImage(store, 2, ""));
    expectOriginalAlone(path, "nothing to save");
}

TEST_F(ImageWriterTest, SavingReplacesTheFileAndKeepsItsPermissions) {
    for (const auto& f : kFormats) {
        // Placed anew in each round, since the previous save replaced it. The name has no
        // extension, so the format comes from the argument alone.
        std::string path = placeOriginal("picture");
        // 0640 is not what a new file gets under the common umask 022, which would give 0644, so
        // the mode has to be carried over from the old file.
        chmod(path.c_str(), 0640);
        ImageStore store = storeWith(patterned(6, 5, 24, 24));
        ASSERT_TRUE(saveImage(store, 0, path, f.format)) << f.name;
        EXPECT_NE(readBytes(path), original_) << f.name;
        EXPECT_EQ(folder_.entries().size(), 1u) << f.name;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask drops the file type bits, which st_mode also holds, and keeps the permission
        // and set-id bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << f.name;
    }
}

TEST_F(ImageWriterTest, AMissingFolderOrAFolderInTheWayCreatesNothing) {
    // Made once for all rounds: it blocks the second path and is the only entry the folder may
    // ever hold.
    ASSERT_EQ(mkdir(folder_.file("taken").c_str(), 0755), 0);
    const struct {
        const char* path;
        FailureReason reason;
    } cases[] = {{"absent/picture", FailureReason::NoSuchFile},
                 {"taken", FailureReason::Folder}};
    for (const auto& c : cases)
        for (const auto& f : kFormats) {
            ImageStore store = storeWith(patterned(6, 5, 24, 24));
            FileFailure failure;
            EXPECT_FALSE(saveImage(store, 0, folder_.file(c.path), f.format, 0, &failure))
                << f.name;
            EXPECT_EQ(int(failure.reason), int(c.reason)) << c.path << " " << f.name;
            // Checked after every save, so neither a newly made "absent" folder nor a partial file
            // can go unnoticed.
            EXPECT_EQ(folder_.entries(), std::set<std::string>{"taken"}) << f.name;
        }
}

TEST_F(ImageWriterTest, AReadOnlyFileOrFolderIsLeftAlone) {
    std::string path = placeOriginal("picture");
    ownForTest(path);
    ownForTest(folder_.path());
    struct Case {
        const char* name;
        mode_t fileMode, folderMode;
    };
    // Replacing a file by renaming another over it needs write permission on the folder only, so
    // the first case fails unless the file's own mode is respected. In the second the file could
    // be written in place, but nothing can be created beside it.
    const Case cases[] = {{"read-only file", 0444, 0755}, {"read-only folder", 0644, 0555}};
    for (const auto& c : cases)
        for (const auto& f : kFormats) {
            chmod(path.c_str(), c.fileMode);
            chmod(folder_.path().c_str(), c.folderMode);
            // True only if refused as denied.
            bool denied = asOrdinaryUser([&] {
                ImageStore store = storeWith(patterned(6, 5, 24, 24));
                FileFailure failure;
                return !saveImage(store, 0, path, f.format, 0, &failure) &&
                       failure.reason == FailureReason::PermissionDenied;
            });
            // Restored whatever the outcome, since removing entries from a folder needs write
            // permission on it.
            chmod(folder_.path().c_str(), 0755);
            EXPECT_TRUE(denied) << c.name << " " << f.name;
            expectOriginalAlone(path, c.name);
        }
}

TEST_F(ImageWriterTest, RunningOutOfRoomKeepsTheOriginal) {
    for (const auto& f : kFormats) {
        std::string path = placeOriginal("picture");
        // A file size limit fails the write part way, as a full disk does;
        // the reason must be the system's, not lost in the writer's clean-up.
        bool refusedWithReason = inChild([&] {
            // By default this signal kills the process; when it is ignored, the write past the
            // limit fails with EFBIG instead.
            signal(SIGXFSZ, SIG_IGN);
            // Both the soft and the hard limit are set, and they bind the whole process, which is
            // why the save runs in a child.
            rlimit limit{2048, 2048};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
            ImageStore store = storeWith(noisy());
            FileFailure failure;
            // All three must hold: the save fails, the system is named as the cause, and the error
            // number is still that of the failed write.
            return !saveImage(store, 0, path, f.format, 0, &failure) &&
                   failure.reason == FailureReason::SystemError && failure.systemError == EFBIG;
        });
        EXPECT_TRUE(refusedWithReason) << f.name;
        // Checked in the parent, which is free of the limit: the partial output must be gone and
        // the old text intact.
        expectOriginalAlone(path, f.name);
    }
}

TEST_F(ImageWriterTest, OutputDepthDefaultsToTheFileDepth) {
    struct Case {
        const char* name;
        int fileDepth;
        int bmpBits;
    };
    // The stored picture has 24-bit pixels in each case and only its fileDepth varies, so the bit
    // count written can only follow from that.
    const Case cases[] = {
        {"8-bit palette file", 8, 8},
        {"2-bit file: 4-bit BMP", 2, 4},
        {"16-bit file: 5-5-5 BMP", 16, 16},
        {"CMYK JPEG: 32-bit BMP", 32, 32},
    };
    for (const auto& c : cases) {
        std::string path = folder_.file("picture.bmp");
        ImageStore store = storeWith(patterned(3, 2, 24, c.fileDepth));
        ASSERT_TRUE(saveImage(store, 0, path)) << c.name;
        // The bit count lies 14 bytes into the info header, which itself follows a 14-byte file
        // header: offset 28.
        EXPECT_EQ(le16(readBytes(path), 28), unsigned(c.bmpBits)) << c.name;
    }
}

// Blocks of a few colours, some half clear: what a palette file holds.
Image fewWithAlpha(int width, int height) {
    Image image = *createImage(width, height, 32);
    // Marks the 32-bit picture as coming from an 8-bit file, so that the save aims for a palette.
    image.fileDepth = 8;
    // Three colours with two alphas make six pairs, few enough for a palette. Pixel (0,0) gets the
    // first colour with alpha 90, pixel (1,0) the second with 255; a row of six or more pixels
    // meets all six pairs.
    const Color colours[] = {rgb(200, 10, 10), rgb(10, 200, 10), rgb(10, 10, 200)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setPixel(image, x, y, colours[(x + 2 * y) % 3], (x + y) % 2 ? 255 : 90);
    return image;
}

Image smooth(int width, int height) {
    // The ramps stay within a byte up to 64 by 86 pixels; at 32 by 24 the largest red is 4 * 31 =
    // 124 and the smallest blue 200 - 62 = 138. Such gentle slopes lose little in JPEG, so a small
    // tolerance is enough.
    Image image = *createImage(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel(image, x, y, rgb(4 * x, 3 * y, 200 - 2 * x));
    return image;
}

TEST_F(ImageWriterTest, SavedPicturesReadBackAsTheyWere) {
    const std::vector<Color> four = {rgb(200, 10, 10), rgb(10, 200, 10), rgb(10, 10, 200),
                                     rgb(250, 250, 0)};
    struct Case {
        const char* name;
        ImageFormat format;
        Image picture;
        int depth, fileDepth;  // as read back
        int tolerance;         // largest difference of any byte
    };
    // The depth read back need not be the one asked for: a 2-bit picture saved as BMP returns with
    // fileDepth 4, while PNG keeps 2.
    const Case cases[] = {
        {"24-bit BMP", ImageFormat::Bmp, patterned(7, 5, 24, 24), 24, 24, 0},
        {"32-bit BMP keeps alpha", ImageFormat::Bmp, patterned(7, 5, 32, 32), 32, 32, 0},
        {"8-bit BMP", ImageFormat::Bmp, fewColours(7, 5, 24, 8, four), 24, 8, 0},
        {"2 bits as a 4-bit BMP", ImageFormat::Bmp, fewColours(7, 5, 24, 2, four), 24, 4, 0},
        {"RGB PNG", ImageFormat::Png, patterned(7, 5, 24, 24), 24, 24, 0},
        {"RGBA PNG", ImageFormat::Png, patterned(7, 5, 32, 32), 32, 32, 0},
        {"2-bit palette PNG", ImageFormat::Png, fewColours(7, 5, 24, 2, four), 24, 2, 0},
        {"8-bit palette PNG", ImageFormat::Png, fewColours(7, 5, 24, 8, four), 24, 8, 0},
        // A palette with a tRNS chunk reads back as 32 bits.
        {"palette PNG with alpha", ImageFormat::Png, fewWithAlpha(7, 5), 32, 32, 0},
        {"JPEG", ImageFormat::Jpeg, smooth(32, 24), 24, 24, 8},
    };
    for (const auto& c : cases) {
        std::string path = folder_.file("picture");
        // The store gets a copy; the case's own picture is needed for the comparison below.
        ImageStore store = storeWith(Image(c.picture));
        ASSERT_TRUE(saveImage(store, 0, path, c.format)) << c.name;
        // Loaded into another slot, so the saved picture in slot 0 cannot be mistaken for the one
        // read.
        ASSERT_TRUE(loadImage(store, 1, path)) << c.name;
        const Image& back = *store.image(1);
        // The sizes are asserted because the loops index both pictures with them.
        ASSERT_EQ(back.width, c.picture.width) << c.name;
        ASSERT_EQ(back.height, c.picture.height) << c.name;
        EXPECT_EQ(back.depth, c.depth) << c.name;
        EXPECT_EQ(back.fileDepth, c.fileDepth) << c.name;
        int worst = 0;
        for (int y = 0; y < back.height; ++y)
            for (int x = 0; x < back.width; ++x) {
                const std::uint8_t* want = c.picture.row(y) + x * c.picture.bytesPerPixel();
                const std::uint8_t* got = back.row(y) + x * back.bytesPerPixel();
                // A wrong depth is reported above without stopping the test, so the two pixels may
                // differ in length. Comparing only the bytes they share, three for 24 against 32
                // bits, keeps both reads inside their pixel.
                for (int i = 0; i < std::min(c.picture.bytesPerPixel(), back.bytesPerPixel()); ++i)
                    worst = std::max(worst, std::abs(want[i] - got[i]));
            }
        EXPECT_LE(worst, c.tolerance) << c.name;
    }
}

// A 1-bit picture of any two colours, read and saved again untouched, keeps
// its colours: nothing was painted, so no pixel may change.
TEST_F(ImageWriterTest, TwoColourOneBitPicturesKeepTheirColours) {
    const Color red = rgb(255, 0, 0), blue = rgb(0, 0, 255);
    const struct {
        const char* name;
        ImageFormat format;
        std::vector<Color> colours;
    } cases[] = {
        {"red and blue BMP", ImageFormat::Bmp, {red, blue}},
        {"red and blue PNG", ImageFormat::Png, {red, blue}},
        {"one colour, light", ImageFormat::Bmp, {rgb(250, 240, 10)}},
        {"two dark grays", ImageFormat::Png, {rgb(20, 20, 20), rgb(40, 40, 40)}},
        {"black and white as before", ImageFormat::Bmp, {rgb(0, 0, 0), rgb(255, 255, 255)}},
    };
    for (const auto& c : cases) {
        // Eleven pixels at one bit each end inside the second byte of a row, so a partly used byte
        // is covered too.
        const Image picture = fewColours(11, 3, 24, 1, c.colours);
        const std::string first = folder_.file("first"), second = folder_.file("second");
        ImageStore store = storeWith(Image(picture));
        ASSERT_TRUE(saveImage(store, 0, first, c.format)) << c.name;
        // Goes back into slot 0, so the second save starts from what was read, not from the
        // original picture.
        ASSERT_TRUE(loadImage(store, 0, first)) << c.name;
        const Image& back = *store.image(0);
        EXPECT_EQ(back.fileDepth, 1) << c.name;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(pixelAt(back, x, y), pixelAt(picture, x, y))
                    << c.name << " " << x << "," << y;
        ASSERT_TRUE(saveImage(store, 0, second, c.format)) << c.name;
        // Equal bytes ask for more than equal pixels: the palette must also come out in the same
        // order.
        EXPECT_EQ(readBytes(second), readBytes(first)) << c.name;
    }
}

TEST_F(ImageWriterTest, FiveFiveFiveBmpSavesAgainUnchanged) {
    std::string first = folder_.file("first.bmp"), second = folder_.file("second.bmp");
    // A 24-bit picture with fileDepth 16, so the first save already cuts each channel to five
    // bits.
    ImageStore store = storeWith(patterned(7, 5, 24, 16));
    ASSERT_TRUE(saveImage(store, 0, first));
    ASSERT_TRUE(loadImage(store, 0, first));
    EXPECT_EQ(store.image(0)->fileDepth, 16);
    ASSERT_TRUE(saveImage(store, 0, second));
    // The two files are compared rather than the pixels with the input, as five bits cannot hold
    // every 8-bit value. They match only if widening a channel on load and cutting it again on
    // save returns the same five bits.
    EXPECT_EQ(readBytes(second), readBytes(first));
}

}  // namespace
}  // namespace tessary

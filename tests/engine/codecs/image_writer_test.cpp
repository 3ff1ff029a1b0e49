#include "engine/codecs/image_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "engine/codecs/format_writer.h"
#include "tests/engine/codecs/write_test_support.h"

namespace tessary {
namespace {

using namespace testing;

struct FormatCase {
    const char* name;
    ImageFormat format;
};
const FormatCase kFormats[] = {
    {"bmp", ImageFormat::Bmp}, {"jpeg", ImageFormat::Jpeg}, {"png", ImageFormat::Png}};

// Busy enough that no format compresses it below a few kilobytes.
Image noisy() {
    Image image = *createImage(120, 90, 24);
    std::uint32_t state = 12345;
    for (auto& byte : image.pixels) {
        state = state * 1664525 + 1013904223;
        byte = std::uint8_t(state >> 24);
    }
    return image;
}

class ImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerJpegWriter();
        registerPngWriter();
        original_ = {'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    }

    // The file a save would replace.
    std::string placeOriginal(const std::string& name) {
        std::string path = folder_.file(name);
        writeBytes(path, original_);
        return path;
    }

    void expectOriginalAlone(const std::string& path, const char* name) {
        EXPECT_EQ(readBytes(path), original_) << name;
        EXPECT_EQ(folder_.entries().size(), 1u) << name << ": something was left behind";
    }

    ScratchFolder folder_;
    Bytes original_;
};

TEST_F(ImageWriterTest, WritersRegisterOnceInStartUpOrder) {
    registerJpegWriter();
    registerPngWriter();
    const auto& writers = writerRegistry();
    ASSERT_EQ(writers.size(), 2u);
    EXPECT_EQ(writers[0].code, formatCode("JPEG"));
    EXPECT_EQ(writers[0].write32, nullptr);
    EXPECT_EQ(writers[1].code, formatCode("PNG\0"));
    EXPECT_NE(writers[1].write32, nullptr);
    EXPECT_EQ(formatCode(ImageFormat::Bmp), 0x00504D42u);
}

TEST_F(ImageWriterTest, NothingToSaveTouchesNoFile) {
    std::string path = placeOriginal("picture.bmp");
    ImageStore store;
    EXPECT_FALSE(saveImage(store, 0, path));
    store.put(1, *createDrawOnlyImage(4, 4, 32));
    EXPECT_FALSE(saveImage(store, 1, path));
    store.put(2, patterned(4, 4, 24, 24));
    EXPECT_FALSE(saveImage(store, 2, ""));
    expectOriginalAlone(path, "nothing to save");
}

TEST_F(ImageWriterTest, SavingReplacesTheFileAndKeepsItsPermissions) {
    for (const auto& f : kFormats) {
        std::string path = placeOriginal("picture");
        chmod(path.c_str(), 0640);
        ImageStore store = storeWith(patterned(6, 5, 24, 24));
        ASSERT_TRUE(saveImage(store, 0, path, f.format)) << f.name;
        EXPECT_NE(readBytes(path), original_) << f.name;
        EXPECT_EQ(folder_.entries().size(), 1u) << f.name;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << f.name;
    }
}

TEST_F(ImageWriterTest, AMissingFolderCreatesNothing) {
    for (const auto& f : kFormats) {
        ImageStore store = storeWith(patterned(6, 5, 24, 24));
        EXPECT_FALSE(saveImage(store, 0, folder_.file("absent/picture"), f.format)) << f.name;
        EXPECT_TRUE(folder_.entries().empty()) << f.name;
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
    const Case cases[] = {{"read-only file", 0444, 0755}, {"read-only folder", 0644, 0555}};
    for (const auto& c : cases)
        for (const auto& f : kFormats) {
            chmod(path.c_str(), c.fileMode);
            chmod(folder_.path().c_str(), c.folderMode);
            bool saved = asOrdinaryUser([&] {
                ImageStore store = storeWith(patterned(6, 5, 24, 24));
                return saveImage(store, 0, path, f.format);
            });
            chmod(folder_.path().c_str(), 0755);
            EXPECT_FALSE(saved) << c.name << " " << f.name;
            expectOriginalAlone(path, c.name);
        }
}

TEST_F(ImageWriterTest, RunningOutOfRoomKeepsTheOriginal) {
    for (const auto& f : kFormats) {
        std::string path = placeOriginal("picture");
        // A file size limit fails the write part way, as a full disk does.
        bool saved = inChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{2048, 2048};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return true;
            ImageStore store = storeWith(noisy());
            return saveImage(store, 0, path, f.format);
        });
        EXPECT_FALSE(saved) << f.name;
        expectOriginalAlone(path, f.name);
    }
}

TEST_F(ImageWriterTest, OutputDepthDefaultsToTheFileDepth) {
    struct Case {
        const char* name;
        int fileDepth;
        int bmpBits;
    };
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
        EXPECT_EQ(le16(readBytes(path), 28), unsigned(c.bmpBits)) << c.name;
    }
}

}  // namespace
}  // namespace tessary

/*
 * Tests Save by calling saveCommand directly on a shell whose pictures come in through
 * openImageFile. The tests write small BMP files under various names, open them, save over them
 * and read the bytes back. Failures show up in the fake platform's error list.
 */
#include "app/save_image.h"

#include <gtest/gtest.h>

#include "app/open_image.h"
#include "tests/app/fake_platform.h"

namespace tessary {
namespace {

class SaveTest : public ::testing::Test {
protected:
    std::string fileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    FakeShell fake;
    TempFolder folder;
    Shell& shell = fake.shell;
    FakePlatform& platform = fake.platform;
};

TEST_F(SaveTest, WithoutAnOpenedPictureNothingHappens) {
    saveCommand(shell);
    EXPECT_TRUE(platform.errors.empty());

    const std::string missing = folder.file("missing.bmp");
    // A failed open must not leave its path behind as a target for Save. Clearing the list
    // afterwards makes the next check see only what Save reports.
    openImageFile(shell, missing);
    platform.errors.clear();
    saveCommand(shell);
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// The picture's content decides how it is read; its name alone decides how
// it is written.
TEST_F(SaveTest, WritesOverTheFileInTheFormatItsNameSays) {
    struct Case {
        const char* name;
        std::string magic;
    } const cases[] = {
        {"photo.JPG", "\xFF\xD8"},
        {"photo.png", "\x89PNG"},
        {"photo.jpeg", "BM"},
        {"photo", "BM"},
    };
    // Every file starts out as BMP whatever its name, so a JPEG or PNG signature afterwards proves
    // that Save encoded the picture anew. One shell serves all cases, each open replacing the path
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        writeBmp(path, 12, 9, positionColour);
        openImageFile(shell, path);
        saveCommand(shell);
        EXPECT_TRUE(platform.errors.empty());
        EXPECT_EQ(fileBytes(path).substr(0, c.magic.size()), c.magic);
    }
}

TEST_F(SaveTest, SavingTwiceWritesTheSameBytes) {
    const std::string path = folder.file("twice.png");
    writeBmp(path, 12, 9, positionColour);
    openImageFile(shell, path);
    saveCommand(shell);
    const std::string first = fileBytes(path);
    // The picture isn't opened again in between, so both saves encode the same one in memory.
    saveCommand(shell);
    EXPECT_EQ(fileBytes(path), first);
}

TEST_F(SaveTest, FailedWriteIsReported) {
    const std::string path = folder.file("sub/gone.bmp");
    std::filesystem::create_directories(folder.file("sub"));
    writeBmp(path, 4, 4, positionColour);
    openImageFile(shell, path);
    // Removed only after opening: the picture is still in memory, but its path can no longer be
    // written. The failure leaves that path current.
    std::filesystem::remove_all(folder.file("sub"));

    saveCommand(shell);
    EXPECT_EQ(platform.errors, std::vector<std::string>{"can't write " + path});
    EXPECT_EQ(shell.state.currentPath, path);
}

}  // namespace
}  // namespace tessary

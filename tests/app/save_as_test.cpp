/*
 * Tests Save As from the chosen name to the bytes on disk. Two plain tests check the helpers that
 * complete a name and find the dialog's starting folder. The fixture's tests send events to a
 * shell on a fake platform, which hands out queued dialog answers, and then compare the files, the
 * shell's current path and the recorded errors.
 */
#include "app/save_as.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/command_ids.h"
#include "app/event_dispatch.h"
#include "tests/app/fake_platform.h"

namespace tessary {
namespace {

// Only a dot in the last path component can start an extension, so "/pics.d/photo" still gets
// .png. A leading dot doesn't count, a trailing one isn't doubled, and "my.photo copy" shows that
// text after a dot is not always enough.
TEST(SavePathTest, ANameWithoutAnExtensionGetsPng) {
    struct Case {
        const char* chosen;
        const char* saved;
    } const cases[] = {
        {"/pics/photo.jpg", "/pics/photo.jpg"},
        {"/pics/photo.JPEG", "/pics/photo.JPEG"},
        {"/pics/photo", "/pics/photo.png"},
        {"/pics/photo.", "/pics/photo.png"},
        {"/pics.d/photo", "/pics.d/photo.png"},
        {"/pics/.hidden", "/pics/.hidden.png"},
        {"/pics/my.photo copy", "/pics/my.photo copy.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(savePathFor(c.chosen), c.saved) << c.chosen;
}

// The root keeps its slash, and a bare name gives "." rather than an empty string.
TEST(SavePathTest, TheDialogStartsInTheCurrentFilesFolder) {
    EXPECT_EQ(folderOf("/home/me/photo.png"), "/home/me");
    EXPECT_EQ(folderOf("/photo.png"), "/");
    EXPECT_EQ(folderOf("pics/photo.png"), "pics");
    EXPECT_EQ(folderOf("photo.png"), ".");
}

class SaveAsTest : public ::testing::Test {
protected:
    SaveAsTest() {
        // Dropping the file opens it, so each test begins with a picture and with its path as the
        // current one.
        original = folder.file("original.bmp");
        writeBmp(original, 12, 9, positionColour);
        dispatchEvent(shell, AppEvent::drop({original}));
    }
    std::string fileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void saveAs(const std::string& answer) {
        // Queued before the event, because the dialog is answered during the dispatch and an empty
        // queue counts as a cancel.
        platform.saveAnswers.push_back(answer);
        dispatchEvent(shell, AppEvent::menu(CmdSaveAs));
    }
    FakeShell fake;
    TempFolder folder;
    // These references point into fake, which therefore has to be declared above them.
    Shell& shell = fake.shell;
    FakePlatform& platform = fake.platform;
    std::string original;
};

// The format follows the chosen name exactly as Save's does, and the name
// becomes the one Save writes to.
TEST_F(SaveAsTest, WritesInTheFormatTheNameSaysAndSavesThereFromThenOn) {
    struct Case {
        const char* chosen;
        const char* saved;
        std::string magic;
    } const cases[] = {
        {"copy.JPG", "copy.JPG", "\xFF\xD8"},
        {"copy.png", "copy.png", "\x89PNG"},
        {"copy.jpeg", "copy.jpeg", "BM"},
        {"copy", "copy.png", "\x89PNG"},
    };
    // The order matters: the last case leaves copy.png as the current path, which the Save below
    // relies on. It also writes over the copy.png of the second case. A .jpeg name is kept but
    // gets BMP content.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        saveAs(folder.file(c.chosen));
        const std::string saved = folder.file(c.saved);
        EXPECT_EQ(fileBytes(saved).substr(0, c.magic.size()), c.magic);
        EXPECT_EQ(shell.state.currentPath, saved);
    }
    EXPECT_EQ(platform.saveDialogFolders.front(),
              std::filesystem::path(original).parent_path().string());
    EXPECT_TRUE(platform.errors.empty());

    // Save now goes to the new name; the original is left as it was.
    const std::string before = fileBytes(original);
    // Changes the picture first, so that a Save going to the original would show in its bytes.
    dispatchEvent(shell, AppEvent::menu(CmdGrayAll));
    dispatchEvent(shell, AppEvent::menu(CmdSave));
    EXPECT_EQ(fileBytes(original), before);
    EXPECT_NE(fileBytes(folder.file("copy.png")).size(), 0u);
}

TEST_F(SaveAsTest, AFailedSaveSaysSoAndChangesNothing) {
    // File and folder both lose write permission, so neither writing in place nor swapping in a
    // new file can work. The folder gets it back at the end so that it can be removed.
    const std::string locked = folder.file("locked");
    std::filesystem::create_directories(locked);
    const std::string existing = locked + "/old.png";
    std::ofstream(existing) << "old";
    ::chmod(locked.c_str(), 0555);
    ::chmod(existing.c_str(), 0444);
    const bool enforced = ::access(existing.c_str(), W_OK) != 0;  // root writes anyway

    const std::string missingFolder = folder.file("gone/new.png");
    saveAs(missingFolder);
    EXPECT_EQ(platform.errors, std::vector<std::string>{"can't write " + missingFolder});
    EXPECT_EQ(shell.state.currentPath, original);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));

    if (enforced) {
        saveAs(existing);
        EXPECT_EQ(platform.errors.back(), "can't write " + existing);
        EXPECT_EQ(fileBytes(existing), "old");
        EXPECT_EQ(shell.state.currentPath, original);
    }
    ::chmod(locked.c_str(), 0755);
}

TEST_F(SaveAsTest, CancellingOrHavingNoPictureDoesNothing) {
    // An empty answer cancels, but the dialog did open, hence the one recorded folder.
    saveAs("");
    EXPECT_EQ(shell.state.currentPath, original);
    EXPECT_EQ(platform.saveDialogFolders.size(), 1u);

    // With no picture the dialog must not even open: the queued name would otherwise be used and
    // the file appear.
    FakeShell empty;
    empty.platform.saveAnswers.push_back(folder.file("never.png"));
    dispatchEvent(empty.shell, AppEvent::menu(CmdSaveAs));
    EXPECT_TRUE(empty.platform.saveDialogFolders.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.file("never.png")));
}

}  // namespace
}  // namespace tessary

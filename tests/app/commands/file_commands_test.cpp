#include "app/commands/file_commands.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <gtest/gtest.h>

#include "app/commands/command_ids.h"
#include "app/commands/command_table.h"
#include "app/commands/event_dispatch.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

class OpenImageTest : public ::testing::Test {
protected:
    // Declared first because shell and platform refer to its members, and members are initialised
    // in the order of declaration.
    FakeShell fake;
    TempFolder folder;
    Shell& shell = fake.shell;
    FakePlatform& platform = fake.platform;
};

TEST_F(OpenImageTest, FitsWindowAndCanvasToThePicture) {
    const std::string path = folder.file("photo.bmp");
    writeBmp(path, 300, 200, positionColour);

    openImageFile(shell, path);
    // openImageFile is called without the command around it, so the canvas is redrawn here before
    // its pixels are read.
    shell.redrawCanvas();

    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(shell.state.currentPath, path);
    // These centre a 300 x 200 picture on a 1920 x 1080 area: (1920 - 300) / 2 = 810 and (1080 -
    // 200) / 2 = 440.
    EXPECT_EQ(platform.windowX, 810);
    EXPECT_EQ(platform.windowY, 440);
    EXPECT_EQ(platform.canvasWidth, 300);
    EXPECT_EQ(platform.canvasHeight, 200);
    ASSERT_EQ(shell.canvas.width(), 300);
    ASSERT_EQ(shell.canvas.height(), 200);
    for (int y : {0, 199})
        for (int x : {0, 299}) EXPECT_EQ(canvasColourAt(shell.canvas, x, y), positionColour(x, y));
}

// A window of the picture's size would reach past the screen, menus and all:
// after the message the picture is shown as large as the whole window lets
// it on the available area, centred there.
TEST_F(OpenImageTest, PictureLargerThanTheDesktopWarnsThenOpensFillingTheAvailableArea) {
    const std::string path = folder.file("wide.bmp");
    writeBmp(path, 23, 10, positionColour);
    platform.desktop = {20, 40};
    platform.available = {0, 5, 20, 35};  // a task bar along the top
    platform.chrome = {2, 12, 3};

    openImageFile(shell, path);
    shell.redrawCanvas();

    EXPECT_EQ(platform.errors, std::vector<std::string>{"Can't fit to desktop"});
    // 18 x 23 of room: at 18/23 the picture takes 18 x 8 device pixels, the
    // window 20 x 20.
    EXPECT_EQ(shell.view.zoom(), (Zoom{18, 23}));
    EXPECT_EQ(platform.canvasWidth, 18);
    EXPECT_EQ(platform.canvasHeight, 8);
    EXPECT_EQ(platform.windowX, 0);
    EXPECT_EQ(platform.windowY, 5 + (35 - 20) / 2);
    EXPECT_EQ(platform.shownView.zoom, (Zoom{18, 23}));
    EXPECT_EQ(platform.shownView.contentWidth, 18);
    EXPECT_EQ(shell.canvas.width(), 23) << "the canvas keeps the picture's pixels";
    EXPECT_EQ(canvasColourAt(shell.canvas, 22, 9), positionColour(22, 9));
    EXPECT_EQ(shell.state.currentPath, path) << "Save must still write over the file";

    // A picture that fits the desktop, but whose window with its chrome is
    // larger than the available area, is fitted too, without the message:
    // 23/40 fills the height.
    const std::string fitting = folder.file("fitting.bmp");
    writeBmp(fitting, 20, 40, positionColour);
    openImageFile(shell, fitting);
    EXPECT_EQ(platform.errors.size(), 1u);
    EXPECT_EQ(shell.view.zoom(), (Zoom{23, 40}));
    EXPECT_EQ(platform.canvasWidth, 12);
    EXPECT_EQ(platform.canvasHeight, 23);
    EXPECT_EQ(platform.windowX, (20 - 14) / 2);
    EXPECT_EQ(platform.windowY, 5);
    EXPECT_EQ(shell.state.currentPath, fitting);

    // One whose whole window fits opens at zoom 1, placed as ever.
    const std::string small = folder.file("small.bmp");
    writeBmp(small, 16, 20, positionColour);
    openImageFile(shell, small);
    EXPECT_EQ(shell.view.zoom(), (Zoom{1, 1}));
    EXPECT_EQ(platform.canvasWidth, 16);
    EXPECT_EQ(platform.canvasHeight, 20);
    EXPECT_EQ(platform.windowX, (20 - 16) / 2);
    EXPECT_EQ(platform.windowY, (40 - 20) / 2);
}

// A failed open shows its message and nothing else changes: the earlier
// picture, the path Save writes to, the window and the canvas.
TEST_F(OpenImageTest, FailedOpenAfterAGoodOneChangesNothing) {
    const std::string good = folder.file("good.bmp");
    writeBmp(good, 30, 20, positionColour);
    const std::string garbage = folder.file("garbage.png");
    std::ofstream(garbage) << "not a picture at all";
    openImageFile(shell, good);
    shell.redrawCanvas();

    // A missing file, a file that isn't a picture and a folder must all fail in the same way.
    for (const std::string& bad : {folder.file("missing.bmp"), garbage, folder.file("")}) {
        SCOPED_TRACE(bad);
        platform.errors.clear();
        // Opening a picture would set a real position, so -1 left in place shows that the window
        // wasn't touched.
        platform.windowX = platform.windowY = -1;
        openImageFile(shell, bad);
        shell.redrawCanvas();

        EXPECT_EQ(platform.errors, std::vector<std::string>{"can't read " + bad});
        EXPECT_EQ(shell.state.currentPath, good);
        EXPECT_EQ(platform.windowX, -1) << "the window must not move";
        EXPECT_EQ(imageWidth(shell.state.images, workImage), 30);
        EXPECT_EQ(shell.canvas.width(), 30);
        EXPECT_EQ(canvasColourAt(shell.canvas, 29, 19), positionColour(29, 19));
    }
}

TEST_F(OpenImageTest, CancelledDialogOpensAndRepaintsNothing) {
    platform.openAnswers = {""};
    openCommand(shell);
    EXPECT_EQ(platform.openDialogs, 1);
    EXPECT_EQ(platform.canvasShows, 0);
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(OpenImageTest, DialogAnswerIsOpenedAndShown) {
    const std::string typed = folder.file("typed-but-missing.bmp");
    const std::string real = folder.file("real.bmp");
    writeBmp(real, 8, 8, positionColour);
    // Answers are used in order, one for each dialog.
    platform.openAnswers = {typed, real};

    openCommand(shell);
    EXPECT_EQ(platform.errors, std::vector<std::string>{"can't read " + typed});
    EXPECT_EQ(platform.canvasShows, 1) << "every open is followed by a repaint";

    openCommand(shell);
    EXPECT_EQ(shell.state.currentPath, real);
    EXPECT_EQ(platform.canvasShows, 2);
    EXPECT_EQ(canvasColourAt(shell.canvas, 7, 7), positionColour(7, 7));
}

TEST_F(OpenImageTest, OpeningTheSameFileAgainReadsItAnew) {
    const std::string path = folder.file("again.bmp");
    writeBmp(path, 4, 4, positionColour);
    openImageFile(shell, path);
    // Same path, other size and colour: a picture remembered by its path would still be 4 wide.
    writeBmp(path, 5, 3, [](int, int) { return rgb(1, 2, 3); });
    openImageFile(shell, path);
    shell.redrawCanvas();
    EXPECT_EQ(imageWidth(shell.state.images, workImage), 5);
    EXPECT_EQ(canvasColourAt(shell.canvas, 0, 0), rgb(1, 2, 3));
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

class SaveTest : public ::testing::Test {
protected:
    // Returns a string so that the first bytes compare directly with the magic below. A file that
    // can't be opened reads as empty.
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
    // A failed open must not leave its path behind, or Save would have somewhere to write.
    openImageFile(shell, missing);
    platform.errors.clear();
    saveCommand(shell);
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// The picture's content decides how it is read; its name alone decides how
// it is written.
TEST_F(SaveTest, WritesOverTheFileInTheFormatItsNameSays) {
    // Each file holds BMP data at first, whatever its name. Upper case counts the same as lower,
    // and a name without an extension is saved as BMP here, while Save As gives such a name .png.
    struct Case {
        const char* name;
        std::string magic;
    } const cases[] = {
        {"photo.JPG", "\xFF\xD8"},
        {"photo.png", "\x89PNG"},
        {"photo.jpeg", "\xFF\xD8"},
        {"photo", "BM"},
    };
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
    // The first save turned the BMP into a PNG; a second one of the unchanged picture has to be
    // byte for byte the same.
    saveCommand(shell);
    EXPECT_EQ(fileBytes(path), first);
}

// Another program writing the file (tessary-cli --in-place) holds its lock:
// Save says so at once instead of waiting, and writes nothing; once the
// lock is let go it saves as ever.
TEST_F(SaveTest, AFileAnotherProgramIsWritingIsToldNotWaitedFor) {
    const std::string path = folder.file("busy.bmp");
    writeBmp(path, 4, 4, positionColour);
    openImageFile(shell, path);
    const std::string before = fileBytes(path);
    // The picture must differ from the file, or a write during the lock would leave equal bytes
    // and go unnoticed.
    dispatchEvent(shell, AppEvent::menu(CmdGrayAll));
    // An flock lock belongs to the open file description, so this separate open conflicts with the
    // one Save makes even within one process. Reading access is enough for it.
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    saveCommand(shell);
    EXPECT_EQ(platform.errors, std::vector<std::string>{
                                   path + " is being written by another program: save again "
                                          "when it is done"});
    EXPECT_EQ(fileBytes(path), before);
    ::close(other);
    saveCommand(shell);
    EXPECT_EQ(platform.errors.size(), 1u);
    EXPECT_NE(fileBytes(path), before);
}

TEST_F(SaveTest, FailedWriteIsReported) {
    const std::string path = folder.file("sub/gone.bmp");
    std::filesystem::create_directories(folder.file("sub"));
    writeBmp(path, 4, 4, positionColour);
    openImageFile(shell, path);
    // The folder goes after the open, so the shell still holds a path whose folder no longer
    // exists.
    std::filesystem::remove_all(folder.file("sub"));

    saveCommand(shell);
    EXPECT_EQ(platform.errors, std::vector<std::string>{"can't write " + path});
    // The path stays, so Save can be tried again once the folder is back.
    EXPECT_EQ(shell.state.currentPath, path);
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

TEST(SavePathTest, ANameWithoutAnExtensionGetsPng) {
    // A lone dot at the end is replaced rather than doubled, a dot in a folder name doesn't count,
    // and a leading dot starts a hidden name, not an extension. As "my.photo copy" shows, a dot
    // inside the name isn't always enough either.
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

TEST(SavePathTest, TheDialogStartsInTheCurrentFilesFolder) {
    EXPECT_EQ(folderOf("/home/me/photo.png"), "/home/me");
    // The root keeps its slash, and a bare name gives the working folder, so the result isn't
    // empty in any of these cases.
    EXPECT_EQ(folderOf("/photo.png"), "/");
    EXPECT_EQ(folderOf("pics/photo.png"), "pics");
    EXPECT_EQ(folderOf("photo.png"), ".");
}

class SaveAsTest : public ::testing::Test {
protected:
    SaveAsTest() {
        original = folder.file("original.bmp");
        writeBmp(original, 12, 9, positionColour);
        dispatchEvent(shell, AppEvent::drop({original}));
    }
    std::string fileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void saveAs(const std::string& answer) {
        // Queued before the command, because the dialog is answered while dispatchEvent runs.
        platform.saveAnswers.push_back(answer);
        dispatchEvent(shell, AppEvent::menu(CmdSaveAs));
    }
    FakeShell fake;
    TempFolder folder;
    Shell& shell = fake.shell;
    FakePlatform& platform = fake.platform;
    std::string original;
};

// The format follows the chosen name exactly as Save's does, and the name
// becomes the one Save writes to.
TEST_F(SaveAsTest, WritesInTheFormatTheNameSaysAndSavesThereFromThenOn) {
    // The cases share one shell, so each starts from the path the one before it left. The last
    // lands on copy.png again, already written by the second.
    struct Case {
        const char* chosen;
        const char* saved;
        std::string magic;
    } const cases[] = {
        {"copy.JPG", "copy.JPG", "\xFF\xD8"},
        {"copy.png", "copy.png", "\x89PNG"},
        {"copy.jpeg", "copy.jpeg", "\xFF\xD8"},
        {"copy", "copy.png", "\x89PNG"},
    };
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
    // Makes the picture differ from the original file, so a Save to the wrong path would change
    // its bytes.
    dispatchEvent(shell, AppEvent::menu(CmdGrayAll));
    dispatchEvent(shell, AppEvent::menu(CmdSave));
    EXPECT_EQ(fileBytes(original), before);
    EXPECT_NE(fileBytes(folder.file("copy.png")).size(), 0u);
}

TEST_F(SaveAsTest, AFailedSaveSaysSoAndChangesNothing) {
    // Without write permission on the folder its entries can't be removed, so the mode is put back
    // at the end.
    const std::string locked = folder.file("locked");
    std::filesystem::create_directories(locked);
    const std::string existing = locked + "/old.png";
    std::ofstream(existing) << "old";
    ::chmod(locked.c_str(), 0555);
    ::chmod(existing.c_str(), 0444);
    const bool enforced = ::access(existing.c_str(), W_OK) != 0;  // root writes anyway

    // This half holds for root as well: no permission helps where the folder doesn't exist.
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

TEST_F(SaveAsTest, AGifNameIsRefusedWithTheWayOut) {
    const std::string gif = folder.file("copy.gif");
    saveAs(gif);
    EXPECT_EQ(platform.errors,
              std::vector<std::string>{"can't write " + gif + ": GIF is read-only; save as .png"});
    // The name is refused before a file is created, so not even an empty one is left.
    EXPECT_FALSE(std::filesystem::exists(gif));
    EXPECT_EQ(shell.state.currentPath, original);
}

// The dialog asks about the name typed; when ".png" is added to it, the file
// of that name is not replaced unasked.
TEST_F(SaveAsTest, ANameGivenAnExtensionIsAskedAboutBeforeItIsReplaced) {
    const std::string victim = folder.file("victim.png");
    std::ofstream(victim) << "old";
    platform.replaceAnswers = {false};
    // The dialog was asked about victim, which doesn't exist; victim.png does, so the shell has to
    // ask itself. The answer is no, and neither the file nor the path changes.
    saveAs(folder.file("victim"));
    EXPECT_EQ(platform.replaceQuestions, std::vector<std::string>{victim});
    EXPECT_EQ(fileBytes(victim), "old");
    EXPECT_EQ(shell.state.currentPath, original);

    platform.replaceAnswers = {true};
    saveAs(folder.file("victim"));
    EXPECT_EQ(fileBytes(victim).substr(0, 4), "\x89PNG");
    EXPECT_EQ(shell.state.currentPath, victim);

    // A name the dialog itself asked about, or a new one, is not asked again.
    saveAs(victim);
    saveAs(folder.file("fresh"));
    // Both questions come from the two saves as victim above; the last two saves added none.
    EXPECT_EQ(platform.replaceQuestions.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(folder.file("fresh.png")));
}

// The dialog starts at the picture's own file, with the type Save would
// write it in chosen; a type never written, or none, starts as PNG.
TEST(SaveDialogStartTest, StartsAtThePictureWithTheTypeSaveWrites) {
    struct Case {
        const char* currentPath;
        const char* folder;
        const char* name;
        ImageFormat type;
    } const cases[] = {
        {"/pics/holiday.jpeg", "/pics", "holiday.jpeg", ImageFormat::Jpeg},
        {"/pics/shot.PNG", "/pics", "shot.PNG", ImageFormat::Png},
        {"/pics/scan.tiff", "/pics", "scan.tiff", ImageFormat::Tiff},
        {"/pics/old.xyz", "/pics", "old.xyz", ImageFormat::Bmp},
        {"/pics/anim.gif", "/pics", "anim.gif", ImageFormat::Png},
        {"photo.bmp", ".", "photo.bmp", ImageFormat::Bmp},
        {"", "", "", ImageFormat::Png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentPath);
        const SaveDialogStart start = saveDialogStartFor(c.currentPath);
        EXPECT_EQ(start.folder, c.folder);
        EXPECT_EQ(start.name, c.name);
        EXPECT_EQ(start.format, c.type);
    }
}

// A name typed without an extension gets the chosen type's; one typed with
// an extension keeps it and is written as it says, whatever type was chosen.
TEST_F(SaveAsTest, ANameWithoutAnExtensionGetsTheChosenTypes) {
    struct Case {
        const char* chosen;
        ImageFormat type;
        const char* saved;
        std::string magic;
    } const cases[] = {
        {"copy", ImageFormat::Jpeg, "copy.jpg", "\xFF\xD8"},
        {"copy", ImageFormat::Bmp, "copy.bmp", "BM"},
        {"shot.", ImageFormat::Jpeg, "shot.jpg", "\xFF\xD8"},
        {"other.png", ImageFormat::Jpeg, "other.png", "\x89PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        platform.saveTypeAnswers.push_back(c.type);
        saveAs(folder.file(c.chosen));
        EXPECT_EQ(shell.state.currentPath, folder.file(c.saved));
        EXPECT_EQ(fileBytes(folder.file(c.saved)).substr(0, c.magic.size()), c.magic);
    }
    EXPECT_TRUE(platform.errors.empty());
    // Each dialog starts from the name the picture was last saved under.
    EXPECT_EQ(platform.saveDialogStarts[0].name, "original.bmp");
    EXPECT_EQ(platform.saveDialogStarts[1].name, "copy.jpg");
    EXPECT_EQ(platform.saveDialogStarts[1].format, ImageFormat::Jpeg);

    // The name the type completed is asked about before it is replaced.
    platform.saveTypeAnswers = {ImageFormat::Jpeg};
    platform.replaceAnswers = {false};
    const std::string before = fileBytes(folder.file("copy.jpg"));
    dispatchEvent(shell, AppEvent::menu(CmdGrayAll));
    saveAs(folder.file("copy"));
    EXPECT_EQ(platform.replaceQuestions, std::vector<std::string>{folder.file("copy.jpg")});
    EXPECT_EQ(fileBytes(folder.file("copy.jpg")), before);
}

TEST_F(SaveAsTest, CancellingOrHavingNoPictureDoesNothing) {
    saveAs("");
    EXPECT_EQ(shell.state.currentPath, original);
    EXPECT_EQ(platform.saveDialogFolders.size(), 1u);

    FakeShell empty;
    // The queued answer goes unused: without a picture the dialog isn't opened at all.
    empty.platform.saveAnswers.push_back(folder.file("never.png"));
    dispatchEvent(empty.shell, AppEvent::menu(CmdSaveAs));
    EXPECT_TRUE(empty.platform.saveDialogFolders.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.file("never.png")));
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

// Gives bytes in the type platform.clipboard takes, unlike the fixtures' string versions above. An
// unreadable path gives an empty vector.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Size and depth are compared first, because equal bytes can be laid out as different pictures.
bool samePixels(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.depth == b.depth &&
           std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin(), b.pixels.end());
}

class ClipboardTest : public ::testing::Test {
protected:
    // Goes through a real drop, so currentPath, canvas and history are set as for a user's file.
    ClipboardTest() {
        original = folder.file("original.bmp");
        writeBmp(original, 30, 20, positionColour);
        dispatchEvent(shell, AppEvent::drop({original}));
        // An edit, so that a paste has a history to keep.
        dispatchEvent(shell, AppEvent::menu(CmdGrayAll));
    }
    // Each call writes over clip.bmp; vectors returned earlier keep their bytes.
    std::vector<std::uint8_t> bmpBytes(int width, int height) {
        const std::string path = folder.file("clip.bmp");
        writeBmp(path, width, height, [](int x, int y) { return rgb(x * 9, y * 5, 77); });
        return fileBytes(path);
    }
    void command(int id) { dispatchEvent(shell, AppEvent::menu(id)); }
    // A reference into the store: a picture to compare with later has to be copied before the next
    // command.
    const Image& picture() { return *imageRef(shell.state.images, workImage); }

    FakeShell fake;
    TempFolder folder;
    Shell& shell = fake.shell;
    FakePlatform& platform = fake.platform;
    std::string original;
};

TEST_F(ClipboardTest, CopyPutsThePictureAsItIsNow) {
    command(CmdCopy);
    ASSERT_EQ(platform.copied.size(), 1u);
    EXPECT_TRUE(samePixels(platform.copied.front(), picture()));

    FakeShell empty;
    dispatchEvent(empty.shell, AppEvent::menu(CmdCopy));
    EXPECT_TRUE(empty.platform.copied.empty());
}

TEST_F(ClipboardTest, PasteOpensThePictureWithoutAFileAndWithAHistoryOfItsOwn) {
    platform.clipboard = bmpBytes(41, 17);
    const int shows = platform.canvasShows;
    command(CmdPaste);
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(picture().width, 41);
    EXPECT_EQ(picture().height, 17);
    EXPECT_EQ(platform.canvasWidth, 41);
    EXPECT_EQ(platform.canvasHeight, 17);
    EXPECT_GT(platform.canvasShows, shows);
    EXPECT_EQ(canvasColourAt(shell.canvas, 3, 2), rgb(27, 10, 77));
    EXPECT_TRUE(shell.state.currentPath.empty());
    // The gray edit, and the edited picture the paste replaced.
    EXPECT_EQ(shell.history.undoSteps(), 2u);

    // A stroke on it is undone back to the pasted picture.
    const Image pasted = picture();
    dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonDown, 5, 5, LeftButton}));
    dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonUp, 5, 5, 0}));
    EXPECT_EQ(shell.history.undoSteps(), 3u);
    command(CmdUndo);
    EXPECT_TRUE(samePixels(picture(), pasted));

    // No file yet: Save asks for a name as Save As does; cancelled, it
    // writes nothing.
    command(CmdSave);
    EXPECT_TRUE(platform.errors.empty());
    const std::string named = folder.file("pasted");
    platform.saveAnswers.push_back(named);
    command(CmdSaveAs);
    EXPECT_EQ(shell.state.currentPath, named + ".png");
    ImageStore saved;
    ASSERT_TRUE(loadImage(saved, 0, named + ".png"));
    EXPECT_TRUE(samePixels(*saved.image(0), pasted));
}

// A picture without a file, as a pasted one, is saved by Save through the
// save dialog, and from then on to the name chosen there.
TEST_F(ClipboardTest, SaveWithoutAFileAsksForOne) {
    platform.clipboard = bmpBytes(41, 17);
    command(CmdPaste);
    const std::string named = folder.file("pasted");
    platform.saveAnswers = {"", named};
    command(CmdSave);
    EXPECT_TRUE(shell.state.currentPath.empty());
    command(CmdSave);
    EXPECT_EQ(shell.state.currentPath, named + ".png");
    ASSERT_EQ(platform.saveDialogStarts.size(), 2u);
    EXPECT_EQ(platform.saveDialogStarts[0].folder, "");
    EXPECT_EQ(platform.saveDialogStarts[0].name, "");

    // Once named, Save writes there without asking.
    command(CmdGrayAll);
    command(CmdSave);
    EXPECT_EQ(platform.saveDialogStarts.size(), 2u);
    ImageStore saved;
    ASSERT_TRUE(loadImage(saved, 0, named + ".png"));
    EXPECT_TRUE(samePixels(*saved.image(0), picture()));
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(ClipboardTest, PasteWithoutAPictureDoesNothing) {
    const Image before = picture();
    command(CmdPaste);
    EXPECT_EQ(platform.clipboardReads, 1);
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_TRUE(samePixels(picture(), before));
    EXPECT_EQ(shell.state.currentPath, original);
    EXPECT_TRUE(shell.history.canUndo());
}

// Bytes that aren't a picture, and a picture past the largest side the
// engine takes, are refused alike, and nothing changes.
TEST_F(ClipboardTest, PictureThatCantBeReadIsRefused) {
    std::vector<std::uint8_t> tooWide = bmpBytes(4, 4);
    // Changes the two low bytes of the width in the BMP header, low byte first: 0x9C40 = 40000.
    // The pixel data is still that of a 4 x 4 picture.
    tooWide[18] = 0x40, tooWide[19] = 0x9C;  // 40000 pixels wide
    const std::vector<std::uint8_t> cases[] = {{}, {'n', 'o', 't', ' ', 'a', ' ', 'p'}, tooWide};
    const Image before = picture();
    for (const auto& bytes : cases) {
        platform.clipboard = bytes;
        command(CmdPaste);
        EXPECT_EQ(platform.errors.back(), "can't read clipboard");
        EXPECT_TRUE(samePixels(picture(), before));
        EXPECT_EQ(shell.state.currentPath, original);
        EXPECT_EQ(platform.canvasWidth, 30);
        EXPECT_TRUE(shell.history.canUndo());
    }
    EXPECT_EQ(platform.errors.size(), 3u);
}

TEST_F(ClipboardTest, CommandsAreAvailableOnlyWhereTheyWouldAct) {
    struct Expect {
        int id;
        bool available;
    };
    auto check = [&](Shell& target, std::initializer_list<Expect> expected) {
        for (const Expect& e : expected)
            EXPECT_EQ(commandAvailable(target, e.id), e.available) << "command " << e.id;
    };
    FakeShell empty;
    check(empty.shell, {{CmdUndo, false},
                        {CmdRedo, false},
                        {CmdCopy, false},
                        {CmdPaste, false},
                        {CmdSaveAs, false}});
    check(shell, {{CmdUndo, true}, {CmdRedo, false}, {CmdCopy, true}, {CmdSaveAs, true}});
    // Undoing the only edit moves it over: nothing left to undo, one step to redo.
    command(CmdUndo);
    check(shell, {{CmdUndo, false}, {CmdRedo, true}});
    platform.clipboard = std::vector<std::uint8_t>{};
    check(shell, {{CmdPaste, true}});

    // After an edit too large to keep there is nothing to undo.
    shell.history = EditHistory(workImage, 100);
    // The new history replaced the old one with its redo step, and its limit of 100 is too small
    // for this edit on 600 pixels.
    command(CmdGrayAll);
    check(shell, {{CmdUndo, false}, {CmdRedo, false}});
    EXPECT_TRUE(shell.history.lastEditTooLarge());
}

}  // namespace
}  // namespace tessary

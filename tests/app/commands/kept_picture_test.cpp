/*
 * Runs the program's quit and restart in one process: one shell edits a picture and is told to
 * quit, then a second shell is offered whatever the first left in the recovery folder. Nothing
 * passes between the two shells in memory, only the files that kept() lists, so a test must quit
 * the first before calling offerKeptPictures on the second. The tests check which edits leave a
 * file, what comes back after a yes or a no, and that a damaged file or an unwritable folder
 * doesn't get in the way.
 */
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/commands/command_ids.h"
#include "app/commands/event_dispatch.h"
#include "app/commands/file_commands.h"
#include "app/recovery/recovery_file.h"
#include "engine/codecs/image_reader.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

// The bytes are copied, so a result taken before a command can be compared with the picture after
// it. Without a picture the result is empty.
std::vector<std::uint8_t> pixelsOf(const Shell& shell) {
    const Image* picture = imageRef(shell.state.images, workImage);
    if (!picture) return {};
    return {picture->pixels.begin(), picture->pixels.end()};
}

// One run that ends, and the next one started after it, in the same state folder.
class KeptPictureTest : public ::testing::Test {
public:
    KeptPictureTest() {
        original = folder.file("photo.bmp");
        writeBmp(original, 60, 40, positionColour);
        dispatchEvent(shell, AppEvent::drop({original}));
    }
    // A press and a release at the same point, with no move between them, make one complete stroke
    // and so one step to undo.
    void stroke(int x, int y) {
        dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonDown, x, y, LeftButton}));
        dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonUp, x, y, 0}));
    }
    void command(Shell& in, int id) { dispatchEvent(in, AppEvent::menu(id)); }
    // Reads the folder anew at each call, so it shows what quitting or an offer has just added or
    // removed.
    std::vector<std::string> kept() const { return recoveryFiles(recoveryFolder()); }

    FakeShell fake;
    TempFolder folder;
    Shell& shell = fake.shell;
    FakePlatform& platform = fake.platform;
    std::string original;
    // Declared before the shell that is built on it, since members are constructed in the order
    // they are declared.
    FakePlatform nextPlatform;
    Shell next{nextPlatform};
};

TEST_F(KeptPictureTest, OnlyUnsavedChangesAreKeptAtQuitting) {
    struct Case {
        const char* name;
        std::function<void(KeptPictureTest&)> edit;
        bool kept;
    };
    const Case cases[] = {
        {"untouched", [](KeptPictureTest&) {}, false},
        {"stroked", [](KeptPictureTest& t) { t.stroke(10, 10); }, true},
        {"stroked and saved",
         [](KeptPictureTest& t) {
             t.stroke(10, 10);
             t.command(t.shell, CmdSave);
         },
         false},
        {"stroked and undone",
         [](KeptPictureTest& t) {
             t.stroke(10, 10);
             t.command(t.shell, CmdUndo);
         },
         false},
        {"saved, then undone",
         [](KeptPictureTest& t) {
             // The undo takes the picture back behind what was saved, so the screen and the file
             // differ again and there is something to keep.
             t.stroke(10, 10);
             t.command(t.shell, CmdSave);
             t.command(t.shell, CmdUndo);
         },
         true},
        {"pasted", [](KeptPictureTest& t) {
             std::ifstream in(t.original, std::ios::binary);
             // The clipboard gets the bytes of a whole BMP file, not bare pixels.
             t.platform.clipboard = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
             t.command(t.shell, CmdPaste);
         },
         true},
    };
    for (const Case& c : cases) {
        // The cases share one shell and one folder, so files left by the case before would be
        // counted in this one.
        for (const std::string& file : kept()) std::remove(file.c_str());
        // Written again because a case that saves puts its stroke into this very file.
        writeBmp(original, 60, 40, positionColour);
        dispatchEvent(shell, AppEvent::drop({original}));
        c.edit(*this);
        // The fake only records the call and the shell lives on, so the flag must be cleared for
        // each case to prove its own quit.
        platform.quitCalled = false;
        dispatchEvent(shell, AppEvent::closeRequest());
        EXPECT_TRUE(platform.quitCalled) << c.name;
        EXPECT_EQ(kept().size(), c.kept ? 1u : 0u) << c.name;
    }
}

TEST_F(KeptPictureTest, RestoreOpensThePictureAsItWasWithItsFileAndUnsaved) {
    stroke(10, 10);
    const auto stroked = pixelsOf(shell);
    const std::time_t before = std::time(nullptr);
    command(shell, CmdQuit);
    ASSERT_EQ(kept().size(), 1u);
    struct stat status;
    ASSERT_EQ(stat(kept().front().c_str(), &status), 0);
    // The mask drops the file type bits from the mode. What remains must be read and write for the
    // owner alone, and for the folder below, the owner's full access alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(recoveryFolder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const RecoveryRead read = readRecoveryFile(kept().front());
    ASSERT_TRUE(read.kept);
    // Both bounds are in whole seconds and inclusive, as keeping the picture may take less than a
    // second.
    EXPECT_GE(read.kept->keptAt, before);
    EXPECT_LE(read.kept->keptAt, std::time(nullptr));

    offerKeptPictures(next);
    ASSERT_EQ(nextPlatform.restoreQuestions.size(), 1u);
    EXPECT_NE(nextPlatform.restoreQuestions[0].find(original), std::string::npos);
    EXPECT_EQ(pixelsOf(next), stroked);
    EXPECT_EQ(next.state.currentPath, original);
    EXPECT_EQ(nextPlatform.canvasWidth, 60);
    EXPECT_TRUE(hasUnsavedChanges(next));
    // The file is gone once its picture is restored, though the picture is still unsaved.
    EXPECT_TRUE(kept().empty());

    command(next, CmdSave);
    // A separate store reads the file back from disk, so the comparison doesn't rest on what the
    // shell holds in memory.
    ImageStore saved;
    ASSERT_TRUE(loadImage(saved, 0, original));
    EXPECT_TRUE(std::equal(saved.image(0)->pixels.begin(), saved.image(0)->pixels.end(),
                           stroked.begin(), stroked.end()));
    EXPECT_FALSE(hasUnsavedChanges(next));
}

TEST_F(KeptPictureTest, DiscardRemovesItAndKeepsThePictureNamedAtStart) {
    stroke(10, 10);
    command(shell, CmdQuit);
    const std::string other = folder.file("other.bmp");
    writeBmp(other, 20, 20, positionColour);
    // Stands for a picture named on the command line: it is already open when the kept one is
    // offered.
    dispatchEvent(next, AppEvent::drop({other}));
    const auto named = pixelsOf(next);
    nextPlatform.restoreAnswers = {false};
    offerKeptPictures(next);
    EXPECT_EQ(nextPlatform.restoreQuestions.size(), 1u);
    EXPECT_EQ(pixelsOf(next), named);
    EXPECT_EQ(next.state.currentPath, other);
    EXPECT_TRUE(kept().empty());
    offerKeptPictures(next);
    // The fake's list keeps growing over both offers, so a size still at 1 means that the second
    // one asked nothing.
    EXPECT_EQ(nextPlatform.restoreQuestions.size(), 1u) << "nothing is offered twice";
}

TEST_F(KeptPictureTest, APastedPictureIsOfferedAsPastedAndRestoredWithoutAFile) {
    std::ifstream in(original, std::ios::binary);
    platform.clipboard = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    command(shell, CmdPaste);
    const auto pasted = pixelsOf(shell);
    command(shell, CmdQuit);
    offerKeptPictures(next);
    ASSERT_EQ(nextPlatform.restoreQuestions.size(), 1u);
    EXPECT_NE(nextPlatform.restoreQuestions[0].find("pasted"), std::string::npos);
    // The paste came from no file, so there is no path to restore, although the clipboard bytes
    // were read from one.
    EXPECT_TRUE(next.state.currentPath.empty());
    EXPECT_EQ(pixelsOf(next), pasted);
    EXPECT_TRUE(hasUnsavedChanges(next));
}

// A picture replaced over unsaved changes lives on only in the history, which
// ends with the program: it is kept beside the one shown, and the next start
// gives back both, the one shown at the end shown again with the other to undo.
TEST_F(KeptPictureTest, APictureReplacedOverUnsavedChangesIsKeptBesideTheShownOne) {
    struct Case {
        const char* name;
        bool undoThePaste;
    };
    const Case cases[] = {{"pasted over a stroke", false}, {"pasted, then undone", true}};
    const std::string other = folder.file("other.bmp");
    // At 20 x 30 against 60 x 40, the pasted picture can't be mistaken for the stroked one.
    writeBmp(other, 20, 30, positionColour);
    std::ifstream in(other, std::ios::binary);
    platform.clipboard = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    for (const Case& c : cases) {
        for (const std::string& file : kept()) std::remove(file.c_str());
        writeBmp(original, 60, 40, positionColour);
        dispatchEvent(shell, AppEvent::drop({original}));
        stroke(10, 10);
        const auto stroked = pixelsOf(shell);
        command(shell, CmdPaste);
        const auto pasted = pixelsOf(shell);
        if (c.undoThePaste) command(shell, CmdUndo);
        // With the paste undone this is the stroked picture under its own path; otherwise it is
        // the pasted one, without a path.
        const auto shown = pixelsOf(shell);
        const std::string shownPath = shell.state.currentPath;
        command(shell, CmdQuit);
        ASSERT_EQ(kept().size(), 2u) << c.name;

        // A new shell for each case, so that its history holds only the two pictures restored
        // here.
        FakePlatform laterPlatform;
        Shell later{laterPlatform};
        offerKeptPictures(later);
        EXPECT_EQ(laterPlatform.restoreQuestions.size(), 2u) << c.name;
        EXPECT_TRUE(kept().empty()) << c.name;
        EXPECT_EQ(pixelsOf(later), shown) << c.name;
        EXPECT_EQ(later.state.currentPath, shownPath) << c.name;
        command(later, CmdUndo);
        // In the second case the pasted picture was a step to redo when the first shell quit;
        // after the restart it is reached by undo instead.
        EXPECT_EQ(pixelsOf(later), c.undoThePaste ? pasted : stroked) << c.name;
        EXPECT_EQ(later.state.currentPath, c.undoThePaste ? "" : original) << c.name;
    }
}

TEST_F(KeptPictureTest, ADamagedFileIsToldOfRemovedAndNeverOpened) {
    stroke(10, 10);
    command(shell, CmdQuit);
    const std::string file = kept().front();
    {
        // Opened for reading as well as writing, since writing alone would empty the file. One
        // byte is overwritten in place, and the end of the block closes the stream so that the
        // change is on disk before the offer.
        std::fstream damaged(file, std::ios::in | std::ios::out | std::ios::binary);
        damaged.seekp(200);
        damaged.put('\x55');
    }
    dispatchEvent(next, AppEvent::drop({original}));
    const auto named = pixelsOf(next);
    offerKeptPictures(next);
    // The damage is found before anything is asked: the user gets one error naming the file, and
    // the open picture stays.
    EXPECT_TRUE(nextPlatform.restoreQuestions.empty());
    ASSERT_EQ(nextPlatform.errors.size(), 1u);
    EXPECT_NE(nextPlatform.errors[0].find(file), std::string::npos);
    EXPECT_NE(nextPlatform.reasons[0].find("damaged"), std::string::npos);
    EXPECT_EQ(pixelsOf(next), named);
    EXPECT_TRUE(kept().empty());
}

TEST_F(KeptPictureTest, AStateFolderThatCantBeWrittenStillEndsAtOnce) {
    stroke(10, 10);
    const std::string blocked = folder.file("blocked");
    std::ofstream(blocked) << "a file where the folder should be";
    // A plain file can't hold a folder, so nothing can be created under this path.
    setenv("XDG_STATE_HOME", blocked.c_str(), 1);
    command(shell, CmdQuit);
    // Losing the kept picture must not hold up the quit, nor raise an error that someone would
    // have to answer.
    EXPECT_TRUE(platform.quitCalled);
    EXPECT_TRUE(platform.errors.empty()) << "no box to wait for";
}

}  // namespace
}  // namespace tessary

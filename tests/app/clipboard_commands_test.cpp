/*
 * Sends copy, paste, save and undo commands through dispatchEvent to a shell on a fake platform,
 * then compares the picture, canvas, file path and edit history with what was there before. The
 * fixture opens a 30 x 20 picture from a file and turns it gray, so a test starts with both a path
 * and an undo step that a good paste must drop and a refused one must keep. Encoded pictures go in
 * through platform.clipboard, and the fake's counters and lists show what the shell asked of it.
 */
#include "app/clipboard_commands.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "app/command_availability.h"
#include "app/command_ids.h"
#include "app/event_dispatch.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "tests/app/fake_platform.h"

namespace tessary {
namespace {

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Giving std::equal both end iterators makes buffers of different length unequal instead of
// reading past the shorter one.
bool samePixels(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.depth == b.depth &&
           std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin(), b.pixels.end());
}

class ClipboardTest : public ::testing::Test {
protected:
    ClipboardTest() {
        original = folder.file("original.bmp");
        writeBmp(original, 30, 20, positionColour);
        dispatchEvent(shell, AppEvent::drop({original}));
        // An edit, so that a paste has a history to drop.
        dispatchEvent(shell, AppEvent::menu(CmdGrayAll));
    }
    // Encodes by writing a file and reading it back, so the bytes are a whole BMP, header
    // included. The colour depends on the position, which makes a shifted or flipped paste show.
    std::vector<std::uint8_t> bmpBytes(int width, int height) {
        const std::string path = folder.file("clip.bmp");
        writeBmp(path, width, height, [](int x, int y) { return rgb(x * 9, y * 5, 77); });
        return fileBytes(path);
    }
    void command(int id) { dispatchEvent(shell, AppEvent::menu(id)); }
    // Needs a loaded picture, as the pointer isn't checked. The reference looks into the store, so
    // a test that compares across a command copies the Image first.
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
    // The pattern at (3, 2) is 3 * 9 = 27, 2 * 5 = 10 and 77.
    EXPECT_EQ(canvasColourAt(shell.canvas, 3, 2), rgb(27, 10, 77));
    EXPECT_TRUE(shell.state.currentPath.empty());
    EXPECT_FALSE(shell.history.canUndo());

    // A stroke on it is undone back to the pasted picture.
    const Image pasted = picture();
    dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonDown, 5, 5, LeftButton}));
    dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonUp, 5, 5, 0}));
    EXPECT_EQ(shell.history.undoSteps(), 1u);
    command(CmdUndo);
    EXPECT_TRUE(samePixels(picture(), pasted));

    // No file yet: Save writes nothing until Save As gives it one.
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

TEST_F(ClipboardTest, PasteWithoutAPictureDoesNothing) {
    const Image before = picture();
    // The clipboard is unset here, which isn't the same as holding zero bytes: nothing is reported
    // now, while an empty vector is refused with a message in the next test.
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
    // A BMP header keeps the width from byte 18, low byte first: 0x9C40 is 156 * 256 + 64 = 40000.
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
    command(CmdUndo);
    check(shell, {{CmdUndo, false}, {CmdRedo, true}});
    // Zero bytes are enough for Paste to be offered, though pasting them is refused: availability
    // doesn't depend on decoding.
    platform.clipboard = std::vector<std::uint8_t>{};
    check(shell, {{CmdPaste, true}});

    // After an edit too large to keep there is nothing to undo.
    shell.history = EditHistory(workImage, 100);
    // The undo above brought the colours back, so this gray edit changes a picture of 600 pixels,
    // too much for a history limited to 100.
    command(CmdGrayAll);
    check(shell, {{CmdUndo, false}, {CmdRedo, false}});
    EXPECT_TRUE(shell.history.lastEditTooLarge());
}

}  // namespace
}  // namespace tessary

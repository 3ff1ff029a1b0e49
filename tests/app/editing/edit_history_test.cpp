/*
 * Drives a shell on a fake platform with the events a user would cause (presses, drags, menu
 * commands, drops, wheel turns) and checks its undo history by comparing snapshots of the whole
 * picture. The shell's history is reached by reference, so a test that assigns a smaller one makes
 * the later events record into that. Tests open a picture first, and set a small history only
 * after that. The replacement tests run once for each way of bringing in another picture, and the
 * random test once for each kind of source file.
 */
#include "app/editing/edit_history.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <random>

#include "app/commands/brush_commands.h"
#include "app/commands/command_ids.h"
#include "app/commands/edit_commands.h"
#include "app/commands/event_dispatch.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

// Everything of a picture that undo must give back, padding bytes included.
struct Snapshot {
    bool present = false;
    int width = 0, height = 0, depth = 0, fileDepth = 0;
    std::vector<std::uint8_t> bytes;

    // Compares the fields and then the pixel bytes by content. Two snapshots taken without a
    // picture are equal as well, so a test may have to check `present` separately.
    bool operator==(const Snapshot&) const = default;
};

// Copies the pixels, so later edits don't reach a snapshot already taken. Without a picture the
// result is the default one, with `present` false and no bytes.
Snapshot snapshotOf(const Shell& shell) {
    const Image* picture = imageRef(shell.state.images, workImage);
    if (!picture) return {};
    return {true, picture->width, picture->height, picture->depth, picture->fileDepth,
            std::vector<std::uint8_t>(picture->pixels.begin(), picture->pixels.end())};
}

AppEvent press(int x, int y) {
    return AppEvent::canvasInput({CanvasEventKind::LeftButtonDown, x, y, LeftButton});
}
// The last value is the set of buttons held down. A move that carries LeftButton continues a
// stroke, while the same move with 0 is only the pointer passing over.
AppEvent drag(int x, int y) {
    return AppEvent::canvasInput({CanvasEventKind::MouseMove, x, y, LeftButton});
}
AppEvent release(int x, int y) {
    return AppEvent::canvasInput({CanvasEventKind::LeftButtonUp, x, y, 0});
}

class EditHistoryTest : public ::testing::Test {
protected:
    // Dropping a file is the shortest way in, as it needs no dialog answer. The path is checked
    // because a failed open leaves the earlier path in place. ASSERT needs a function returning
    // void, and on failure it leaves only this helper, not the calling test.
    void open(const std::string& path) {
        dispatchEvent(shell, AppEvent::drop({path}));
        ASSERT_EQ(shell.state.currentPath, path);
    }
    void openBmp(int width, int height) {
        const std::string path = folder.file("picture.bmp");
        writeBmp(path, width, height, positionColour);
        open(path);
    }
    // Needs at least one point, since the first is read unconditionally as the press. One point
    // gives a press and a release with no drag between them. The release is reported at (0, 0)
    // whatever the last point was, so tests that look at the pixels also cover that a release
    // paints no line to its position.
    void stroke(std::initializer_list<std::pair<int, int>> points) {
        auto at = points.begin();
        dispatchEvent(shell, press(at->first, at->second));
        for (++at; at != points.end(); ++at) dispatchEvent(shell, drag(at->first, at->second));
        dispatchEvent(shell, release(0, 0));
    }
    void command(int id) { dispatchEvent(shell, AppEvent::menu(id)); }

    // The order matters: members are initialised as declared, and the references below bind to
    // parts of `fake`, so it has to come before them.
    FakeShell fake;
    TempFolder folder;
    Shell& shell = fake.shell;
    FakePlatform& platform = fake.platform;
    // Refers to the shell's own history. Assigning to it replaces the history the shell records
    // into, with all its steps.
    EditHistory& history = shell.history;
};

TEST_F(EditHistoryTest, OneStepPerStrokeAndPerWholePictureCommand) {
    openBmp(120, 90);
    const Snapshot opened = snapshotOf(shell);
    stroke({{5, 5}, {25, 5}, {45, 15}, {65, 35}});
    EXPECT_EQ(history.undoSteps(), 1u);
    const Snapshot afterStroke = snapshotOf(shell);
    EXPECT_NE(afterStroke, opened);

    command(CmdGrayAll);
    command(CmdMosaicAll);
    EXPECT_EQ(history.undoSteps(), 3u);

    // Pointer moves without the button, and presses that paint nothing, add
    // no step.
    dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::MouseMove, 50, 50, 0}));
    stroke({{-30, -30}, {-40, -25}});
    EXPECT_EQ(history.undoSteps(), 3u);

    // Takes back the mosaic and then the gray, which leaves the stroke as the one step to undo and
    // two steps to redo.
    command(CmdUndo);
    command(CmdUndo);
    EXPECT_EQ(snapshotOf(shell), afterStroke);
    EXPECT_EQ(history.redoSteps(), 2u);
    command(CmdUndo);
    EXPECT_EQ(snapshotOf(shell), opened);
    EXPECT_FALSE(history.canUndo());
    // Counted before the undo that has nothing to do, and used again below to show that a real
    // redo does repaint.
    const int shows = platform.canvasShows;
    command(CmdUndo);  // nothing left: no repaint either
    EXPECT_EQ(platform.canvasShows, shows);
    command(CmdRedo);
    EXPECT_EQ(snapshotOf(shell), afterStroke);
    EXPECT_GT(platform.canvasShows, shows);
}

// Three strokes come out of it: the first press with its drag, the second press with its drag, and
// the last drag. The move at (90, 70) reports no button, which ends the second stroke; without it
// the last drag would just continue that stroke.
TEST_F(EditHistoryTest, EachPressIsAStrokeEvenWithoutARelease) {
    openBmp(120, 90);
    dispatchEvent(shell, press(5, 5));
    dispatchEvent(shell, drag(30, 30));
    dispatchEvent(shell, press(60, 60));  // the release was never reported
    dispatchEvent(shell, drag(80, 70));
    dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::MouseMove, 90, 70, 0}));
    dispatchEvent(shell, drag(0, 60));  // moves with the button again: a stroke of its own
    EXPECT_EQ(history.undoSteps(), 3u);
}

TEST_F(EditHistoryTest, ANewEditClearsRedo) {
    openBmp(60, 60);
    stroke({{5, 5}});
    stroke({{30, 30}});
    command(CmdUndo);
    EXPECT_TRUE(history.canRedo());
    stroke({{40, 10}});
    EXPECT_FALSE(history.canRedo());
    // Leaves one step to undo and one to redo, so the gray command is tested as a new edit too. It
    // drops the redo step and brings the count to 1 + 1 = 2.
    command(CmdUndo);
    command(CmdGrayAll);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoSteps(), 2u);
}

TEST_F(EditHistoryTest, OpeningStartsANewHistoryAndAFailedOpenKeepsIt) {
    openBmp(60, 60);
    stroke({{5, 5}});
    // The file was never written, so the open fails and the stroke must still be there to undo.
    dispatchEvent(shell, AppEvent::drop({folder.file("missing.bmp")}));
    EXPECT_EQ(history.undoSteps(), 1u);
    // Saved, the picture has nothing the history would need to keep.
    command(CmdSave);
    openBmp(40, 40);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.bytes(), 0u);
}

// A stroke keeps each pixel it reached once, as it was before the stroke,
// and nothing else: tiles of the block size fit its squares exactly.
TEST_F(EditHistoryTest, AStrokeKeepsLittleMoreThanThePixelsItChanged) {
    // At 24 bits a row takes 1000 * 3 = 3000 bytes, a multiple of four, so there is no padding and
    // the byte positions below can use 3000 directly.
    openBmp(1000, 700);
    const Snapshot opened = snapshotOf(shell);
    dispatchEvent(shell, press(100, 100));
    // The last point is (100 + 680, 100 + 360) = (780, 460), so the whole path stays on the
    // picture.
    for (int i = 1; i <= 40; ++i) dispatchEvent(shell, drag(100 + i * 17, 100 + i * 9));
    dispatchEvent(shell, release(0, 0));
    const Snapshot after = snapshotOf(shell);
    std::size_t changedPixels = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1000; ++x) {
            // Rows are counted from the bottom: y = 0 starts at byte 699 * 3000 = 2097000, and y =
            // 699 at byte 0.
            const std::size_t at = std::size_t(700 - 1 - y) * 3000 + std::size_t(x) * 3;
            changedPixels += !std::equal(&opened.bytes[at], &opened.bytes[at] + 3, &after.bytes[at]);
        }
    // Makes sure the stroke is large enough for the ratio to mean something, as fixed costs would
    // dominate a small one. For 40000 pixels the limit below is 1.1 * 120000 = 132000 bytes.
    ASSERT_GT(changedPixels, 40000u);
    EXPECT_LT(double(history.bytes()), 1.1 * double(changedPixels * 3));
}

TEST_F(EditHistoryTest, OldestStepsGoFirstWhenMemoryRunsOut) {
    openBmp(100, 100);
    // Room for two copies of the picture, not three.
    const std::size_t picture = sizeof(Image) + 30000;
    // Each whole-picture command keeps one copy of the picture. Two copies fit into two and a
    // half, and the third pushes out the oldest step, here the gray one.
    history = EditHistory(workImage, picture * 5 / 2);
    command(CmdGrayAll);
    const Snapshot afterGray = snapshotOf(shell);
    command(CmdMosaicAll);
    // Changes the block size between the two mosaics. It is no edit: the two undos below take back
    // both mosaics and end at the gray picture.
    dispatchEvent(shell, AppEvent::wheel(wheelWordFor(-120)));
    command(CmdMosaicAll);
    EXPECT_EQ(history.undoSteps(), 2u);
    EXPECT_LE(history.bytes(), history.capacity());
    EXPECT_FALSE(history.lastEditTooLarge());
    command(CmdUndo);
    command(CmdUndo);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(snapshotOf(shell), afterGray);
}

TEST_F(EditHistoryTest, AnEditLargerThanTheMemoryIsDoneButCantBeUndone) {
    openBmp(200, 200);
    stroke({{0, 0}});
    // The picture needs 200 * 200 * 3 = 120000 bytes, more than this history may hold, so the gray
    // command can't be kept. The stroke made before went with the old history.
    history = EditHistory(workImage, 100000);
    command(CmdGrayAll);
    const Snapshot gray = snapshotOf(shell);
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.lastEditTooLarge());
    command(CmdUndo);
    EXPECT_EQ(snapshotOf(shell), gray);

    // A stroke that outgrows the memory on the way: what it painted stays,
    // and neither it nor anything before it can be undone.
    stroke({{0, 0}});
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.lastEditTooLarge());
    // The small step before it has to go as well: its tiles hold the picture from before this
    // stroke, and putting them back under paint that stays would give a picture that never
    // existed.
    stroke({{0, 0}, {100, 0}, {0, 100}, {100, 100}});
    EXPECT_NE(snapshotOf(shell), gray);
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.lastEditTooLarge());
    EXPECT_EQ(history.bytes(), 0u);
    // An edit that fits starts recording again and clears the too-large flag.
    stroke({{20, 20}});
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.lastEditTooLarge());
}

// The ways another picture can take the place of the one being edited.
enum class Replace { Open, Paste, Drop };

class ReplaceTest : public EditHistoryTest, public ::testing::WithParamInterface<Replace> {
protected:
    // Replaces the picture by the file at `path` the way the test names;
    // a paste takes the file's bytes, and the picture has no file then.
    void replaceWith(const std::string& path) {
        switch (GetParam()) {
        case Replace::Open:
            platform.openAnswers.push_back(path);
            command(CmdOpen);
            break;
        // The braces are required: without them the jump to the next case would pass the
        // initialisation of `file`, which C++ doesn't allow.
        case Replace::Paste: {
            // Binary mode keeps the bytes as they are; text mode may translate line ends on some
            // platforms and so damage the picture.
            std::ifstream file(path, std::ios::binary);
            platform.clipboard = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
            command(CmdPaste);
            break;
        }
        case Replace::Drop:
            dispatchEvent(shell, AppEvent::drop({path}));
            break;
        }
    }
    // A pasted picture has no file, so the current path is expected to be empty then.
    std::string pathAfterReplace(const std::string& path) const {
        return GetParam() == Replace::Paste ? std::string() : path;
    }
};

TEST_P(ReplaceTest, TheReplacedPictureComesBackWithItsFileAndItsOwnSteps) {
    const std::string first = folder.file("first.bmp");
    writeBmp(first, 60, 40, positionColour);
    open(first);
    const Snapshot opened = snapshotOf(shell);
    EXPECT_FALSE(history.unsaved());
    stroke({{5, 5}, {30, 20}});
    const Snapshot stroked = snapshotOf(shell);
    EXPECT_TRUE(history.unsaved());

    const std::string second = folder.file("second.bmp");
    // The factors keep each channel within a byte: at most 24 * 9 = 216 for x and 34 * 7 = 238 for
    // y.
    writeBmp(second, 25, 35, [](int x, int y) { return rgb(x * 9, y * 7, 200); });
    replaceWith(second);
    const Snapshot replacement = snapshotOf(shell);
    EXPECT_EQ(replacement.width, 25);
    EXPECT_EQ(shell.state.currentPath, pathAfterReplace(second));
    // A picture from a file matches that file and counts as saved. A pasted one is in no file yet,
    // so it is unsaved from the start.
    EXPECT_EQ(history.unsaved(), GetParam() == Replace::Paste);

    command(CmdUndo);
    EXPECT_EQ(snapshotOf(shell), stroked);
    EXPECT_EQ(shell.state.currentPath, first);
    EXPECT_EQ(platform.canvasWidth, 60) << "the window fits the picture that came back";
    EXPECT_EQ(shell.canvas.height(), 40);
    // The far corner of the 60 x 40 picture lies outside the 25 x 35 replacement, so it can only
    // be right if the canvas grew back and was redrawn. Pixels are held as blue, green, red, hence
    // the reversed indexes.
    const std::uint8_t* corner = imageRef(shell.state.images, workImage)->row(39) + 59 * 3;
    EXPECT_EQ(canvasColourAt(shell.canvas, 59, 39), rgb(corner[2], corner[1], corner[0]));
    EXPECT_TRUE(history.unsaved());
    command(CmdUndo);
    EXPECT_EQ(snapshotOf(shell), opened);
    // Being unsaved follows the position in the history, not the number of edits: back at the
    // picture as opened, it matches its file again.
    EXPECT_FALSE(history.unsaved());
    EXPECT_FALSE(history.canUndo());

    command(CmdRedo);
    command(CmdRedo);
    EXPECT_EQ(snapshotOf(shell), replacement);
    EXPECT_EQ(shell.state.currentPath, pathAfterReplace(second));
    EXPECT_EQ(platform.canvasWidth, 25);
    EXPECT_EQ(history.unsaved(), GetParam() == Replace::Paste);

    // Save after undo writes the picture that came back over its own file.
    command(CmdUndo);
    command(CmdSave);
    EXPECT_FALSE(history.unsaved());
    // Reads the file into a store of its own, so the comparison is with what is on disk and not
    // with the picture in the shell. With both ends given, std::equal also fails on different
    // lengths.
    ImageStore saved;
    ASSERT_TRUE(loadImage(saved, 0, first));
    EXPECT_TRUE(std::equal(saved.image(0)->pixels.begin(), saved.image(0)->pixels.end(),
                           stroked.bytes.begin(), stroked.bytes.end()));
}

TEST_P(ReplaceTest, WhatCantBeReadLeavesThePictureAndItsHistory) {
    openBmp(60, 40);
    stroke({{5, 5}, {30, 20}});
    const Snapshot stroked = snapshotOf(shell);
    const std::string garbage = folder.file("garbage.bmp");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(garbage) << "BM but no picture";
    for (const std::string& path : {garbage, folder.file("missing.bmp")}) {
        // A paste sees only bytes, never a path. Reading the missing file would just give an empty
        // clipboard, so only the garbage is pasted.
        if (GetParam() == Replace::Paste && path != garbage) continue;
        replaceWith(path);
        EXPECT_EQ(snapshotOf(shell), stroked);
        EXPECT_EQ(shell.state.currentPath, folder.file("picture.bmp"));
        EXPECT_EQ(history.undoSteps(), 1u);
        EXPECT_FALSE(history.canRedo());
        EXPECT_TRUE(history.unsaved());
    }
    EXPECT_FALSE(platform.errors.empty());
}

TEST_P(ReplaceTest, ASavedPictureLeavesNothingToUndo) {
    openBmp(60, 40);
    stroke({{5, 5}});
    // This save makes the difference: the stroke is in the file now, so the replacement keeps no
    // copy and the older stroke step goes too. Without it, undo would bring the picture back.
    command(CmdSave);
    const std::string second = folder.file("second.bmp");
    writeBmp(second, 20, 20, positionColour);
    replaceWith(second);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.bytes(), 0u);
}

// The replaced picture counts against the history's memory like any step:
// older steps make room for it, and one larger than all the memory isn't
// kept, though the new picture still opens.
TEST_P(ReplaceTest, TheMemoryCapHolds) {
    openBmp(100, 100);
    const std::size_t picture = sizeof(Image) + 30000;
    // Gray and mosaic take two copies, and the replaced picture would be a third. With room for
    // two and a half, the mosaic and the replacement remain.
    history = EditHistory(workImage, picture * 5 / 2);
    command(CmdGrayAll);
    command(CmdMosaicAll);
    const std::string second = folder.file("second.bmp");
    writeBmp(second, 100, 100, positionColour);
    replaceWith(second);
    EXPECT_LE(history.bytes(), history.capacity());
    EXPECT_EQ(history.undoSteps(), 2u) << "the gray step went to make room";
    EXPECT_EQ(snapshotOf(shell).width, 100);

    // Half a picture is too little for the gray step and for the replaced picture. What counts is
    // the size of the picture put away, not that of the new one, which at 30 x 30 would fit
    // easily.
    history = EditHistory(workImage, picture / 2);
    command(CmdGrayAll);
    const std::string third = folder.file("third.bmp");
    writeBmp(third, 30, 30, positionColour);
    replaceWith(third);
    EXPECT_EQ(snapshotOf(shell).width, 30);
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.lastEditTooLarge());
}

INSTANTIATE_TEST_SUITE_P(Ways, ReplaceTest,
                         ::testing::Values(Replace::Open, Replace::Paste, Replace::Drop),
                         [](const auto& info) {
                             switch (info.param) {
                             case Replace::Open: return "Open";
                             case Replace::Paste: return "Paste";
                             default: return "Drop";
                             }
                         });

TEST(DefaultHistoryBytesTest, AtMost512MegabytesOrAQuarterOfTheMemory) {
    // The amount depends on the machine, so only its limits are checked: at most 512 * 1048576 =
    // 536870912 bytes, and never zero.
    const std::size_t bytes = defaultHistoryBytes();
    EXPECT_LE(bytes, std::size_t(512) << 20);
    EXPECT_GT(bytes, 0u);
}

// Random strokes, block sizes, tools and whole-picture commands, with some
// undos and redos on the way: undoing everything gives back the opened
// picture byte for byte, and redoing everything the edited one.
class RandomEditsTest : public EditHistoryTest,
                        public ::testing::WithParamInterface<const char*> {
protected:
    // A picture `kind` as it comes from a file: 24 or 32 bits, or read from
    // a 1-bit or palette file (held as 24 bits, saved back at its depth).
    std::string writeSource(const std::string& kind) {
        // A row of 157 * 3 = 471 bytes is padded to 472, so one byte per row belongs to no pixel,
        // and the snapshots compare it too.
        const int width = 157, height = 101;  // rows need padding at 24 bits
        const int depth = kind == "32-bit" ? 32 : 24;
        ImageStore store;
        store.put(0, *createImage(width, height, depth));
        Image& picture = *store.image(0);
        // A fixed seed gives the same source picture on each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < picture.bytesPerPixel() * width; ++x)
                picture.row(y)[x] = std::uint8_t(random());
        const std::string path = folder.file(kind + (kind == "1-bit" ? ".bmp" : ".png"));
        // 0 stands for no depth of its own: the file then gets the depth of the picture, 24 or 32
        // bits.
        const int fileDepth = kind == "1-bit" ? 1 : kind == "palette" ? 8 : 0;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a path.
        EXPECT_TRUE(saveImage(store, 0, path, kind == "1-bit" ? ImageFormat::Bmp : ImageFormat::Png,
                              fileDepth));
        return path;
    }
};

TEST_P(RandomEditsTest, UndoAllGivesTheOpenedPictureAndRedoAllTheEditedOne) {
    const std::string kind = GetParam();
    open(writeSource(kind));
    // Taken after opening and not from the generated pixels, since saving with 1 or 8 bits can't
    // keep all the random colours.
    const Snapshot opened = snapshotOf(shell);
    ASSERT_TRUE(opened.present);
    EXPECT_EQ(opened.depth, kind == "32-bit" ? 32 : 24);
    EXPECT_EQ(opened.fileDepth, kind == "1-bit" ? 1 : kind == "palette" ? 8 : opened.depth);

    std::mt19937 random(11);
    // Gives 0 to n - 1 and needs n above zero.
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    for (int edit = 0; edit < 60; ++edit) {
        // Out of 20 values, 0 to 4 are commands and the other 15 are strokes, so about three edits
        // in four paint. An undo or redo may come when there is nothing to take back or repeat.
        const int choice = below(20);
        if (choice == 0) {
            command(CmdGrayAll);
        } else if (choice == 1) {
            command(CmdMosaicAll);
        } else if (choice == 2) {
            command(below(2) ? CmdGrayArea : CmdMosaicArea);
        } else if (choice == 3) {
            command(CmdUndo);
        } else if (choice == 4) {
            command(CmdRedo);
        } else {
            // x runs from -20 to 179 and y from -20 to 119 on a 157 x 101 picture, so strokes also
            // start, cross and end outside it.
            dispatchEvent(shell, press(below(200) - 20, below(140) - 20));
            for (int move = below(6); move > 0; --move) {
                // The block size may change in the middle of a stroke.
                if (below(4) == 0)
                    dispatchEvent(shell, AppEvent::wheel(wheelWordFor(120 * (below(3) - 1))));
                dispatchEvent(shell, drag(below(200) - 20, below(140) - 20));
            }
            dispatchEvent(shell, release(0, 0));
        }
    }
    while (history.canRedo()) command(CmdRedo);
    // Taken only after all redos, so it is the newest state in the history, the one the last loop
    // has to come back to.
    const Snapshot edited = snapshotOf(shell);
    // If the edits had changed nothing, the comparisons below would pass without proving anything.
    ASSERT_NE(edited, opened);

    while (history.canUndo()) command(CmdUndo);
    // Getting back this far needs each step to be still held. Even 60 whole copies at 32 bits take
    // only 60 * 157 * 4 * 101 bytes, about 3.8 million.
    EXPECT_EQ(snapshotOf(shell), opened);
    while (history.canRedo()) command(CmdRedo);
    EXPECT_EQ(snapshotOf(shell), edited);
}

INSTANTIATE_TEST_SUITE_P(Sources, RandomEditsTest,
                         ::testing::Values("24-bit", "32-bit", "1-bit", "palette"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Test names may not contain hyphens, so "24-bit" becomes "24bit".
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
}  // namespace tessary

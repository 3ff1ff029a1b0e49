/*
 * Drives the commands that find faces or text and hide them, from the menu event to the changed
 * pixels, with a scripted finder and a fake platform in place of real detection and windows. A
 * menu event puts a search on the platform's background list, and finishBackgroundWork runs it and
 * lets its boxes reach shell.find. Clicks then change which boxes are selected, and the hide
 * command alters the picture and adds an undo step. A test that needs boxes must therefore finish
 * the background work first, and dialog answers must be queued before the event that opens the
 * dialog.
 */
#include "app/commands/find_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "app/commands/brush_commands.h"
#include "app/commands/command_ids.h"
#include "app/commands/context_menu.h"
#include "app/commands/event_dispatch.h"
#include "tests/app/shell/fake_platform.h"
#include "tests/memory_ceiling.h"
#include "tools/detect/finders_built.h"
#include "tools/rect_operations.h"

namespace tessary {
namespace {

// Answers the searches with `queued` in turn, then each with `answer`.
struct FakeFinder : Finder {
    // Stays as set after a search, so repeated searches get the same boxes until a test changes
    // it.
    FindOutcome answer;
    // The search methods are const, so what they use up or record has to be mutable.
    mutable std::deque<FindOutcome> queued;
    mutable int faceSearches = 0;
    mutable int textSearches = 0;
    mutable std::vector<TextPreset> lastPresets;
    mutable std::string lastExpression;
    mutable std::string lastRegion;

    // A line as long as a wide screenshot gives, for the real matcher.
    std::string line;
    // Keeps the result of running the real matcher on `line`, which is empty unless a test fills
    // it.
    mutable std::size_t lastMatches = 0;

    // The stop token is ignored: a search called after a stop request would still return its
    // boxes. Dropping an unwanted result is thus left to the commands under test.
    FindOutcome findFaces(const Image&, std::stop_token) const override {
        ++faceSearches;
        return next();
    }
    FindOutcome findText(const Image&, const TextPattern& pattern,
                         std::stop_token) const override {
        // What the pattern carries is recorded here, so tests can compare it with what was chosen
        // in the dialog.
        ++textSearches;
        lastPresets = pattern.presets();
        lastExpression = pattern.expression();
        lastRegion = pattern.region();
        // Runs inside the search itself, so a pattern that stalled the matcher would hold up
        // finishBackgroundWork.
        lastMatches = pattern.matchesIn(line).size();
        return next();
    }
    FindOutcome next() const {
        // With two outcomes queued, the first two searches take one each and a third falls back to
        // `answer`.
        if (queued.empty()) return answer;
        FindOutcome outcome = queued.front();
        queued.pop_front();
        return outcome;
    }
};

// Returns a copy, so a snapshot taken before a command can be compared with the picture after it.
// The work image slot must hold a picture, as the reference is followed without a check.
std::vector<std::uint8_t> bytesOf(const Shell& shell) {
    const Image& picture = *imageRef(shell.state.images, workImage);
    return {picture.pixels.begin(), picture.pixels.end()};
}

// Keeps the order of shell.find.boxes, so with the fixture's boxes index 1 is the large one.
std::vector<bool> selection(const Shell& shell) {
    std::vector<bool> selected;
    for (const ProposedBox& box : shell.find.boxes) selected.push_back(box.selected);
    return selected;
}

// Makes a press unless told otherwise; moves and releases made here carry LeftButton as well.
AppEvent click(int x, int y, CanvasEventKind kind = CanvasEventKind::LeftButtonDown) {
    return AppEvent::canvasInput({kind, x, y, LeftButton});
}

// Gives each test a shell with an 80 by 60 picture and a finder that reports four boxes.
// Rectangles are left, top, right, bottom, with right and bottom just outside: {72, 52, 80, 60}
// ends at the picture's last pixel, (79, 59).
class FindCommandsTest : public ::testing::Test {
protected:
    FakeShell fake;
    // Shared with the shell, so a test can change the answers and read the counters while the
    // shell holds the same finder.
    std::shared_ptr<FakeFinder> finder = std::make_shared<FakeFinder>();
    // Apart, nested (the small one inside the large one) and at the edge.
    const std::vector<PixelRect> found{{4, 4, 20, 14}, {30, 10, 70, 50}, {40, 20, 50, 30},
                                       {72, 52, 80, 60}};

    void SetUp() override {
        fake.shell.finder = finder;
        finder->answer.boxes = found;
        open(24);
    }

    // Puts the picture straight into the image store rather than going through the open command,
    // so no file or dialog is needed.
    void open(int depth) {
        Image picture = *createImage(80, 60, depth);
        // Neighbouring bytes differ, so covering or averaging an area shows up in a comparison.
        // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte
        // 256 is 1792 + 1, which is 1 in eight bits.
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels.data()[i] = std::uint8_t(i * 7 + i / 251);
        fake.shell.state.images.put(workImage, std::move(picture));
        // Undo counts start from zero after this, also when a test opens a second picture in a
        // loop.
        fake.shell.history.clear();
    }

    // Does both halves of a search, the request and the delivery. Tests that look at the time
    // between them send the menu event themselves.
    void findFaces() {
        dispatchEvent(fake.shell, AppEvent::menu(CmdFindFaces));
        fake.platform.finishBackgroundWork();
    }
};

TEST_F(FindCommandsTest, SearchRunsInTheBackgroundThenShowsEveryBoxSelected) {
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindFaces));
    EXPECT_TRUE(fake.platform.busy);
    EXPECT_TRUE(inFindMode(fake.shell));
    // Find mode begins with the request, so it can be on while there are no boxes yet.
    EXPECT_TRUE(fake.shell.find.boxes.empty());
    ASSERT_EQ(fake.platform.background.size(), 1u);
    EXPECT_EQ(finder->faceSearches, 0);  // not on the event thread

    fake.platform.finishBackgroundWork();
    EXPECT_FALSE(fake.platform.busy);
    EXPECT_EQ(finder->faceSearches, 1);
    EXPECT_EQ(selection(fake.shell), (std::vector<bool>{true, true, true, true}));
    // Shown at once, the outlines over the picture.
    EXPECT_EQ(fake.platform.shownView.boxes.size(), found.size());
    EXPECT_TRUE(fake.platform.errors.empty());
    EXPECT_TRUE(fake.platform.notices.empty());
}

// The outlines are the screen's only: the canvas buffer, the picture and so
// every saved file keep the picture's own pixels, at every zoom.
TEST_F(FindCommandsTest, OutlinesAreShownButNeverDrawnIntoThePicture) {
    // Taken before the search, so it would also catch a change made by entering find mode.
    const auto opened = bytesOf(fake.shell);
    // The canvas gets the picture's own size, so the rows of the two can be compared in full
    // below.
    fake.shell.canvas.resize(80, 60);
    findFaces();
    // Actual size and a step on either side of it, since the outlines are placed in device
    // coordinates that depend on the zoom.
    for (int step : {kActualSizeStep, kActualSizeStep + 2, kActualSizeStep - 3}) {
        fake.shell.view.zoomStep = step;
        // The zoom step was set directly on the view, so the redraw has to be asked for before
        // shownView is read.
        fake.shell.redrawView();
        const CanvasView& shown = fake.platform.shownView;
        ASSERT_EQ(shown.boxes.size(), found.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(shown.boxes[i].area.left, deviceRect(found[i], shown.zoom).left);
        const Image& buffer = fake.shell.canvas.pixels();
        const Image& picture = *imageRef(fake.shell.state.images, workImage);
        // Compares 80 pixels of 3 bytes, 240 bytes a row, and goes row by row so that padding at
        // the row ends doesn't matter.
        for (int y = 0; y < 60; ++y)
            ASSERT_TRUE(std::equal(picture.row(y), picture.row(y) + 80 * 3, buffer.row(y))) << y;
    }
    EXPECT_EQ(bytesOf(fake.shell), opened);
}

TEST_F(FindCommandsTest, LeftClicksToggleTheBoxUnderThemAndNeverPaint) {
    const auto opened = bytesOf(fake.shell);
    findFaces();
    using Selection = std::vector<bool>;
    // The rows build on each other: `after` is the state left by that click and all those above
    // it. Point (45, 25) lies in the large box and in the small one, and the small one is toggled.
    // Point (40, 20) is the small box's own corner and counts as inside, while (20, 14) is the
    // first box's excluded corner and changes nothing.
    const struct {
        const char* name;
        int x, y;
        Selection after;
    } clicks[] = {
        {"first box", 10, 10, {false, true, true, true}},
        {"outside every box", 25, 5, {false, true, true, true}},
        {"large box only", 32, 45, {false, false, true, true}},
        {"inside both: the smaller", 45, 25, {false, false, false, true}},
        {"the smaller again", 40, 20, {false, false, true, true}},
        {"last pixel of the edge box", 79, 59, {false, false, true, false}},
        {"just past the first box", 20, 14, {false, false, true, false}},
        {"first box again", 4, 4, {true, false, true, false}},
    };
    for (const auto& c : clicks) {
        dispatchEvent(fake.shell, click(c.x, c.y));
        // Dragging and letting go neither paint nor toggle again.
        dispatchEvent(fake.shell, click(c.x + 3, c.y + 2, CanvasEventKind::MouseMove));
        // The move and release often end in the box that was pressed, as (45, 25) to (48, 27) in
        // the small one. A second toggle there would undo the first and show in the comparison.
        dispatchEvent(fake.shell, click(c.x + 3, c.y + 2, CanvasEventKind::LeftButtonUp));
        EXPECT_EQ(selection(fake.shell), c.after) << c.name;
    }
    // The wheel still sets the block size, and brings no brush frame back.
    dispatchEvent(fake.shell, AppEvent::wheel(wheelWordFor(-120)));
    // One notch of -120 leaves the size at 11, and the title must follow it.
    EXPECT_EQ(fake.shell.state.blockSize, 11);
    EXPECT_EQ(fake.platform.title, "Tessary 0.9a,s:11");
    EXPECT_EQ(bytesOf(fake.shell), opened);
    // Selecting boxes is not an edit, so it leaves no step to undo.
    EXPECT_FALSE(fake.shell.history.canUndo());
    EXPECT_FALSE(fake.shell.view.frame.has_value());
}

// Each way to hide, on both depths: exactly the selected boxes change, as the
// rectangle operations change them, in one step that undo takes back whole.
TEST_F(FindCommandsTest, EnterHidesExactlyTheSelectedBoxesAsOneStep) {
    // `chosen` matters for text rows alone. The face rows hold Cover there and still expect the
    // face mosaic, since a face search opens no text dialog.
    const struct {
        const char* name;
        int depth;
        bool text;
        HideStyle chosen;  // in the text dialog
        BoxHiding expected;
    } cases[] = {
        {"faces are mosaicked, 24 bits", 24, false, HideStyle::Cover, BoxHiding::FaceMosaic},
        {"faces are mosaicked, 32 bits", 32, false, HideStyle::Cover, BoxHiding::FaceMosaic},
        {"text covered", 24, true, HideStyle::Cover, BoxHiding::Cover},
        {"text covered, 32 bits", 32, true, HideStyle::Cover, BoxHiding::Cover},
        {"text mosaicked from around it", 24, true, HideStyle::Mosaic, BoxHiding::TextMosaic},
        {"text mosaicked, 32 bits", 32, true, HideStyle::Mosaic, BoxHiding::TextMosaic},
        {"text erased", 24, true, HideStyle::Erase, BoxHiding::Erase},
        {"text erased, 32 bits", 32, true, HideStyle::Erase, BoxHiding::Erase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh picture and an empty history for each row; otherwise the step count below would
        // grow from row to row.
        open(c.depth);
        dispatchEvent(fake.shell, AppEvent::menu(CmdGrayAll));  // an earlier step
        // Taken after the graying, so undo must return to the gray picture and not to the one
        // first opened.
        const auto before = bytesOf(fake.shell);
        if (c.text) {
            fake.platform.textAnswers.push_back(TextRequest{{TextPreset::Email}, "", c.chosen});
            dispatchEvent(fake.shell, AppEvent::menu(CmdFindText));
        } else {
            dispatchEvent(fake.shell, AppEvent::menu(CmdFindFaces));
        }
        fake.platform.finishBackgroundWork();
        // (32, 45) is inside the large box but outside the small one, so box 1 is deselected and
        // 0, 2 and 3 remain.
        dispatchEvent(fake.shell, click(32, 45));  // leaves out the large box
        dispatchEvent(fake.shell, AppEvent::menu(CmdHideFound));

        // Copied for its size and depth; the pixels are then set back to those from before hiding.
        Image expected = *imageRef(fake.shell.state.images, workImage);
        expected.pixels.assign(before.begin(), before.end());
        // The small box lies within the deselected large one, so its pixels must change while
        // those around it stay.
        const PixelRect kept[] = {found[0], found[2], found[3]};
        // Works on `expected` in place, giving the bytes that the command has to match.
        EXPECT_EQ(hideBoxes(expected, kept, c.expected).hidden.size(), 3u);
        const auto hidden = bytesOf(fake.shell);
        EXPECT_EQ(hidden,
                  std::vector<std::uint8_t>(expected.pixels.begin(), expected.pixels.end()));
        // Without this the comparison above would also pass if neither side had changed a pixel.
        EXPECT_NE(hidden, before);
        EXPECT_FALSE(inFindMode(fake.shell));
        EXPECT_TRUE(fake.platform.shownView.boxes.empty());
        // One step for the graying and one for the three boxes together.
        EXPECT_EQ(fake.shell.history.undoSteps(), 2u);

        dispatchEvent(fake.shell, AppEvent::menu(CmdUndo));
        EXPECT_EQ(bytesOf(fake.shell), before);
        dispatchEvent(fake.shell, AppEvent::menu(CmdRedo));
        EXPECT_EQ(bytesOf(fake.shell), hidden);
    }
}

// A face the mosaic couldn't hide for lack of memory stays outlined and
// selected, with a message, so that nobody takes it for hidden; the box
// hidden beside it stays hidden.
TEST_F(FindCommandsTest, ABoxLeftUnhiddenForLackOfMemoryStaysShownWithAMessage) {
    if (!test::kMemoryCeilingWorks)
        GTEST_SKIP() << "no memory ceiling can be set under a sanitizer or an emulator";
    // At 3 bytes a pixel this is 27,000,000 bytes. The ceiling below is 45 << 20, or 47,185,920:
    // enough for one copy of that area but not for two.
    fake.shell.state.images.put(workImage, *createImage(3000, 3000, 24));
    // The small box needs just 192 bytes, so it can be hidden even when the large one can't.
    const PixelRect large{0, 0, 3000, 3000}, small{0, 0, 8, 8};
    finder->answer.boxes = {large, small};
    findFaces();
    // Room for the history's copy of both boxes, not for the mosaic's too.
    EXPECT_EQ(test::underMemoryCeiling(45 << 20,
                                       [&] {
                                           hideFoundCommand(fake.shell);
                                           // The checks are folded into one number, 0 for success,
                                           // which is compared outside the memory ceiling.
                                           const FindState& find = fake.shell.find;
                                           // One box left means that the small one was hidden and
                                           // taken off the list, while the large one kept its
                                           // outline and selection.
                                           const bool shown = find.boxes.size() == 1 &&
                                                              find.boxes[0].area == large &&
                                                              find.boxes[0].selected;
                                           const bool told =
                                               fake.platform.errors ==
                                               std::vector<std::string>{
                                                   "not enough memory to hide 1 box"};
                                           // The small box did change the picture, so that part
                                           // must still be possible to undo.
                                           const bool undoable = fake.shell.history.canUndo();
                                           return shown && told && undoable ? 0 : 1;
                                       }),
              0);
}

TEST_F(FindCommandsTest, EscapeLeavesTheModeAndChangesNothing) {
    const auto opened = bytesOf(fake.shell);
    findFaces();
    dispatchEvent(fake.shell, AppEvent::menu(CmdLeaveFind));
    EXPECT_FALSE(inFindMode(fake.shell));
    EXPECT_TRUE(fake.platform.shownView.boxes.empty());
    EXPECT_EQ(bytesOf(fake.shell), opened);
    EXPECT_FALSE(fake.shell.history.canUndo());
    // Leaving find mode must not also end the program.
    EXPECT_FALSE(fake.platform.quitCalled);
    // Enter after that hides nothing, and the brush paints again.
    dispatchEvent(fake.shell, AppEvent::menu(CmdHideFound));
    EXPECT_EQ(bytesOf(fake.shell), opened);
    dispatchEvent(fake.shell, click(10, 10));
    // The release completes the stroke, which then counts as a step to undo.
    dispatchEvent(fake.shell, click(10, 10, CanvasEventKind::LeftButtonUp));
    EXPECT_TRUE(fake.shell.history.canUndo());

    // While the search runs, Escape lets it go: its boxes never come.
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindFaces));
    dispatchEvent(fake.shell, AppEvent::menu(CmdLeaveFind));
    // Busy ends with the leave command itself, before the background work has been finished.
    EXPECT_FALSE(fake.platform.busy);
    // The abandoned work is still carried through here, so a late result gets its chance to arrive
    // and has to be ignored.
    fake.platform.finishBackgroundWork();
    EXPECT_FALSE(inFindMode(fake.shell));
    EXPECT_TRUE(fake.platform.notices.empty());
}

TEST_F(FindCommandsTest, AResultForAPictureSinceReplacedIsDropped) {
    TempFolder folder;
    const std::string other = folder.file("other.bmp");
    writeBmp(other, 50, 40, positionColour);
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindFaces));
    // Queued after the search has started and before CmdOpen, which takes it as the file to open.
    fake.platform.openAnswers.push_back(other);
    dispatchEvent(fake.shell, AppEvent::menu(CmdOpen));
    // Opening another picture ends the busy state at once, without waiting for the old search.
    EXPECT_FALSE(fake.platform.busy);
    fake.platform.finishBackgroundWork();
    EXPECT_FALSE(inFindMode(fake.shell));
    EXPECT_TRUE(fake.platform.shownView.boxes.empty());

    // A paste replaces the picture as well; so does a newer search the older.
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindFaces));
    // The BMP file's bytes, read in binary mode so none are translated, serve as the clipboard's
    // content.
    std::ifstream file(other, std::ios::binary);
    fake.platform.clipboard.emplace(std::istreambuf_iterator<char>(file),
                                    std::istreambuf_iterator<char>());
    dispatchEvent(fake.shell, AppEvent::menu(CmdPaste));
    fake.platform.finishBackgroundWork();
    EXPECT_FALSE(inFindMode(fake.shell));

    // The older search takes the four boxes and the newer one the single box. One box at the end
    // shows that the newer result won; four would mean that the older one was kept.
    finder->queued = {{found, ""}, {{{1, 1, 5, 5}}, ""}};
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindFaces));
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindFaces));
    fake.platform.finishBackgroundWork();
    ASSERT_EQ(fake.shell.find.boxes.size(), 1u);
    EXPECT_FALSE(fake.platform.busy);
    EXPECT_TRUE(fake.platform.errors.empty());
    EXPECT_TRUE(fake.platform.notices.empty());
}

TEST_F(FindCommandsTest, NothingFoundOrAFailedSearchIsToldAndChangesNothing) {
    const auto opened = bytesOf(fake.shell);
    // No boxes and no error text means a search that worked but found nothing, which is told as a
    // notice and not as an error.
    finder->answer.boxes.clear();
    findFaces();
    fake.platform.textAnswers.push_back(TextRequest{{TextPreset::Phone}, "", HideStyle::Cover});
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindText));
    fake.platform.finishBackgroundWork();
    EXPECT_EQ(fake.platform.notices, (std::vector<std::string>{"No faces found", "No text found"}));

    // The boxes are still empty, so the error text alone makes this a failure. The list compared
    // below holds just this message, so the two empty results before it raised no error.
    finder->answer.error = "no language data for English";
    findFaces();
    EXPECT_EQ(fake.platform.errors, (std::vector<std::string>{"no language data for English"}));
    EXPECT_FALSE(inFindMode(fake.shell));
    EXPECT_FALSE(fake.platform.busy);
    EXPECT_EQ(bytesOf(fake.shell), opened);
    EXPECT_FALSE(fake.shell.history.canUndo());
}

TEST_F(FindCommandsTest, AnUnknownCountryIsRefusedBeforeAnySearchAndOfferedAgain) {
    // The countries are the finders' to know: a build without them takes any
    // two capitals, and then refuses the search itself.
    if (!findersBuilt()) GTEST_SKIP() << kFindersNotBuilt;
    const TextRequest unknownRegion{{TextPreset::Phone}, "", HideStyle::Cover, "XX"};
    // The first dialog gets the unknown country and the second is cancelled, so the second call
    // serves just to see what the dialog offers.
    fake.platform.textAnswers = {unknownRegion, std::nullopt};
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindText));
    EXPECT_EQ(fake.platform.errors,
              (std::vector<std::string>{"no country with the code 'XX' (two capitals, as DE or GB)"}));
    // Nothing was queued, so the refusal came before the search and not from it.
    EXPECT_TRUE(fake.platform.background.empty());
    EXPECT_FALSE(inFindMode(fake.shell));
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindText));
    ASSERT_EQ(fake.platform.textDialogsOffered.size(), 2u);
    EXPECT_EQ(fake.platform.textDialogsOffered[1].region, "XX");
}

TEST_F(FindCommandsTest, TextDialogChoicesReachTheFinderAndABadPatternIsRefused) {
    // Presets and style are valid here, so the unclosed bracket is what gets the request refused.
    const TextRequest bad{{TextPreset::Email}, "(unclosed", HideStyle::Mosaic};
    fake.platform.textAnswers = {bad, std::nullopt};
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindText));
    ASSERT_EQ(fake.platform.errors.size(), 1u);
    // The message must quote the expression, so the user can see which pattern was meant.
    EXPECT_NE(fake.platform.errors[0].find("(unclosed"), std::string::npos)
        << fake.platform.errors[0];
    EXPECT_TRUE(fake.platform.background.empty());
    EXPECT_FALSE(inFindMode(fake.shell));

    // The dialog first offers every preset, then comes back with what was
    // chosen; cancelling does nothing.
    EXPECT_EQ(fake.platform.textDialogsOffered[0].presets.size(), std::size(kTextPresets));
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindText));
    ASSERT_EQ(fake.platform.textDialogsOffered.size(), 2u);
    // A refused request is remembered too, so the user can correct the pattern instead of typing
    // it again.
    EXPECT_EQ(fake.platform.textDialogsOffered[1].expression, "(unclosed");
    EXPECT_EQ(fake.platform.textDialogsOffered[1].style, HideStyle::Mosaic);
    EXPECT_TRUE(fake.platform.background.empty());

    // Preset, expression and region all differ from the refused request, so values left over from
    // it would be noticed.
    fake.platform.textAnswers = {TextRequest{{TextPreset::Email, TextPreset::Iban}, "ID-[0-9]+",
                                             HideStyle::Cover, "CH"}};
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindText));
    fake.platform.finishBackgroundWork();
    EXPECT_EQ(finder->lastPresets, (std::vector<TextPreset>{TextPreset::Email, TextPreset::Iban}));
    EXPECT_EQ(finder->lastExpression, "ID-[0-9]+");
    EXPECT_EQ(finder->lastRegion, "CH");
    EXPECT_EQ(fake.shell.find.boxes.size(), found.size());
}

// Patterns that crash or stall a backtracking matcher: refused with the
// reason before any search starts, or matched in one pass by the search.
TEST_F(FindCommandsTest, AHostilePatternIsRefusedOrSearchedNeverHangs) {
    // Ninety times 17 characters, then 40 letters and a "!", make 1571. The "!" keeps (a+)+$ from
    // matching at the end, so a backtracking matcher would try the many ways of splitting the 40
    // letters between the two repeats.
    for (int i = 0; i < 90; ++i) finder->line += "account aaaaaaaa ";
    finder->line += std::string(40, 'a') + "!";
    // The refused rows are very deep nesting, a very long expression and a lookbehind. The others
    // are valid patterns with repeats inside repeats or overlapping choices, which must be
    // accepted and searched.
    const struct {
        std::string expression;
        bool refused;
    } cases[] = {
        {std::string(16000, '(') + "a" + std::string(16000, ')'), true},
        {std::string(1001, 'x'), true},
        {"(?<=a)b", true},
        {"(a+)+$", false},
        {"(.*)*x", false},
        {"(a|aa)+$", false},
        {"([a-z ]+)*x", false},
        {std::string(30, '(') + "a|b" + [] {
             // Closes each of the 30 groups with a star of its own, giving 30 nested repeats
             // around a|b.
             std::string close;
             for (int i = 0; i < 30; ++i) close += ")*";
             return close;
         }(), false},
    };
    for (const auto& c : cases) {
        // Cut to 30 characters, as the longest expression has 32,001.
        SCOPED_TRACE(c.expression.substr(0, 30));
        // The fake collects messages across rows, and the checks below count those of this row.
        fake.platform.errors.clear();
        // No presets, so the expression is all there is to search for.
        fake.platform.textAnswers = {TextRequest{{}, c.expression, HideStyle::Cover}};
        dispatchEvent(fake.shell, AppEvent::menu(CmdFindText));
        if (c.refused) {
            ASSERT_EQ(fake.platform.errors.size(), 1u);
            EXPECT_NE(fake.platform.errors[0].find("pattern"), std::string::npos);
            EXPECT_TRUE(fake.platform.background.empty());
        } else {
            EXPECT_TRUE(fake.platform.errors.empty());
            // The real matcher runs over `line` during this call, so a pattern that stalls would
            // hang the test here.
            fake.platform.finishBackgroundWork();
            EXPECT_EQ(finder->lastExpression, c.expression);
        }
        // An accepted pattern leaves its boxes on screen, so the mode is left before the next row.
        leaveFindCommand(fake.shell);
    }
}

// Whatever makes a running search's result unwanted (a newer search,
// another picture opened or pasted, quitting) asks it to stop, so that its
// thread doesn't go on reading for nobody.
TEST_F(FindCommandsTest, WhatReplacesARunningSearchAsksItToStop) {
    TempFolder folder;
    const std::string other = folder.file("other.bmp");
    writeBmp(other, 50, 40, positionColour);
    std::ifstream file(other, std::ios::binary);
    fake.platform.clipboard.emplace(std::istreambuf_iterator<char>(file),
                                    std::istreambuf_iterator<char>());
    fake.platform.openAnswers.push_back(other);
    // Quitting comes last, after the replacements that leave the program running.
    for (int replacement : {CmdFindFaces, CmdOpen, CmdPaste, CmdQuit}) {
        SCOPED_TRACE(replacement);
        dispatchEvent(fake.shell, AppEvent::menu(CmdFindFaces));
        // Taken before the replacement, because a newer search may put another stop source in its
        // place. A token stays tied to the source it came from, so it still tells about the older
        // search.
        const std::stop_token running = fake.shell.find.stop.get_token();
        EXPECT_FALSE(running.stop_requested());
        dispatchEvent(fake.shell, AppEvent::menu(replacement));
        EXPECT_TRUE(running.stop_requested());
        // Clears the waiting work, so the next round starts with its own search alone.
        fake.platform.finishBackgroundWork();
    }
}

TEST_F(FindCommandsTest, ContextMenuOffersTheSearchesForAPictureThatCanBeEdited) {
    auto enabled = [&](int commandId) {
        for (const ContextMenuEntry& entry : contextMenuEntries(fake.shell))
            if (entry.commandId == commandId) return entry.enabled;
        // Without this a missing entry would look the same as a disabled one and the checks for
        // false would pass.
        ADD_FAILURE() << "no entry " << commandId;
        return false;
    };
    EXPECT_TRUE(enabled(CmdFindFaces));
    EXPECT_TRUE(enabled(CmdFindText));
    // A picture that can be drawn but not edited: the slot is filled, yet hiding could not change
    // its pixels.
    fake.shell.state.images.put(workImage, *createDrawOnlyImage(16, 16, 32));
    EXPECT_FALSE(enabled(CmdFindFaces));
    EXPECT_FALSE(enabled(CmdFindText));
    // The event is sent although the entry is disabled, so the command must refuse by itself as
    // well.
    dispatchEvent(fake.shell, AppEvent::menu(CmdFindFaces));
    EXPECT_TRUE(fake.platform.background.empty());
    // With no picture at all the entry has to be disabled too, so building the menu must cope with
    // an empty slot.
    fake.shell.state.images.clear(workImage);
    EXPECT_FALSE(enabled(CmdFindFaces));
}

}  // namespace
}  // namespace tessary

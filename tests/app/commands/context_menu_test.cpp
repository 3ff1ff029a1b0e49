/*
 * Drives the context menu through a fake shell and checks what it offers and what its commands do.
 * Two helpers turn the entries into plain values, one into lines of text and one into enabled
 * flags, so a whole group is compared at once. Events go in through dispatchEvent, and the outcome
 * is read from the shell's state, the marks the fake platform recorded and a freshly built menu.
 * Each test has a shell of its own, but the steps inside a test build on one another, so their
 * order matters. The last test follows the chosen tool through to the pixels it paints.
 */
#include "app/commands/context_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/commands/brush_commands.h"
#include "app/commands/command_ids.h"
#include "app/commands/event_dispatch.h"
#include "app/view/zoom.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

// The menu's Area section as text, one line per entry: "[Area]", "Mosaic *"
// when checked; or from the section `from` up to the finders. The edits above
// have tests of their own.
std::vector<std::string> shown(const Shell& shell, const std::string& from = "Area") {
    std::vector<std::string> lines;
    const std::vector<ContextMenuEntry> entries = contextMenuEntries(shell);
    // A label that isn't in the menu leaves nothing to list, so the caller's comparison fails on
    // an empty result.
    auto entry = entries.begin();
    while (entry != entries.end() && entry->label != from) ++entry;
    for (; entry != entries.end(); ++entry) {
        // Area is listed to the menu's end, so an entry added after Cover shows up as a
        // difference.
        if (from != "Area" && entry->commandId == CmdFindFaces) break;
        switch (entry->kind) {
        case ContextMenuEntry::Kind::Section:
            lines.push_back("[" + entry->label + "]");
            break;
        case ContextMenuEntry::Kind::Separator:
            lines.push_back("-");
            break;
        case ContextMenuEntry::Kind::Command:
            // The label carries its shortcut after a tab, so the mark lands behind the key:
            // "Brush\tB *". Expected lines without "(off)" thereby also claim that the entry is
            // enabled.
            lines.push_back(entry->label + (entry->checked ? " *" : "") +
                            (entry->enabled ? "" : " (off)"));
            break;
        }
    }
    return lines;
}

TEST(ContextMenuTest, ChoosesTheAreaToolAndKeepsTheMenuBarsMarksTrue) {
    FakeShell fake;
    using Lines = std::vector<std::string>;
    using Checks = std::map<int, bool>;
    EXPECT_EQ(shown(fake.shell), (Lines{"[Area]", "Mosaic *", "Gray", "Cover"}));
    EXPECT_EQ(shown(fake.shell, "Shape"),
              (Lines{"[Shape]", "Brush\tB *", "Rectangle\tR", "-", "Erase\tE", "-"}));
    // This walks the whole menu, so an edit or zoom entry that became checkable would fail too.
    for (const ContextMenuEntry& entry : contextMenuEntries(fake.shell))
        EXPECT_EQ(entry.checkable, areaToolFor(entry.commandId).has_value() ||
                                       entry.commandId == CmdBrushShape ||
                                       entry.commandId == CmdRectangleShape)
            << entry.label;

    // Choosing Cover or Erase takes both Area marks away.
    dispatchEvent(fake.shell, AppEvent::menu(CmdCoverArea));
    EXPECT_EQ(fake.shell.state.areaTool, AreaTool::Cover);
    // The whole map is compared, so a mark set for Cover or Erase in the menu bar would fail as
    // well.
    EXPECT_EQ(fake.platform.checks, (Checks{{CmdMosaicArea, false}, {CmdGrayArea, false}}));
    EXPECT_EQ(shown(fake.shell), (Lines{"[Area]", "Mosaic", "Gray", "Cover *"}));
    dispatchEvent(fake.shell, AppEvent::menu(CmdEraseArea));
    EXPECT_EQ(fake.shell.state.areaTool, AreaTool::Erase);
    EXPECT_EQ(fake.platform.checks, (Checks{{CmdMosaicArea, false}, {CmdGrayArea, false}}));
    EXPECT_EQ(shown(fake.shell), (Lines{"[Area]", "Mosaic", "Gray", "Cover"}));
    // Tool and shape are separate state: Brush keeps its mark while Erase is the tool, so two
    // marks stand here together.
    EXPECT_EQ(shown(fake.shell, "Shape"),
              (Lines{"[Shape]", "Brush\tB *", "Rectangle\tR", "-", "Erase\tE *", "-"}));

    // Either menu bar entry brings its mark back, and the context menu follows.
    dispatchEvent(fake.shell, AppEvent::menu(CmdGrayArea));
    EXPECT_EQ(fake.platform.checks, (Checks{{CmdMosaicArea, false}, {CmdGrayArea, true}}));
    EXPECT_EQ(shown(fake.shell), (Lines{"[Area]", "Mosaic", "Gray *", "Cover"}));
    // Cover goes first so that Mosaic's mark returns from both being off, not by taking over from
    // Gray.
    dispatchEvent(fake.shell, AppEvent::menu(CmdCoverArea));
    dispatchEvent(fake.shell, AppEvent::menu(CmdMosaicArea));
    EXPECT_EQ(fake.platform.checks, (Checks{{CmdMosaicArea, true}, {CmdGrayArea, false}}));
    EXPECT_EQ(shown(fake.shell), (Lines{"[Area]", "Mosaic *", "Gray", "Cover"}));
    EXPECT_EQ(fake.platform.canvasShows, 0);

    // The shape's mark moves between its two entries, without a picture too.
    dispatchEvent(fake.shell, AppEvent::menu(CmdRectangleShape));
    EXPECT_EQ(fake.shell.state.shape, AreaShape::Rectangle);
    EXPECT_EQ(shown(fake.shell, "Shape"),
              (Lines{"[Shape]", "Brush\tB", "Rectangle\tR *", "-", "Erase\tE", "-"}));
    dispatchEvent(fake.shell, AppEvent::menu(CmdBrushShape));
    EXPECT_EQ(fake.shell.state.shape, AreaShape::Brush);
}

// Whether each zoom entry would act, in menu order.
std::vector<bool> zoomEntriesEnabled(const Shell& shell) {
    std::vector<bool> enabled;
    // The filter is a range of ids, so a command numbered between these two would add a flag and
    // break the four-flag lists below.
    for (const ContextMenuEntry& entry : contextMenuEntries(shell))
        if (entry.commandId >= CmdZoomIn && entry.commandId <= CmdFitToScreen)
            enabled.push_back(entry.enabled);
    return enabled;
}

TEST(ContextMenuTest, ZoomEntriesActOnlyWhereAStepIsLeft) {
    FakeShell fake;
    using Enabled = std::vector<bool>;
    EXPECT_EQ(zoomEntriesEnabled(fake.shell), (Enabled{false, false, false, false}));
    fake.shell.state.images.put(workImage, *createImage(30, 20, 24));
    EXPECT_EQ(zoomEntriesEnabled(fake.shell), (Enabled{true, true, true, true}));
    // As many steps as there are zoom levels reach the end from any start; the same count then
    // leads from the top to the bottom.
    for (int i = 0; i < kZoomStepCount; ++i) dispatchEvent(fake.shell, AppEvent::menu(CmdZoomIn));
    EXPECT_EQ(zoomEntriesEnabled(fake.shell), (Enabled{false, true, true, true}));
    for (int i = 0; i < kZoomStepCount; ++i) dispatchEvent(fake.shell, AppEvent::menu(CmdZoomOut));
    EXPECT_EQ(zoomEntriesEnabled(fake.shell), (Enabled{true, false, true, true}));
}

TEST(ContextMenuTest, ACoverStrokePaintsOpaqueBlackSquares) {
    FakeShell fake;
    Image picture = *createImage(60, 40, 32);  // clear black: alpha 0 everywhere
    // Alpha becomes 0x80 as well, so a square has to change all four bytes, raising alpha to 255.
    for (std::uint8_t& byte : picture.pixels) byte = 0x80;
    fake.shell.state.images.put(workImage, std::move(picture));
    fake.shell.state.blockSize = 2;  // squares of 20 pixels
    dispatchEvent(fake.shell, AppEvent::menu(CmdCoverArea));
    dispatchEvent(fake.shell,
                  AppEvent::canvasInput({CanvasEventKind::LeftButtonDown, 5, 3, LeftButton}));
    // The pointer at 51, 31 gives a square at 50, 30, both rounded down to a multiple of the block
    // size 2. Its 20 pixels would reach 70, 50, so 10 x 10 remain inside the picture. Nothing is
    // expected between the two squares.
    dispatchEvent(fake.shell,
                  AppEvent::canvasInput({CanvasEventKind::MouseMove, 51, 31, LeftButton}));
    const Image& after = *fake.shell.state.images.image(workImage);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            // Squares at (4, 2) and, cut by the edges, at (50, 30).
            const bool covered = (x >= 4 && x < 24 && y >= 2 && y < 22) || (x >= 50 && y >= 30);
            const std::uint8_t* p = after.row(y) + x * 4;
            // Ints make a failure print as numbers, where std::uint8_t would print as characters.
            const std::array<int, 4> expected =
                covered ? std::array{0, 0, 0, 255} : std::array{0x80, 0x80, 0x80, 0x80};
            ASSERT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), expected) << x << "," << y;
        }
}

}  // namespace
}  // namespace tessary

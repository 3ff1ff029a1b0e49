/*
 * Holds one constant table that ties a command's id to its keys, handler, greying test, check mark
 * and menu places, and answers the lookups built on it. Menus take their rows from here, and a
 * chosen id comes back to be looked up again and have its handler run with the Shell. Nothing is
 * cached: greying and check marks are worked out from the Shell passed in at each call. Row order
 * matters to the context menu and the key bindings, so a row can't be moved just to change its
 * place on the menu bar.
 */
#include "app/commands/command_table.h"

#include <algorithm>

#include "app/commands/brush_commands.h"
#include "app/commands/edit_commands.h"
#include "app/commands/file_commands.h"
#include "app/commands/find_commands.h"
#include "app/commands/rectangle_commands.h"
#include "app/commands/view_commands.h"
#include "app/view/zoom.h"

namespace tessary {

namespace {

// Null while workImage holds no picture, so callers test the pointer before reading through it.
const Image* pictureOf(const Shell& shell) { return imageRef(shell.state.images, workImage); }

// True for a draw-only picture as well, which is why copying and zooming use this test and Save As
// and the finders use the stricter one below.
bool hasPicture(const Shell& shell) { return pictureOf(shell) != nullptr; }

// A picture read from an icon can be shown but not written, and what is
// found in it couldn't be hidden.
bool hasEditablePicture(const Shell& shell) {
    // The null test has to come first, as drawOnly is read through the pointer. Greying alone
    // doesn't stop a key, so saveAsCommand and the find commands make the same check themselves.
    const Image* picture = pictureOf(shell);
    return picture != nullptr && !picture->drawOnly;
}

using Group = ContextGroup;

// The context menu's order, which is also the order the keys are bound in;
// the menu bar orders its entries by their place.
const CommandRow kCommands[] = {
    {CmdQuit, "Quit", {"Ctrl+Q"}, shutdown, nullptr, nullptr, {"File", 30, nullptr, true},
     Group::None, true},
    {CmdOpen, "Open...", {"Ctrl+O"}, openCommand, nullptr, nullptr, {"File", 10}, Group::None, true},
    {CmdSave, "Save", {"Ctrl+S"}, saveCommand, nullptr, nullptr, {"File", 20}, Group::None, true},
    {CmdGrayAll, "Gray all", {}, grayAllCommand, nullptr, nullptr, {"Image/Gray", 40, "All"}},
    {CmdMosaicAll, "Mosaic all", {}, mosaicAllCommand, nullptr, nullptr,
     {"Image/Tessary", 50, "All"}},
    {CmdUndo, "Undo", {"Ctrl+Z"}, undoCommand,
     [](const Shell& shell) { return shell.history.canUndo(); }, nullptr, {"Edit", 100},
     Group::History},
    {CmdRedo, "Redo", {"Ctrl+Shift+Z", "Ctrl+Y"}, redoCommand,
     [](const Shell& shell) { return shell.history.canRedo(); }, nullptr, {"Edit", 101},
     Group::History},
    {CmdCopy, "Copy", {"Ctrl+C"}, copyCommand, hasPicture, nullptr, {"Edit", 110, nullptr, true},
     Group::Transfer},
    {CmdPaste, "Paste", {"Ctrl+V"}, pasteCommand,
     [](const Shell& shell) { return shell.platform.clipboardHasPicture(); }, nullptr,
     {"Edit", 111}, Group::Transfer},
    {CmdSaveAs, "Save As...", {"Ctrl+Shift+S"}, saveAsCommand, hasEditablePicture, nullptr,
     {"File", 21}, Group::Transfer},
    {CmdZoomIn, "Zoom in", {"Ctrl++", "Ctrl+="}, zoomIn,
     [](const Shell& shell) {
         // stepAbove gives an empty optional when there is no further step, which greys the entry
         // at the top of the zoom range.
         return hasPicture(shell) && stepAbove(shell.view.zoom()).has_value();
     },
     nullptr, {"View", 200}, Group::View},
    {CmdZoomOut, "Zoom out", {"Ctrl+-"}, zoomOut,
     [](const Shell& shell) { return hasPicture(shell) && stepBelow(shell.view.zoom()).has_value(); },
     nullptr, {"View", 201}, Group::View},
    {CmdActualSize, "Actual size", {"Ctrl+0"}, zoomToActualSize, hasPicture, nullptr,
     {"View", 202}, Group::View},
    {CmdFitToScreen, "Fit to screen", {"Ctrl+9"}, zoomToFitScreen, hasPicture, nullptr,
     {"View", 203}, Group::View},
    // Before the finders, so that the context menu still ends with the
    // finders and the three area tools it has always ended with.
    {CmdBrushShape, "Brush", {"B"}, selectBrushShape, nullptr,
     [](const Shell& shell) { return shell.state.shape == AreaShape::Brush; },
     {"Image", 90, nullptr, true}, Group::Shape},
    {CmdRectangleShape, "Rectangle", {"R"}, selectRectangleShape, nullptr,
     [](const Shell& shell) { return shell.state.shape == AreaShape::Rectangle; },
     {"Image", 91}, Group::Shape},
    {CmdEraseArea, "Erase", {"E"}, [](Shell& shell) { selectAreaTool(shell, CmdEraseArea); },
     nullptr, [](const Shell& shell) { return shell.state.areaTool == AreaTool::Erase; },
     {"Image", 80, nullptr, true}, Group::Erase},
    {CmdFindFaces, "Find faces", {}, findFacesCommand, hasEditablePicture, nullptr,
     {"Image", 70, nullptr, true}, Group::Find},
    {CmdFindText, "Find text...", {}, findTextCommand, hasEditablePicture, nullptr,
     {"Image", 71}, Group::Find},
    {CmdMosaicArea, "Mosaic", {}, [](Shell& shell) { selectAreaTool(shell, CmdMosaicArea); },
     nullptr, [](const Shell& shell) { return shell.state.areaTool == AreaTool::Mosaic; },
     {"Image/Tessary", 51, "Area"}, Group::Area},
    {CmdGrayArea, "Gray", {}, [](Shell& shell) { selectAreaTool(shell, CmdGrayArea); }, nullptr,
     [](const Shell& shell) { return shell.state.areaTool == AreaTool::Gray; },
     {"Image/Gray", 41, "Area"}, Group::Area},
    {CmdCoverArea, "Cover", {}, [](Shell& shell) { selectAreaTool(shell, CmdCoverArea); },
     nullptr, [](const Shell& shell) { return shell.state.areaTool == AreaTool::Cover; },
     {"Image", 60}, Group::Area},
    // Enter and Escape while found boxes are awaited or shown; the window
    // reads those keys itself, as they mean something else outside that mode.
    {CmdHideFound, "Hide found", {}, hideFoundCommand},
    {CmdLeaveFind, "Leave find", {}, leaveFindCommand},
    // Escape while a rectangle is dragged, read by the window likewise.
    {CmdCancelRectangle, "Cancel rectangle", {}, cancelRectangleCommand},
    {CmdScrollLeft, "Scroll left", {"Left"},
     [](Shell& shell) { scrollByKey(shell, ScrollKey::Left); }},
    {CmdScrollRight, "Scroll right", {"Right"},
     [](Shell& shell) { scrollByKey(shell, ScrollKey::Right); }},
    {CmdScrollUp, "Scroll up", {"Up"}, [](Shell& shell) { scrollByKey(shell, ScrollKey::Up); }},
    {CmdScrollDown, "Scroll down", {"Down"},
     [](Shell& shell) { scrollByKey(shell, ScrollKey::Down); }},
    {CmdScrollPageUp, "Page up", {"PgUp"},
     [](Shell& shell) { scrollByKey(shell, ScrollKey::PageUp); }},
    {CmdScrollPageDown, "Page down", {"PgDown"},
     [](Shell& shell) { scrollByKey(shell, ScrollKey::PageDown); }},
    {CmdScrollHome, "Scroll to the start", {"Home"},
     [](Shell& shell) { scrollByKey(shell, ScrollKey::Home); }},
    {CmdScrollEnd, "Scroll to the end", {"End"},
     [](Shell& shell) { scrollByKey(shell, ScrollKey::End); }},
};

}  // namespace

// The span and pointers to its rows stay valid for the whole run, because the table has static
// storage and is never changed.
std::span<const CommandRow> commandTable() { return kCommands; }

// A search rather than an index, because rows don't stand in id order: id 0 is CmdOpen, but the
// first row is Quit.
const CommandRow* commandRow(int commandId) {
    for (const CommandRow& row : kCommands)
        if (row.id == commandId) return &row;
    // Reached for ids such as -1, which context menu sections and separators carry.
    return nullptr;
}

// Sorts pointers and leaves the table alone, since its own order still serves the context menu and
// the keys. Quit is the first row but has order 30, so it lands after Open (10), Save (20) and
// Save As (21).
std::vector<const CommandRow*> menuBarEntries() {
    std::vector<const CommandRow*> entries;
    // Rows without a menu name, such as the scroll keys, are left out here, so callers can read
    // menuBar.menu without a null test.
    for (const CommandRow& row : kCommands)
        if (row.menuBar.menu) entries.push_back(&row);
    // The orders in the table all differ now; if two rows ever shared one, the stable sort would
    // keep them in table order.
    std::stable_sort(entries.begin(), entries.end(), [](const CommandRow* a, const CommandRow* b) {
        return a->menuBar.order < b->menuBar.order;
    });
    return entries;
}

// Walks the sorted entries and keeps a title the first time it turns up. With the present orders
// that gives File (from 10), Image (from 40), Edit (from 100) and View (from 200).
std::vector<MenuTitle> menuBarTitles() {
    std::vector<MenuTitle> titles;
    for (const CommandRow* row : menuBarEntries()) {
        const std::string path = row->menuBar.menu;
        // "Image/Gray" is cut at index 5 to "Image"; without a slash find gives npos and substr
        // keeps the whole name.
        const std::string title = path.substr(0, path.find('/'));
        // Submenus of one menu yield the same title again, so known ones are skipped. The key
        // comes from the first letter alone: a new title needs a letter other than F, I, E or V,
        // or two menus would share a key.
        if (std::none_of(titles.begin(), titles.end(),
                         [&](const MenuTitle& known) { return known.title == title; }))
            titles.push_back({title, "Alt+" + title.substr(0, 1)});
    }
    return titles;
}

// The label is passed apart from the row because a menu bar entry may have its own, as "All" for
// "Gray all". It must not be null.
std::string menuText(const char* label, const CommandRow& row) {
    std::string text = label;
    // A row without keys has null here and gets no tab. Redo shows Ctrl+Shift+Z only, though
    // Ctrl+Y is bound too.
    if (row.keys[0]) text += std::string("\t") + row.keys[0];
    return text;
}

// A null result makes contextMenuEntries draw a separator instead, except above the first group.
const char* contextGroupTitle(ContextGroup group) {
    if (group == ContextGroup::Area) return "Area";
    if (group == ContextGroup::Shape) return "Shape";
    return nullptr;
}

bool commandAvailable(const Shell& shell, int commandId) {
    const CommandRow* row = commandRow(commandId);
    // An unknown id counts as available, as does a row without a test; the order of the checks
    // keeps null pointers from being followed.
    return !row || !row->canAct || row->canAct(shell);
}

// Doesn't ask commandAvailable first, so a handler must itself cope with having nothing to act on,
// as saveAsCommand does by returning when there is no picture.
void runCommand(Shell& shell, int commandId) {
    if (const CommandRow* row = commandRow(commandId); row && row->handler) row->handler(shell);
}

}  // namespace tessary

/*
 * Keeps one static table of commands and answers every question about them from it: the menu text,
 * whether a command can act now, and which handler runs. Ids arrive from menus and shortcuts,
 * commandRow turns an id into its row, and the row's function pointers do the rest. They take the
 * Shell as an argument, so the table holds no state and greying and check marks follow the shell
 * at the moment of asking.
 */
#include "app/commands/command_table.h"

#include "app/commands/brush_commands.h"
#include "app/commands/edit_commands.h"
#include "app/commands/file_commands.h"
#include "app/commands/find_commands.h"
#include "app/commands/view_commands.h"
#include "app/view/zoom.h"

namespace tessary {

namespace {

const Image* pictureOf(const Shell& shell) { return imageRef(shell.state.images, workImage); }

// Enough for copying and zooming, which also work on a picture that is drawOnly.
bool hasPicture(const Shell& shell) { return pictureOf(shell) != nullptr; }

// A picture read from an icon can be shown but not written, and what is
// found in it couldn't be hidden.
bool hasEditablePicture(const Shell& shell) {
    const Image* picture = pictureOf(shell);
    // The null test has to come first, as drawOnly is read through the pointer.
    return picture != nullptr && !picture->drawOnly;
}

using Group = ContextGroup;

// The context menu's order, which is also the order the keys are bound in;
// the menu bar orders its entries by their place.
const CommandRow kCommands[] = {
    {CmdQuit, "Quit", {"Ctrl+Q"}, shutdown, nullptr, nullptr, {"File", 3, nullptr, true}},
    {CmdOpen, "Open...", {"Ctrl+O"}, openCommand, nullptr, nullptr, {"File", 1}},
    {CmdSave, "Save", {"Ctrl+S"}, saveCommand, nullptr, nullptr, {"File", 2}},
    {CmdGrayAll, "Gray all", {}, grayAllCommand, nullptr, nullptr, {"Image/Gray", 5, "All"}},
    {CmdMosaicAll, "Mosaic all", {}, mosaicAllCommand, nullptr, nullptr,
     {"Image/Tessary", 7, "All"}},
    {CmdUndo, "Undo", {"Ctrl+Z"}, undoCommand,
     [](const Shell& shell) { return shell.history.canUndo(); }, nullptr, {}, Group::History},
    {CmdRedo, "Redo", {"Ctrl+Shift+Z", "Ctrl+Y"}, redoCommand,
     [](const Shell& shell) { return shell.history.canRedo(); }, nullptr, {}, Group::History},
    {CmdCopy, "Copy", {"Ctrl+C"}, copyCommand, hasPicture, nullptr, {}, Group::Transfer},
    {CmdPaste, "Paste", {"Ctrl+V"}, pasteCommand,
     [](const Shell& shell) { return shell.platform.clipboardHasPicture(); }, nullptr, {},
     Group::Transfer},
    {CmdSaveAs, "Save As...", {"Ctrl+Shift+S"}, saveAsCommand, hasEditablePicture, nullptr, {},
     Group::Transfer},
    {CmdZoomIn, "Zoom in", {"Ctrl++", "Ctrl+="}, zoomIn,
     [](const Shell& shell) {
         // Steps run from 0 to kZoomStepCount - 1: with a count of 10, step 8 could still go up (9
         // < 10) but step 9 could not.
         return hasPicture(shell) && shell.view.zoomStep + 1 < kZoomStepCount;
     },
     nullptr, {}, Group::View},
    {CmdZoomOut, "Zoom out", {"Ctrl+-"}, zoomOut,
     [](const Shell& shell) { return hasPicture(shell) && shell.view.zoomStep > 0; }, nullptr,
     {}, Group::View},
    {CmdActualSize, "Actual size", {"Ctrl+0"}, zoomToActualSize, hasPicture, nullptr, {},
     Group::View},
    {CmdFitToScreen, "Fit to screen", {"Ctrl+9"}, zoomToFitScreen, hasPicture, nullptr, {},
     Group::View},
    {CmdFindFaces, "Find faces", {}, findFacesCommand, hasEditablePicture, nullptr, {},
     Group::Find},
    {CmdFindText, "Find text...", {}, findTextCommand, hasEditablePicture, nullptr, {},
     Group::Find},
    {CmdMosaicArea, "Mosaic", {}, [](Shell& shell) { selectAreaTool(shell, CmdMosaicArea); },
     nullptr, [](const Shell& shell) { return shell.state.areaTool == AreaTool::Mosaic; },
     {"Image/Tessary", 8, "Area"}, Group::Area},
    {CmdGrayArea, "Gray", {}, [](Shell& shell) { selectAreaTool(shell, CmdGrayArea); }, nullptr,
     [](const Shell& shell) { return shell.state.areaTool == AreaTool::Gray; },
     {"Image/Gray", 6, "Area"}, Group::Area},
    {CmdCoverArea, "Cover", {}, [](Shell& shell) { selectAreaTool(shell, CmdCoverArea); },
     nullptr, [](const Shell& shell) { return shell.state.areaTool == AreaTool::Cover; }, {},
     Group::Area},
    // Enter and Escape while found boxes are awaited or shown; the window
    // reads those keys itself, as they mean something else outside that mode.
    {CmdHideFound, "Hide found", {}, hideFoundCommand},
    {CmdLeaveFind, "Leave find", {}, leaveFindCommand},
};

}  // namespace

// The span views a static array, so it and pointers to its rows stay valid while the program runs.
std::span<const CommandRow> commandTable() { return kCommands; }

const CommandRow* commandRow(int commandId) {
    // The rows stand in menu order, not id order (CmdOpen is 0 but comes second), so the id can't
    // serve as an index.
    for (const CommandRow& row : kCommands)
        if (row.id == commandId) return &row;
    return nullptr;
}

std::string menuText(const char* label, const CommandRow& row) {
    std::string text = label;
    // Redo becomes "Redo", a tab and "Ctrl+Shift+Z", its second key left out; a row with empty
    // keys, such as Gray all, gets no tab.
    if (row.keys[0]) text += std::string("\t") + row.keys[0];
    return text;
}

const char* contextGroupTitle(ContextGroup group) {
    // For a null title contextMenuEntries puts a separator instead, except before the first group.
    return group == ContextGroup::Area ? "Area" : nullptr;
}

bool commandAvailable(const Shell& shell, int commandId) {
    const CommandRow* row = commandRow(commandId);
    // An unknown id or a row without canAct counts as available, and the order of the tests keeps
    // null pointers from being used.
    return !row || !row->canAct || row->canAct(shell);
}

void runCommand(Shell& shell, int commandId) {
    // canAct isn't asked here, so a handler must cope with running while its entry would be grey,
    // as saveAsCommand does by testing the picture again.
    if (const CommandRow* row = commandRow(commandId); row && row->handler) row->handler(shell);
}

}  // namespace tessary

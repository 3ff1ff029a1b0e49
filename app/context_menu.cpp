/*
 * Builds the context menu afresh from the shell's state: edit, view and find commands, then the
 * area tools with the current one checked. The entries carry command ids and run nothing
 * themselves.
 */
#include "app/context_menu.h"

#include "app/command_availability.h"
#include "app/command_ids.h"

namespace tessary {

std::vector<ContextMenuEntry> contextMenuEntries(const Shell& shell) {
    using Kind = ContextMenuEntry::Kind;
    const AreaTool tool = shell.state.areaTool;
    // Compares the current tool with the one the entry chooses, so with Gray current, Mosaic and
    // Cover come out unchecked. These entries are enabled whatever the state of the picture.
    auto areaTool = [&](const char* label, int commandId, AreaTool chooses) {
        return ContextMenuEntry{Kind::Command, label, commandId, true, tool == chooses, true};
    };
    // Each edit shows its keys after the tab, as the menu bar's entries do,
    // and is greyed out where it wouldn't act.
    auto edit = [&](const char* label, int commandId) {
        return ContextMenuEntry{Kind::Command, label, commandId, false, false,
                                commandAvailable(shell, commandId)};
    };
    // One separator is copied into the list wherever a group ends. Its id of -1 belongs to no
    // command, and dispatch drops negative ids.
    const ContextMenuEntry separator{Kind::Separator, "", -1, false, false, true};
    return {
        edit("Undo\tCtrl+Z", CmdUndo),
        edit("Redo\tCtrl+Shift+Z", CmdRedo),
        separator,
        edit("Copy\tCtrl+C", CmdCopy),
        edit("Paste\tCtrl+V", CmdPaste),
        edit("Save As...\tCtrl+Shift+S", CmdSaveAs),
        separator,
        edit("Zoom in\tCtrl++", CmdZoomIn),
        edit("Zoom out\tCtrl+-", CmdZoomOut),
        edit("Actual size\tCtrl+0", CmdActualSize),
        edit("Fit to screen\tCtrl+9", CmdFitToScreen),
        separator,
        edit("Find faces", CmdFindFaces),
        edit("Find text...", CmdFindText),
        {Kind::Section, "Area", -1, false, false, true},
        areaTool("Mosaic", CmdMosaicArea, AreaTool::Mosaic),
        areaTool("Gray", CmdGrayArea, AreaTool::Gray),
        areaTool("Cover", CmdCoverArea, AreaTool::Cover),
    };
}

}  // namespace tessary

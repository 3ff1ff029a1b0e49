#pragma once

namespace tessary {

// What a menu entry or a shortcut delivers; a shortcut and the entry with the
// same id can't be told apart.
enum CommandId : int {
    CmdOpen = 0,
    CmdSave = 1,
    CmdQuit = 2,
    CmdMosaicAll = 3,
    CmdMosaicArea = 4,
    CmdGrayAll = 5,
    CmdGrayArea = 6,
    // The view's commands: shortcuts, and entries of menus other than the
    // menu bar.
    CmdZoomIn = 7,
    CmdZoomOut = 8,
    CmdActualSize = 9,
    CmdFitToScreen = 10,
    // Reached by their shortcuts and the canvas's context menu only.
    CmdUndo = 11,
    CmdRedo = 12,
    CmdCopy = 13,
    CmdPaste = 14,
    CmdSaveAs = 15,
    // Reached from the canvas's context menu only.
    CmdCoverArea = 16,
    CmdFindFaces = 17,
    CmdFindText = 18,
    // Enter and Escape while found boxes are awaited or shown.
    CmdHideFound = 19,
    CmdLeaveFind = 20,
};

// One past the largest id: the size of a table indexed by command id.
inline constexpr int kCommandCount = CmdLeaveFind + 1;

}  // namespace tessary

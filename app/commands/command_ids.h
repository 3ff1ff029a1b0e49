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
    // The View menu's.
    CmdZoomIn = 7,
    CmdZoomOut = 8,
    CmdActualSize = 9,
    CmdFitToScreen = 10,
    // The Edit menu's, and File's Save As.
    CmdUndo = 11,
    CmdRedo = 12,
    CmdCopy = 13,
    CmdPaste = 14,
    CmdSaveAs = 15,
    // The Image menu's after its submenus.
    CmdCoverArea = 16,
    CmdFindFaces = 17,
    CmdFindText = 18,
    // Enter and Escape while found boxes are awaited or shown.
    CmdHideFound = 19,
    CmdLeaveFind = 20,
    // The fourth area tool, and the shapes a left-button drag paints.
    CmdEraseArea = 21,
    CmdBrushShape = 22,
    CmdRectangleShape = 23,
    // Escape while a rectangle is being dragged.
    CmdCancelRectangle = 24,
    // The keys that scroll a view larger than the window.
    CmdScrollLeft = 25,
    CmdScrollRight = 26,
    CmdScrollUp = 27,
    CmdScrollDown = 28,
    CmdScrollPageUp = 29,
    CmdScrollPageDown = 30,
    CmdScrollHome = 31,
    CmdScrollEnd = 32,
};

// One past the largest id: the size of a table indexed by command id.
inline constexpr int kCommandCount = CmdScrollEnd + 1;

}  // namespace tessary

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
    // Reached by their shortcuts and the canvas's context menu only.
    CmdUndo = 11,
    CmdRedo = 12,
    CmdCopy = 13,
    CmdPaste = 14,
    CmdSaveAs = 15,
    // Reached from the canvas's context menu only.
    CmdCoverArea = 16,
};

}  // namespace tessary

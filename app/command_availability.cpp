#include "app/command_availability.h"

#include "app/command_ids.h"
#include "app/zoom.h"

namespace tessary {

bool commandAvailable(const Shell& shell, int commandId) {
    const Image* picture = imageRef(shell.state.images, workImage);
    switch (commandId) {
    case CmdUndo:
        return shell.history.canUndo();
    case CmdRedo:
        return shell.history.canRedo();
    case CmdCopy:
        return picture != nullptr;
    case CmdPaste:
        return shell.platform.clipboardHasPicture();
    case CmdSaveAs:
        // A picture read from an icon can be shown but not written.
        return picture != nullptr && !picture->drawOnly;
    case CmdZoomIn:
        return picture != nullptr && shell.view.zoomStep + 1 < kZoomStepCount;
    case CmdZoomOut:
        return picture != nullptr && shell.view.zoomStep > 0;
    case CmdActualSize:
    case CmdFitToScreen:
        return picture != nullptr;
    case CmdFindFaces:
    case CmdFindText:
        // What is found in a picture that can't be edited couldn't be hidden.
        return picture != nullptr && !picture->drawOnly;
    default:
        return true;
    }
}

}  // namespace tessary

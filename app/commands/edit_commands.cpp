/*
 * Runs the whole-picture tools and the history's steps on the shell's images, then repaints.
 */
#include "app/commands/edit_commands.h"

#include "tools/gray.h"
#include "tools/whole_mosaic.h"

namespace tessary {

// The whole-picture tools repaint even when they changed nothing.
void grayAllCommand(Shell& shell) {
    // The history must see the images before the tool changes them, or undo would have nothing
    // earlier to restore.
    shell.history.beforeWholeChange(shell.state.images);
    grayAll(shell.state);
    shell.redrawCanvas();
}

void mosaicAllCommand(Shell& shell) {
    shell.history.beforeWholeChange(shell.state.images);
    mosaicAll(shell.state);
    shell.redrawCanvas();
}

void undoCommand(Shell& shell) {
    // An empty result means no step was taken, so nothing is repainted.
    if (const auto changed = shell.history.undo(shell.state.images)) shell.redrawParts(*changed);
}

void redoCommand(Shell& shell) {
    if (const auto changed = shell.history.redo(shell.state.images)) shell.redrawParts(*changed);
}

}  // namespace tessary

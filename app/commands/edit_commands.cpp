#include "app/commands/edit_commands.h"

#include "app/shell/view_layout.h"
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

namespace {

// A step that brought back another picture fits the window to it, as opening it did.
void showStep(Shell& shell, const std::optional<std::vector<PixelRect>>& changed) {
    if (!changed) return;
    if (!shell.history.replacedPicture()) return shell.redrawParts(*changed);
    fitToOpenedPicture(shell);
    shell.redrawCanvas();
}

}  // namespace

void undoCommand(Shell& shell) {
    showStep(shell, shell.history.undo(shell.state.images, &shell.state.currentPath));
}

void redoCommand(Shell& shell) {
    showStep(shell, shell.history.redo(shell.state.images, &shell.state.currentPath));
}

}  // namespace tessary

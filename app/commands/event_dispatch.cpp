/*
 * Routes each event by its kind to one handler, which finishes before dispatchEvent returns.
 */
#include "app/commands/event_dispatch.h"

#include "app/commands/brush_commands.h"
#include "app/commands/command_table.h"
#include "app/commands/file_commands.h"
#include "app/commands/input_routing.h"
#include "app/commands/view_commands.h"

namespace tessary {

void dispatchEvent(Shell& shell, const AppEvent& event) {
    switch (event.kind) {
    case EventKind::MenuCommand:
        runCommand(shell, event.commandId);
        break;
    case EventKind::CanvasInput:
        onViewInput(shell, event.canvas);
        break;
    case EventKind::FilesDropped:
        // front() on an empty list is undefined, so an empty drop ends here; of several files only
        // the first is opened.
        if (event.droppedPaths.empty()) break;
        openImageFile(shell, event.droppedPaths.front());
        // openImageFile leaves repainting to its caller; this runs even when the file couldn't be
        // read.
        shell.redrawCanvas();
        break;
    case EventKind::MouseWheel:
        onWheel(shell, event.wheelWord);
        break;
    case EventKind::CloseRequest:
        shutdown(shell);
        break;
    case EventKind::ViewScrolled:
        scrollView(shell, event.scrollX, event.scrollY);
        break;
    }
}

}  // namespace tessary

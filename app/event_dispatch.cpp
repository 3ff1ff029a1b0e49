/*
 * Carries events from the platform to their handlers. The factory functions fill in an AppEvent's
 * kind and the fields that kind uses, and dispatchEvent switches on the kind and reads just those
 * fields. Menu commands take one more step, through a table indexed by command id. Everything runs
 * on the caller's stack, and shutdown serves both the quit command and a close request.
 */
#include "app/event_dispatch.h"

#include <array>
#include <utility>

#include "app/area_brush_commands.h"
#include "app/block_size.h"
#include "app/clipboard_commands.h"
#include "app/command_ids.h"
#include "app/edit_commands.h"
#include "app/find_commands.h"
#include "app/open_image.h"
#include "app/save_as.h"
#include "app/save_image.h"
#include "app/view_commands.h"

namespace tessary {

// The kind is left at AppEvent's default, so this relies on that default being MenuCommand.
AppEvent AppEvent::menu(int commandId) {
    AppEvent event;
    event.commandId = commandId;
    return event;
}

AppEvent AppEvent::canvasInput(const CanvasEvent& canvas) {
    AppEvent event;
    event.kind = EventKind::CanvasInput;
    event.canvas = canvas;
    return event;
}

AppEvent AppEvent::drop(std::vector<std::string> paths) {
    AppEvent event;
    event.kind = EventKind::FilesDropped;
    event.droppedPaths = std::move(paths);
    return event;
}

// The word is passed on undecoded, for onWheel to read.
AppEvent AppEvent::wheel(std::uint32_t word) {
    AppEvent event;
    event.kind = EventKind::MouseWheel;
    event.wheelWord = word;
    return event;
}

AppEvent AppEvent::closeRequest() {
    AppEvent event;
    event.kind = EventKind::CloseRequest;
    return event;
}

AppEvent AppEvent::scroll(int x, int y) {
    AppEvent event;
    event.kind = EventKind::ViewScrolled;
    event.scrollX = x;
    event.scrollY = y;
    return event;
}

namespace {

using CommandHandler = void (*)(Shell&);

// The one place where a command id meets its handler; menu entries and
// shortcuts only deliver the id.
constexpr auto kCommandHandlers = [] {
    // Starts with null in every place, so an id without a line below stays null and runCommand
    // skips it. The table is built at compile time, where an index outside it would not compile.
    std::array<CommandHandler, kCommandCount> table{};
    table[CmdOpen] = openCommand;
    table[CmdSave] = saveCommand;
    table[CmdQuit] = shutdown;
    table[CmdMosaicAll] = mosaicAllCommand;
    // selectAreaTool also needs the id, so a lambda without captures supplies it and still
    // converts to a plain function pointer.
    table[CmdMosaicArea] = [](Shell& shell) { selectAreaTool(shell, CmdMosaicArea); };
    table[CmdGrayAll] = grayAllCommand;
    table[CmdGrayArea] = [](Shell& shell) { selectAreaTool(shell, CmdGrayArea); };
    table[CmdCoverArea] = [](Shell& shell) { selectAreaTool(shell, CmdCoverArea); };
    table[CmdZoomIn] = zoomIn;
    table[CmdZoomOut] = zoomOut;
    table[CmdActualSize] = zoomToActualSize;
    table[CmdFitToScreen] = zoomToFitScreen;
    table[CmdUndo] = undoCommand;
    table[CmdRedo] = redoCommand;
    table[CmdCopy] = copyCommand;
    table[CmdPaste] = pasteCommand;
    table[CmdSaveAs] = saveAsCommand;
    table[CmdFindFaces] = findFacesCommand;
    table[CmdFindText] = findTextCommand;
    table[CmdHideFound] = hideFoundCommand;
    table[CmdLeaveFind] = leaveFindCommand;
    return table;
}();

void runCommand(Shell& shell, int commandId) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (commandId < 0 || std::size_t(commandId) >= kCommandHandlers.size()) return;
    if (CommandHandler handler = kCommandHandlers[std::size_t(commandId)]) handler(shell);
}

}  // namespace

void dispatchEvent(Shell& shell, const AppEvent& event) {
    switch (event.kind) {
    case EventKind::MenuCommand:
        runCommand(shell, event.commandId);
        break;
    case EventKind::CanvasInput:
        onViewInput(shell, event.canvas);
        break;
    case EventKind::FilesDropped:
        // front() on an empty list is undefined, so an empty drop is ignored. Of several files
        // only the first is opened.
        if (event.droppedPaths.empty()) break;
        openImageFile(shell, event.droppedPaths.front());
        // The canvas is redrawn whatever came of the opening, as no result is looked at.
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

void shutdown(Shell& shell) {
    // Pictures and history are released before quit(), so this doesn't depend on quit() returning.
    // The history holds pixels of its own and has to be cleared separately.
    shell.state.images = ImageStore();
    shell.history.clear();
    shell.platform.quit();
}

}  // namespace tessary

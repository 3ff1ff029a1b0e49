#include "app/event_dispatch.h"

#include <array>
#include <utility>

#include "app/block_size.h"
#include "app/command_ids.h"
#include "app/open_image.h"
#include "app/save_image.h"
#include "tools/area_brush.h"
#include "tools/gray.h"
#include "tools/whole_mosaic.h"

namespace tessary {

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

namespace {

using CommandHandler = void (*)(Shell&);

// The one place where a command id meets its handler; menu entries and
// shortcuts only deliver the id. The position in the table is the id.
constexpr std::array<CommandHandler, 7> kCommandHandlers = {
    openCommand,                                                  // CmdOpen
    saveCommand,                                                  // CmdSave
    shutdown,                                                     // CmdQuit
    [](Shell& shell) { mosaicAll(shell.state, shell); },          // CmdMosaicAll
    [](Shell& shell) { selectAreaTool(shell.state, shell, CmdMosaicArea); },
    [](Shell& shell) { grayAll(shell.state, shell); },            // CmdGrayAll
    [](Shell& shell) { selectAreaTool(shell.state, shell, CmdGrayArea); },
};
static_assert(CmdOpen == 0 && CmdSave == 1 && CmdQuit == 2 && CmdMosaicAll == 3 &&
              CmdMosaicArea == 4 && CmdGrayAll == 5 && CmdGrayArea == 6);

void runCommand(Shell& shell, int commandId) {
    if (commandId < 0 || std::size_t(commandId) >= kCommandHandlers.size()) return;
    kCommandHandlers[std::size_t(commandId)](shell);
}

}  // namespace

void dispatchEvent(Shell& shell, const AppEvent& event) {
    switch (event.kind) {
    case EventKind::MenuCommand:
        runCommand(shell, event.commandId);
        break;
    case EventKind::CanvasInput:
        onCanvasEvent(shell.state, shell, event.canvas);
        break;
    case EventKind::FilesDropped:
        if (event.droppedPaths.empty()) break;
        openImageFile(shell, event.droppedPaths.front());
        shell.redrawCanvas();
        break;
    case EventKind::MouseWheel:
        onWheel(shell, event.wheelWord);
        break;
    case EventKind::CloseRequest:
        shutdown(shell);
        break;
    }
}

void shutdown(Shell& shell) {
    shell.state.images = ImageStore();
    shell.platform.quit();
}

}  // namespace tessary

/*
 * Builds events ready for dispatch, each factory setting just the kind and the data that belongs
 * to it.
 */
#include "app/commands/app_event.h"

#include <utility>

namespace tessary {

AppEvent AppEvent::menu(int commandId) {
    // The kind isn't set here because a new AppEvent already is a MenuCommand; this relies on that
    // default.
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
    // Taken by value and moved in, so a caller passing a temporary list copies no strings.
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

AppEvent AppEvent::scroll(int x, int y) {
    AppEvent event;
    event.kind = EventKind::ViewScrolled;
    event.scrollX = x;
    event.scrollY = y;
    return event;
}

}  // namespace tessary

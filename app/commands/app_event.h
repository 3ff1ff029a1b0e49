#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/canvas_event.h"

namespace tessary {

// The kinds of event the window hands to its handlers; the codes are those
// the events have always been known by.
enum class EventKind : int {
    CanvasInput = 13100,
    MenuCommand = 13101,  // a menu entry or its shortcut
    FilesDropped = 13106,
    CloseRequest = 13116,  // the close button, Alt+F4, the system menu
    MouseWheel = 522,
    ViewScrolled = 13120,  // a scroll bar moved by the user
};

// One event with the data its handler reads; the fields of other kinds stay
// at their defaults.
struct AppEvent {
    EventKind kind = EventKind::MenuCommand;
    int commandId = -1;
    CanvasEvent canvas;
    // Kept as a list rather than joined by line feeds: a file name may
    // itself hold one.
    std::vector<std::string> droppedPaths;
    std::uint32_t wheelWord = 0;
    int scrollX = 0;  // the zoomed canvas's pixel the scroll bars put at the top-left
    int scrollY = 0;

    static AppEvent menu(int commandId);
    static AppEvent canvasInput(const CanvasEvent& event);
    static AppEvent drop(std::vector<std::string> paths);
    static AppEvent wheel(std::uint32_t word);
    static AppEvent closeRequest();
    static AppEvent scroll(int x, int y);
};

}  // namespace tessary

#pragma once

namespace tessary {

// The canvas's report kinds; only MouseMove and LeftButtonDown are acted on.
enum class CanvasEventKind : int {
    DoubleClick = 2,
    MouseEnter = 65537,  // the first movement onto the canvas
    MouseMove = 65539,
    LeftButtonDown = 65540,
    LeftButtonUp = 65541,  // ends a stroke; the brush itself ignores it
    Wheel = 65546,
    Other = 0,  // release, leave, keys, focus: reported, never handled
};

enum MouseButton : int {
    LeftButton = 1,
    RightButton = 2,
    MiddleButton = 4,
};

// Pointer position in canvas pixels, (0, 0) top-left; negative or past the
// edge while the canvas holds the pointer during a left drag.
struct CanvasEvent {
    CanvasEventKind kind = CanvasEventKind::Other;
    int mouseX = 0;
    int mouseY = 0;
    int buttons = 0;  // sum of MouseButton flags held
};

}  // namespace tessary

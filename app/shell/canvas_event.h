#pragma once

namespace tessary {

// The canvas's report kinds. The brush acts on MouseMove and LeftButtonDown
// only; the view also on MouseLeave and MiddleButtonDown.
enum class CanvasEventKind : int {
    DoubleClick = 2,
    MouseEnter = 65537,  // the first movement onto the canvas
    MouseLeave = 65538,
    MouseMove = 65539,
    LeftButtonDown = 65540,
    MiddleButtonDown = 65544,
    LeftButtonUp = 65541,  // ends a stroke; the brush itself ignores it
    Wheel = 65546,
    Other = 0,  // release, keys, focus: reported, never handled
};

enum MouseButton : int {
    LeftButton = 1,
    RightButton = 2,
    MiddleButton = 4,
};

// Pointer position in device pixels of the canvas's visible part, (0, 0)
// top-left; negative or past the edge while the canvas holds the pointer
// during a drag. At zoom 1 with nothing scrolled these are canvas pixels.
struct CanvasEvent {
    CanvasEventKind kind = CanvasEventKind::Other;
    int mouseX = 0;
    int mouseY = 0;
    int buttons = 0;  // sum of MouseButton flags held
};

}  // namespace tessary

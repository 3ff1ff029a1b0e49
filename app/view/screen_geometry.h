#pragma once

namespace tessary {

// Sizes and positions in device pixels, as the platform reports them.

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// A point of the screen, measured from the primary screen's top-left corner.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// A rectangle of the screen; (x, y) is its top-left corner, measured from the
// primary screen's top-left corner.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the window puts around its canvas: `width` and `height` are what the
// frame, the title bar and the menu bar add to the canvas's size;
// `scrollBar` is how much room a scroll bar takes beside the picture;
// `menuBarWidth` is how wide the menu bar is with all its menus shown, and
// so the narrowest the canvas below it may be.
struct WindowChrome {
    int width = 0;
    int height = 0;
    int scrollBar = 0;
    int menuBarWidth = 0;
};

}  // namespace tessary

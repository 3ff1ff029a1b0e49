#pragma once

#include "app/app_state.h"
#include "app/canvas_buffer.h"
#include "app/edit_history.h"
#include "app/platform.h"

namespace tessary {

// The window's Qt-free half: the state the handlers share, the canvas buffer
// they draw into and the platform that puts both on screen. The tools change
// the pictures only; the handlers repaint through it.
class Shell {
public:
    explicit Shell(Platform& platform) : platform(platform) {}

    AppState state;
    CanvasBuffer canvas{kStartCanvasWidth, kStartCanvasHeight};
    Platform& platform;
    EditHistory history{workImage};

    // workImage at (0, 0) into the canvas buffer, then on screen.
    void redrawCanvas();
    // The same with the brush frame inverted around the square at (brushX,
    // brushY). With no picture there is nothing the brush could paint, so no
    // frame is drawn either: frames would pile up on the never-cleared buffer.
    void redrawWithBrush();
};

}  // namespace tessary

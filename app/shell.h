#pragma once

#include "app/app_state.h"
#include "app/canvas_buffer.h"
#include "app/platform.h"
#include "tools/tool_screen.h"

namespace tessary {

// The window's Qt-free half: the state the handlers share, the canvas buffer
// they draw into and the platform that puts both on screen. The tools reach
// the screen through it.
class Shell : public ToolScreen {
public:
    explicit Shell(Platform& platform) : platform(platform) {}

    AppState state;
    CanvasBuffer canvas{kStartCanvasWidth, kStartCanvasHeight};
    Platform& platform;

    void setMenuCheck(int commandId, bool checked) override;
    // workImage at (0, 0) into the canvas buffer, then on screen.
    void redrawCanvas() override;
    // The same with the brush frame inverted around the square at (brushX,
    // brushY). With no picture there is nothing the brush could paint, so no
    // frame is drawn either: frames would pile up on the never-cleared buffer.
    void redrawWithBrush() override;
};

}  // namespace tessary

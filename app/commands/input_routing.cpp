/*
 * Records where the pointer is, then hands each canvas event to one handler. View gestures come
 * first, in viewport pixels; what remains is turned into canvas pixels for the find mode, the
 * rectangle or the brush, tested in that order.
 */
#include "app/commands/input_routing.h"

#include "app/commands/brush_commands.h"
#include "app/commands/find_commands.h"
#include "app/commands/rectangle_commands.h"
#include "app/commands/view_commands.h"
#include "app/shell/find_mode.h"

namespace tessary {

void onViewInput(Shell& shell, const CanvasEvent& event) {
    if (event.kind == CanvasEventKind::MouseLeave)
        shell.view.pointer.reset();
    else
        shell.view.pointer = ViewPoint{event.mouseX, event.mouseY};
    switch (event.kind) {
    case CanvasEventKind::MouseLeave:
        shell.takeFrameOff();
        return;
    case CanvasEventKind::MiddleButtonDown:
        panView(shell, event);
        return;
    case CanvasEventKind::MouseMove:
        panView(shell, event);
        break;
    default:
        break;
    }
    // The conversion reads shell.view, which panView may just have scrolled on a move, so it comes
    // after the switch.
    CanvasEvent onCanvas = event;
    onCanvas.mouseX = canvasXAt(shell.view, event.mouseX);
    onCanvas.mouseY = canvasYAt(shell.view, event.mouseY);
    if (inFindMode(shell))
        onFindInput(shell, onCanvas);
    else if (shell.state.shape == AreaShape::Rectangle)
        onRectangleInput(shell, onCanvas);
    else
        onCanvasEvent(shell, onCanvas);
}

}  // namespace tessary

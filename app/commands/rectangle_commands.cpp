#include "app/commands/rectangle_commands.h"

#include <algorithm>

#include "tools/area_rect.h"

namespace tessary {

namespace {

// The history keeps what a rectangle changes in tiles of this side.
constexpr int kRectangleTileSide = 64;

// The rectangle from the pressed pixel to (x, y), both held, cut to the
// picture; none while the pointer is on the pressed pixel.
std::optional<PixelRect> draggedRect(const Shell& shell, int x, int y) {
    const RectangleDrag& drag = shell.state.drag;
    const Image* picture = imageRef(shell.state.images, workImage);
    if (!picture || (x == drag.fromX && y == drag.fromY)) return std::nullopt;
    const PixelRect held = heldRect(std::min(drag.fromX, x), std::min(drag.fromY, y),
                                    std::int64_t(std::max(drag.fromX, x)) + 1,
                                    std::int64_t(std::max(drag.fromY, y)) + 1);
    const PixelRect onPicture = intersected(held, {0, 0, picture->width, picture->height});
    if (onPicture.empty()) return std::nullopt;
    return onPicture;
}

void endDrag(Shell& shell) {
    shell.state.drag = {};
    shell.redrawWithOutline(std::nullopt);
}

void release(Shell& shell, int x, int y) {
    const std::optional<PixelRect> rect = draggedRect(shell, x, y);
    Image* picture = shell.state.images.image(workImage);
    const bool samePicture = picture && picture->pixels.data() == shell.state.drag.picture;
    if (!rect || !samePicture || picture->drawOnly) return endDrag(shell);
    shell.state.drag = {};
    EditHistory& history = shell.history;
    history.beginStroke();
    history.beforeStrokeChange(shell.state.images, *rect, kRectangleTileSide);
    const std::optional<PixelRect> changed = applyToRect(*picture, *rect, shell.state.areaTool);
    history.endStroke();
    if (!changed) {
        shell.redrawWithOutline(std::nullopt);
        return shell.platform.showError("not enough memory to hide the rectangle");
    }
    // The outline lies on the rectangle's own border: the repaint of what
    // changed takes it off too.
    shell.redrawParts({*changed});
}

}  // namespace

void selectBrushShape(Shell& shell) {
    if (shell.state.drag.underway) cancelRectangleCommand(shell);
    shell.state.shape = AreaShape::Brush;
    shell.platform.showShape(AreaShape::Brush);
}

void selectRectangleShape(Shell& shell) {
    shell.state.shape = AreaShape::Rectangle;
    shell.platform.showShape(AreaShape::Rectangle);
    // A brush stroke under way ends here, and no square follows the pointer:
    // a drag paints no squares now.
    shell.history.endStroke();
    shell.takeFrameOff();
}

void onRectangleInput(Shell& shell, const CanvasEvent& event) {
    RectangleDrag& drag = shell.state.drag;
    const bool leftHeld = (event.buttons & LeftButton) != 0;
    switch (event.kind) {
    case CanvasEventKind::LeftButtonDown: {
        const Image* picture = imageRef(shell.state.images, workImage);
        if (!picture) return;
        drag = {true, event.mouseX, event.mouseY, picture->pixels.data()};
        return;
    }
    case CanvasEventKind::MouseMove:
        if (!drag.underway) return;
        // A release the canvas never reported ends the drag with nothing done.
        if (!leftHeld) return endDrag(shell);
        shell.redrawWithOutline(draggedRect(shell, event.mouseX, event.mouseY));
        return;
    case CanvasEventKind::LeftButtonUp:
        if (drag.underway) release(shell, event.mouseX, event.mouseY);
        return;
    default:
        return;
    }
}

bool draggingRectangle(const Shell& shell) { return shell.state.drag.underway; }

void cancelRectangleCommand(Shell& shell) {
    if (shell.state.drag.underway) endDrag(shell);
}

}  // namespace tessary

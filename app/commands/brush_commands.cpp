#include "app/commands/brush_commands.h"

#include <algorithm>
#include <string>

#include "app/commands/command_ids.h"
#include "app/shell/find_mode.h"
#include "tools/area_brush.h"

namespace tessary {

std::optional<AreaTool> areaToolFor(int commandId) {
    if (commandId == CmdMosaicArea) return AreaTool::Mosaic;
    if (commandId == CmdGrayArea) return AreaTool::Gray;
    if (commandId == CmdCoverArea) return AreaTool::Cover;
    if (commandId == CmdEraseArea) return AreaTool::Erase;
    return std::nullopt;
}

void selectAreaTool(Shell& shell, int commandId) {
    const auto tool = areaToolFor(commandId);
    if (!tool) return;
    shell.state.areaTool = *tool;
    shell.platform.setMenuCheck(CmdMosaicArea, *tool == AreaTool::Mosaic);
    shell.platform.setMenuCheck(CmdGrayArea, *tool == AreaTool::Gray);
    // Choosing Cover or Erase leaves neither checked; the menus mark the tool
    // in use from the command table as they open.
}

void onCanvasEvent(Shell& shell, const CanvasEvent& event) {
    recordStroke(shell, event);
    if (event.kind != CanvasEventKind::MouseMove &&
        event.kind != CanvasEventKind::LeftButtonDown)
        return;
    const auto painted =
        moveBrush(shell.state, event.mouseX, event.mouseY, (event.buttons & LeftButton) != 0);
    // The frame follows the pointer whether or not anything was painted.
    shell.redrawWithBrush(painted);
}

void recordStroke(Shell& shell, const CanvasEvent& event) {
    EditHistory& history = shell.history;
    const bool leftHeld = (event.buttons & LeftButton) != 0;
    switch (event.kind) {
    case CanvasEventKind::LeftButtonDown:
        history.beginStroke();
        break;
    case CanvasEventKind::LeftButtonUp:
        history.endStroke();
        break;
    case CanvasEventKind::MouseMove:
        // A release the canvas never reported still ends the stroke.
        if (!leftHeld) history.endStroke();
        break;
    default:
        break;
    }
    const bool paints = event.kind == CanvasEventKind::LeftButtonDown ||
                        event.kind == CanvasEventKind::MouseMove;
    const Image* picture = imageRef(shell.state.images, workImage);
    if (!paints || !leftHeld || !picture) return;
    // The very square the brush is about to paint.
    const PixelRect square = squareAt(shell.state, event.mouseX, event.mouseY, *picture);
    if (!square.empty()) history.beforeStrokeChange(shell.state.images, square, shell.state.blockSize);
}

std::uint32_t wheelWordFor(int rotation) {
    const int clamped = std::clamp(rotation, -32768, 32767);
    return std::uint32_t(std::uint16_t(clamped)) << 16;
}

std::int16_t wheelSteps(std::uint32_t word) {
    const int rotation = std::int16_t(std::uint16_t(word >> 16));
    return std::int16_t(-(rotation / 120));
}

void onWheel(Shell& shell, std::uint32_t word) {
    AppState& state = shell.state;
    const int size = state.blockSize + wheelSteps(word);
    if (size < kMinBlockSize || size > kMaxBlockSize) return;
    state.blockSize = size;
    // Found boxes take clicks instead of the brush, so its frame stays away;
    // so does it while the rectangle shape is chosen.
    if (!inFindMode(shell) && state.shape == AreaShape::Brush) shell.redrawWithBrush();
    shell.platform.setTitle(state.baseTitle + ",s:" + std::to_string(size));
}

}  // namespace tessary

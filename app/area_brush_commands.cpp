#include "app/area_brush_commands.h"

#include "app/command_ids.h"
#include "app/edit_commands.h"
#include "tools/area_brush.h"

namespace tessary {

std::optional<AreaTool> areaToolFor(int commandId) {
    if (commandId == CmdMosaicArea) return AreaTool::Mosaic;
    if (commandId == CmdGrayArea) return AreaTool::Gray;
    if (commandId == CmdCoverArea) return AreaTool::Cover;
    return std::nullopt;
}

void selectAreaTool(Shell& shell, int commandId) {
    const auto tool = areaToolFor(commandId);
    if (!tool) return;
    shell.state.areaTool = *tool;
    shell.platform.setMenuCheck(CmdMosaicArea, *tool == AreaTool::Mosaic);
    shell.platform.setMenuCheck(CmdGrayArea, *tool == AreaTool::Gray);
    // Cover has no entry on the menu bar: choosing it leaves neither checked.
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

}  // namespace tessary

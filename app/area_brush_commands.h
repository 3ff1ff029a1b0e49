#pragma once

#include <optional>

#include "app/canvas_event.h"
#include "app/shell.h"
#include "tools/tool_state.h"

namespace tessary {

// The area tool a menu command chooses: Mosaic for CmdMosaicArea, Gray for
// CmdGrayArea, Cover for CmdCoverArea, none for any other id.
std::optional<AreaTool> areaToolFor(int commandId);

// CmdMosaicArea, CmdGrayArea or CmdCoverArea: sets areaTool and moves the
// menu bar's check mark to its Area entry, or takes it off both for Cover.
void selectAreaTool(Shell& shell, int commandId);

// Pointer moves and left-button presses move the brush, which paints while
// the left button is held, and repaint with the brush frame. The left
// button's press and release also bound a stroke, one step of the edit
// history; other kinds are ignored.
void onCanvasEvent(Shell& shell, const CanvasEvent& event);

}  // namespace tessary

#pragma once

#include "app/app_state.h"
#include "app/canvas_event.h"
#include "tools/tool_screen.h"

namespace tessary {

// blockSize * (v / blockSize), the quotient truncated toward zero.
int snapToBlock(int v, int blockSize);

// Snaps the brush to the pointer, applies areaTool while the left button is
// held, and repaints with the brush frame; other kinds are ignored.
void onCanvasEvent(AppState& state, ToolScreen& screen, const CanvasEvent& event);

// The two tools on the brushSpan square at (brushX, brushY).
void mosaicSquare(AppState& state);
void graySquare(AppState& state);

// CmdMosaicArea or CmdGrayArea: sets areaTool and moves the check mark.
void selectAreaTool(AppState& state, ToolScreen& screen, int commandId);

}  // namespace tessary

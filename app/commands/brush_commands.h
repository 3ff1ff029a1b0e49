#pragma once

#include <cstdint>
#include <optional>

#include "app/shell/canvas_event.h"
#include "app/shell/shell.h"
#include "tools/tool_state.h"

namespace tessary {

// The area brush: which tool it paints with, how large its blocks are, and
// the strokes it paints.

// The area tool a menu command chooses: Mosaic for CmdMosaicArea, Gray for
// CmdGrayArea, Cover for CmdCoverArea, Erase for CmdEraseArea, none for any
// other id.
std::optional<AreaTool> areaToolFor(int commandId);

// CmdMosaicArea, CmdGrayArea, CmdCoverArea or CmdEraseArea: sets areaTool
// and moves the menu bar's check mark to its Area entry, or takes it off both
// for Cover and Erase.
void selectAreaTool(Shell& shell, int commandId);

// Pointer moves and left-button presses move the brush, which paints while
// the left button is held, and repaint with the brush frame. The left
// button's press and release also bound a stroke, one step of the edit
// history; other kinds are ignored.
void onCanvasEvent(Shell& shell, const CanvasEvent& event);

// Canvas input in canvas pixels, before the brush sees it: a left-button
// press starts a stroke and its release ends it, and the square the brush is
// about to paint is kept before it changes.
void recordStroke(Shell& shell, const CanvasEvent& event);

// A wheel notification is one 32-bit word whose high 16 bits, read as a
// signed number, are the rotation in 1/120 of a notch, positive away from the
// user. This is that word for a rotation, clamped to what 16 bits hold.
std::uint32_t wheelWordFor(int rotation);

// The block-size step of one notification: minus the whole notches, the
// quotient truncated toward zero. Turning away from the user makes blocks
// smaller, and less than a notch is no step at all; nothing carries over to
// the next notification.
std::int16_t wheelSteps(std::uint32_t word);

// Moves blockSize by the notification's steps unless that would leave 2..15
// (such a step is dropped whole, not clamped), then repaints with the brush
// (outside the find mode and the rectangle shape) and shows the size in the
// title. A step of 0 repaints and sets the title too.
void onWheel(Shell& shell, std::uint32_t word);

}  // namespace tessary

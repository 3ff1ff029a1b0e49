#pragma once

#include <string>
#include <vector>

#include "app/shell/shell.h"

namespace tessary {

// One line of the canvas's context menu. The window draws the lines in
// order; choosing a command delivers its id like any menu entry.
struct ContextMenuEntry {
    enum class Kind { Section, Command, Separator };
    Kind kind = Kind::Command;
    std::string label;   // a section's title or a command's text
    int commandId = -1;  // for a command
    bool checkable = false;
    bool checked = false;
    bool enabled = true;
};

// The context menu as it stands now: the edits, the zoom steps and the
// searches, greyed out where they wouldn't act, then the area tools, the
// chosen one checked.
// Built afresh for every right-click, so its marks never go stale.
std::vector<ContextMenuEntry> contextMenuEntries(const Shell& shell);

}  // namespace tessary

#include "app/context_menu.h"

#include "app/command_ids.h"

namespace tessary {

std::vector<ContextMenuEntry> contextMenuEntries(const Shell& shell) {
    using Kind = ContextMenuEntry::Kind;
    const AreaTool tool = shell.state.areaTool;
    auto areaTool = [&](const char* label, int commandId, AreaTool chooses) {
        return ContextMenuEntry{Kind::Command, label, commandId, true, tool == chooses, true};
    };
    return {
        {Kind::Section, "Area", -1, false, false, true},
        areaTool("Mosaic", CmdMosaicArea, AreaTool::Mosaic),
        areaTool("Gray", CmdGrayArea, AreaTool::Gray),
        areaTool("Cover", CmdCoverArea, AreaTool::Cover),
    };
}

}  // namespace tessary

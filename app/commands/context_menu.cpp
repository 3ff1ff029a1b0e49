#include "app/commands/context_menu.h"

#include "app/commands/command_table.h"

namespace tessary {

std::vector<ContextMenuEntry> contextMenuEntries(const Shell& shell) {
    using Kind = ContextMenuEntry::Kind;
    std::vector<ContextMenuEntry> entries;
    ContextGroup group = ContextGroup::None;
    for (const CommandRow& row : commandTable()) {
        if (row.contextMenu == ContextGroup::None) continue;
        if (row.contextMenu != group) {
            if (const char* title = contextGroupTitle(row.contextMenu))
                entries.push_back({Kind::Section, title});
            else if (group != ContextGroup::None)
                entries.push_back({Kind::Separator, {}});
            group = row.contextMenu;
        }
        // Each command shows its keys after the tab, as the menu bar's
        // entries do, and is greyed out where it wouldn't act.
        entries.push_back({Kind::Command, menuText(row.label, row), row.id, row.checked != nullptr,
                           row.checked && row.checked(shell), commandAvailable(shell, row.id)});
    }
    return entries;
}

}  // namespace tessary

#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "app/commands/command_ids.h"
#include "app/shell/shell.h"

namespace tessary {

// Where a command stands on the menu bar. Entries are laid out by `order`
// across the whole bar; a menu appears where its first entry does.
struct MenuBarPlace {
    const char* menu = nullptr;   // "File", or a submenu as "Image/Gray"; none: not on the bar
    int order = 0;
    const char* label = nullptr;  // the entry's text where it isn't the command's label
    bool separatorAbove = false;
};

// The groups of the canvas's context menu, in the table's order; a line
// parts one group from the next, and a group with a title starts with it.
enum class ContextGroup : int { None, History, Transfer, View, Shape, Erase, Find, Area };

// Everything about one command. Its keys are written as Qt's portable key
// text ("Ctrl+Shift+Z"); the first is the one menus show after a tab. They
// act wherever the window has the focus, whether the entry showing them is
// greyed out or not: the handler decides.
struct CommandRow {
    CommandId id;
    const char* label;
    std::array<const char*, 2> keys{};
    void (*handler)(Shell&) = nullptr;         // none: the command does nothing
    bool (*canAct)(const Shell&) = nullptr;    // none: it always can
    bool (*checked)(const Shell&) = nullptr;   // none: it has no check mark
    MenuBarPlace menuBar{};
    ContextGroup contextMenu = ContextGroup::None;
    // Its keys are among the window's own shortcuts, registered in table
    // order before any other command's keys: the first three of File's.
    bool windowShortcut = false;
};

// Every command, once; menus, shortcuts and greying are built from it.
std::span<const CommandRow> commandTable();

// The row of `commandId`; none for an id no command has.
const CommandRow* commandRow(int commandId);

// A menu bar title and the key that opens its menu: Alt and the title's
// first letter.
struct MenuTitle {
    std::string title;
    std::string key;
};

// The entries of the menu bar and its submenus, in the order they are laid out.
std::vector<const CommandRow*> menuBarEntries();

// The menu bar's titles, left to right; a title stands where its menu's
// first entry does.
std::vector<MenuTitle> menuBarTitles();

// A menu entry's text: `label`, then the first key after a tab.
std::string menuText(const char* label, const CommandRow& row);

// The title a context group starts with; none for one parted by a line.
const char* contextGroupTitle(ContextGroup group);

// Whether a command would act now, for menus that grey out what wouldn't.
// Undo is unavailable after an edit too large to keep, as before the first.
bool commandAvailable(const Shell& shell, int commandId);

// Runs the command's handler to completion; an id without a row, or a row
// without a handler, does nothing.
void runCommand(Shell& shell, int commandId);

}  // namespace tessary

#include "app/commands/command_table.h"

#include <gtest/gtest.h>

#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

// Ids index the window's actions, and a command looked up by its id must be
// the one meant: each id has exactly one row, and each row something to run.
TEST(CommandTableTest, EveryCommandHasOneRowWithAHandler) {
    ASSERT_EQ(commandTable().size(), std::size_t(kCommandCount));
    for (int id = 0; id < kCommandCount; ++id) {
        int rows = 0;
        for (const CommandRow& row : commandTable()) rows += row.id == id;
        EXPECT_EQ(rows, 1) << id;
        ASSERT_NE(commandRow(id), nullptr) << id;
        EXPECT_NE(commandRow(id)->handler, nullptr) << id;
    }
    EXPECT_EQ(commandRow(-1), nullptr);
    EXPECT_EQ(commandRow(kCommandCount), nullptr);
}

// Each title opens with Alt and its own first letter; two titles sharing one
// would leave a menu that the keyboard can't reach.
TEST(CommandTableTest, MenuTitlesHaveTheirOwnAltKeys) {
    std::vector<std::string> titles, keys;
    for (const MenuTitle& title : menuBarTitles()) {
        titles.push_back(title.title);
        keys.push_back(title.key);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Image", "Edit", "View"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"Alt+F", "Alt+I", "Alt+E", "Alt+V"}));
}

TEST(CommandTableTest, AnUnknownCommandIsAvailableAndRunsNothing) {
    FakeShell fake;
    for (int id : {-1, kCommandCount}) {
        EXPECT_TRUE(commandAvailable(fake.shell, id));
        runCommand(fake.shell, id);
    }
    EXPECT_EQ(fake.platform.canvasShows, 0);
    EXPECT_FALSE(fake.platform.quitCalled);
}

}  // namespace
}  // namespace tessary

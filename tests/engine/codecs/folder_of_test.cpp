#include "engine/codecs/folder_of.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

// The folder must be one that open() and the save dialog take: a bare name
// lives in the current folder, so it is ".", never an empty path.
TEST(FolderOfTest, GivesAFolderThatCanBeOpened) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/home/me/photo.png", "/home/me"},
        {"/photo.png", "/"},
        {"pics/photo.png", "pics"},
        {"photo.png", "."},
        {"./photo.png", "."},
        {"a b/.hidden", "a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
}

}  // namespace
}  // namespace tessary

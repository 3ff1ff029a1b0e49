#include "engine/codecs/file_replacement.h"

#include <gtest/gtest.h>

#include "tests/engine/codecs/write_test_support.h"

namespace tessary {
namespace {

using namespace testing;

bool replaceWith(const std::string& path, const Bytes& bytes) {
    auto file = FileReplacement::begin(path);
    return file && std::fwrite(bytes.data(), 1, bytes.size(), file->stream()) == bytes.size() &&
           file->commit();
}

TEST(FileReplacementTest, NewBytesAppearOnlyOnCommit) {
    ScratchFolder folder;
    std::string path = folder.file("picture");
    writeBytes(path, {1, 2, 3});
    {
        auto file = FileReplacement::begin(path);
        ASSERT_TRUE(file);
        std::fputs("new", file->stream());
        std::fflush(file->stream());
        EXPECT_EQ(readBytes(path), (Bytes{1, 2, 3}));
        EXPECT_EQ(folder.entries().size(), 2u);
    }
    // Dropped without commit: the new file is gone, the old one untouched.
    EXPECT_EQ(readBytes(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(folder.entries(), std::set<std::string>{"picture"});

    ASSERT_TRUE(replaceWith(path, {9, 8}));
    EXPECT_EQ(readBytes(path), (Bytes{9, 8}));
    EXPECT_EQ(folder.entries(), std::set<std::string>{"picture"});
}

TEST(FileReplacementTest, ANameAtTheLengthLimitCanBeReplaced) {
    ScratchFolder folder;
    std::string path = folder.file(std::string(255, 'n'));
    writeBytes(path, {1});
    ASSERT_TRUE(replaceWith(path, {2}));
    EXPECT_EQ(readBytes(path), (Bytes{2}));
}

TEST(FileReplacementTest, ANewFileGetsWhatCreatingItWouldGive) {
    ScratchFolder folder;
    mode_t mask = umask(022);
    ASSERT_TRUE(replaceWith(folder.file("fresh"), {7}));
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(folder.file("fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FileReplacementTest, ALinkedFileIsUpdatedThroughItsLink) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("real").c_str(), 0755), 0);
    std::string target = folder.file("real/picture");
    writeBytes(target, {1});
    ASSERT_EQ(symlink("real/picture", folder.file("link").c_str()), 0);
    ASSERT_TRUE(replaceWith(folder.file("link"), {2}));
    struct stat st;
    ASSERT_EQ(lstat(folder.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readBytes(target), (Bytes{2}));
    EXPECT_EQ(ScratchFolder::entriesOf(folder.file("real")), std::set<std::string>{"picture"});
}

TEST(FileReplacementTest, WhatCannotBeWrittenIsRefusedUpFront) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("sub").c_str(), 0755), 0);
    EXPECT_FALSE(FileReplacement::begin(folder.file("sub")));
    EXPECT_FALSE(FileReplacement::begin(folder.file("missing/picture")));
    EXPECT_FALSE(FileReplacement::begin(""));
    EXPECT_EQ(folder.entries(), std::set<std::string>{"sub"});
}

}  // namespace
}  // namespace tessary

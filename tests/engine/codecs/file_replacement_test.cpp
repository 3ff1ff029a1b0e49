/*
 * Checks that a picture being replaced keeps its old bytes until commit, has the new ones after
 * it, and leaves no stray file in the folder. The tests work in scratch folders, and most save
 * through replaceWith, which runs begin, a write to the stream and commit in that order. Where a
 * save must be cut short, a forked child does the saving and the parent judges what is left on
 * disk. A new file may or may not have a name before its commit, so some tests ask temporaryPath
 * which case they are in, and refuseUnnamedFiles forces the named one.
 */
#include "engine/codecs/file_replacement.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <csignal>

#include "tests/engine/codecs/write_test_support.h"

namespace tessary {
namespace {

using namespace testing;

// An element size of 1 makes fwrite's result a byte count, so a short write gives false without
// reaching commit, and the old bytes stay.
bool replaceWith(const std::string& path, const Bytes& bytes) {
    auto file = FileReplacement::begin(path);
    return file && std::fwrite(bytes.data(), 1, bytes.size(), file->stream()) == bytes.size() &&
           file->commit();
}

// Makes this process's file system one without unnamed files, as some
// network and FAT file systems are: every open asking for O_TMPFILE fails
// with EOPNOTSUPP. False where the kernel or an emulator can't filter calls.
bool refuseUnnamedFiles() {
#if defined(__x86_64__)
    constexpr std::uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t arch = AUDIT_ARCH_AARCH64;
#else
    // There is no architecture value to compare with here, so nothing is filtered and the caller
    // skips its test.
    return false;
#endif
    // The low word of openat's flags; O_TMPFILE's own bit is in it.
    constexpr std::uint32_t flagsLow = offsetof(seccomp_data, args) + 2 * sizeof(std::uint64_t);
    // The last two numbers of each jump say how many instructions to skip when its test holds and
    // when it doesn't. A foreign architecture, or a call other than openat, lands on the ALLOW
    // right after its test. An openat skips that one, loads its flags and gets the error only if
    // the bit is set. The architecture comes first because the same call number means different
    // calls on different ones.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsLow),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, __O_TMPFILE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    // The kernel lets an unprivileged process install a filter only after it has given up gaining
    // privileges, hence the order. A filter can't be taken off again, so call this only in a child
    // that is about to exit.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

TEST(FileReplacementTest, NewBytesAppearOnlyOnCommit) {
    ScratchFolder folder;
    std::string path = folder.file("picture");
    writeBytes(path, {1, 2, 3});
    {
        auto file = FileReplacement::begin(path);
        ASSERT_TRUE(file);
        std::fputs("new", file->stream());
        // Without the flush the text could still sit in the stream's buffer, and the check below
        // would prove nothing about bytes already written.
        std::fflush(file->stream());
        EXPECT_EQ(readBytes(path), (Bytes{1, 2, 3}));
        // The new file has a name only where the file system can't do without one.
        EXPECT_EQ(folder.entries().size(), file->temporaryPath().empty() ? 1u : 2u);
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
    // Linux allows 255 bytes in one file name, so a temporary name made by adding anything to this
    // one would be refused.
    std::string path = folder.file(std::string(255, 'n'));
    writeBytes(path, {1});
    ASSERT_TRUE(replaceWith(path, {2}));
    EXPECT_EQ(readBytes(path), (Bytes{2}));
}

TEST(FileReplacementTest, ANewFileGetsWhatCreatingItWouldGive) {
    ScratchFolder folder;
    // A fixed mask makes the result independent of the shell that runs the tests: 0666 without the
    // bits of 022 is 0644.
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
    // A relative target counts from the link's own folder, not from the current one, so the path
    // must be resolved that way.
    ASSERT_EQ(symlink("real/picture", folder.file("link").c_str()), 0);
    ASSERT_TRUE(replaceWith(folder.file("link"), {2}));
    struct stat st;
    // lstat looks at the link itself; stat would follow it and couldn't tell whether a plain file
    // had taken its place.
    ASSERT_EQ(lstat(folder.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readBytes(target), (Bytes{2}));
    EXPECT_EQ(ScratchFolder::entriesOf(folder.file("real")), std::set<std::string>{"picture"});
}

TEST(FileReplacementTest, ADanglingLinkGetsTheFileItNames) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("real").c_str(), 0755), 0);
    ASSERT_EQ(symlink("real/picture", folder.file("link").c_str()), 0);
    ASSERT_TRUE(replaceWith(folder.file("link"), {5}));
    struct stat st;
    ASSERT_EQ(lstat(folder.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readBytes(folder.file("real/picture")), (Bytes{5}));
}

TEST(FileReplacementTest, AFileWithOtherHardLinksStaysOneFileUnderEveryName) {
    ScratchFolder folder;
    const std::string path = folder.file("picture");
    writeBytes(path, Bytes(3 << 20, 1));  // longer than the new bytes: the rest must go
    ASSERT_EQ(link(path.c_str(), folder.file("shared").c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_TRUE(replaceWith(path, {4, 5, 6}));
    EXPECT_EQ(readBytes(folder.file("shared")), (Bytes{4, 5, 6}));
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The same inode shows that the bytes went into the existing file. Renaming a new file over
    // the path would leave "shared" with the old bytes.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"picture", "shared"}));
}

// A rewrite of a hard-linked file caught while its new bytes wait beside it:
// while its writer lives the next reader leaves it alone; once the writer is
// killed, the reader finishes the rewrite and removes them.
TEST(FileReplacementTest, AKilledRewriteIsFinishedByTheNextReader) {
    ScratchFolder folder;
    const std::string path = folder.file("picture");
    const Bytes old(48 << 20, 1);
    // The sizes keep the rewrite going long enough to be caught. The new bytes are the shorter
    // ones, so an old tail left behind would show in the comparison.
    const Bytes fresh(40 << 20, 2);
    auto waiting = [&] {
        for (const std::string& name : folder.entries())
            if (name.starts_with(".tessary-rewrite-")) return true;
        return false;
    };
    for (int attempt = 0; attempt < 20; ++attempt) {
        writeBytes(path, old);
        // An earlier attempt leaves this name in place, and link fails on a name that exists. In
        // the first attempt there is nothing to remove, which does no harm.
        unlink(folder.file("shared").c_str());
        ASSERT_EQ(link(path.c_str(), folder.file("shared").c_str()), 0);
        const pid_t child = fork();
        if (child == 0) _exit(replaceWith(path, fresh) ? 0 : 1);
        // Spins without sleeping so as not to miss the moment. It ends when the waiting file shows
        // up or when the child has exited, since waitpid gives 0 only while the child runs.
        while (!waiting() && waitpid(child, nullptr, WNOHANG) == 0) {
        }
        // A stopped child is still alive, so this holds the rewrite midway while the reader below
        // has its try.
        kill(child, SIGSTOP);
        if (!waiting()) {  // too late: the rewrite was over
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            continue;
        }
        finishInterruptedRewrite(folder.file("shared"));
        EXPECT_TRUE(waiting()) << "a live rewrite was taken over";
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // The child has been waited for, so it is surely gone by now. The reader comes by the
        // other name, which must lead to the same unfinished rewrite.
        finishInterruptedRewrite(folder.file("shared"));
        EXPECT_FALSE(waiting());
        EXPECT_TRUE(readBytes(path) == fresh);
        EXPECT_EQ(folder.entries(), (std::set<std::string>{"picture", "shared"}));
        return;
    }
    GTEST_SKIP() << "the rewrite was never caught under way";
}

TEST(FileReplacementTest, ASaveStoppedBeforeItsCommitLeavesOnlyTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder.file("picture");
    writeBytes(path, {1, 2, 3});
    // This trial replacement is dropped at the end of the statement, before the first child
    // starts.
    const bool unnamed = FileReplacement::begin(path)->temporaryPath().empty();
    // SIGTERM's handler removes a named temporary; an unnamed one needs
    // none, so even SIGKILL leaves nothing.
    std::vector<int> signals{SIGTERM, SIGINT, SIGHUP};
    if (unnamed) signals.push_back(SIGKILL);
    for (int signal : signals) {
        SCOPED_TRACE(signal);
        const pid_t child = fork();
        if (child == 0) {
            auto file = FileReplacement::begin(path);
            std::fputs("half a picture", file->stream());
            std::fflush(file->stream());
            raise(signal);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The signal itself must end the child. A handler that cleaned up and then exited
        // normally, or a signal that was ignored, would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_EQ(folder.entries(), std::set<std::string>{"picture"});
        EXPECT_EQ(readBytes(path), (Bytes{1, 2, 3}));
    }
}

TEST(FileReplacementTest, WithoutUnnamedFilesASignalStillLeavesOnlyTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder.file("picture");
    writeBytes(path, {1, 2, 3});
    // Exit codes by which the child tells the parent why it gave up; they keep clear of the 0 and
    // 1 that report the commit.
    constexpr int cannotFilter = 77;
    constexpr int notNamed = 78;
    // A save that completes leaves just the new file; a stopped one, by any
    // of the signals a terminal or a session end sends, just the old.
    for (int signal : {0, SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t child = fork();
        if (child == 0) {
            // Filtered in the child, so the parent and the later rounds keep their unnamed files.
            if (!refuseUnnamedFiles()) _exit(cannotFilter);
            auto file = FileReplacement::begin(path);
            if (!file || file->temporaryPath().empty()) _exit(notNamed);
            std::fputs("a whole picture", file->stream());
            std::fflush(file->stream());
            if (signal == 0) _exit(file->commit() ? 0 : 1);
            raise(signal);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == cannotFilter)
            GTEST_SKIP() << "system calls can't be filtered here";
        // A child ended by a signal has no exit code; the 0 put in its place lets it pass on to
        // the checks below.
        ASSERT_NE(WIFEXITED(status) ? WEXITSTATUS(status) : 0, notNamed);
        EXPECT_EQ(folder.entries(), std::set<std::string>{"picture"});
        if (signal == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            const std::string text = "a whole picture";
            EXPECT_EQ(readBytes(path), Bytes(text.begin(), text.end()));
            // The signal rounds that follow expect the old bytes again.
            writeBytes(path, {1, 2, 3});
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
            EXPECT_EQ(readBytes(path), (Bytes{1, 2, 3}));
        }
    }
}

TEST(FileReplacementTest, WhatCannotBeWrittenIsRefusedUpFront) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("sub").c_str(), 0755), 0);
    EXPECT_FALSE(FileReplacement::begin(folder.file("sub")));
    EXPECT_FALSE(FileReplacement::begin(folder.file("missing/picture")));
    EXPECT_FALSE(FileReplacement::begin(""));
    // A refused begin must not leave a temporary behind, nor create the missing folder.
    EXPECT_EQ(folder.entries(), std::set<std::string>{"sub"});
}

}  // namespace
}  // namespace tessary

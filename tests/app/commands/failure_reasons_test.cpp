#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "app/commands/command_ids.h"
#include "app/commands/event_dispatch.h"
#include "app/commands/file_commands.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

// Under the first line of a message about a file, the window says why, in
// the words tessary-cli uses after its colon.
class FailureReasonTest : public ::testing::Test {
protected:
    std::string writeBytes(const std::string& name, const std::string& bytes) {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string bmpBytes(int width, int height) {
        const std::string path = folder.file("scratch.bmp");
        writeBmp(path, width, height, positionColour);
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // What a save of a fresh picture to `path` gives as its reason, as
    // `child` sets the process up: run in a process of its own, which may
    // give up rights or see file systems the test's process doesn't.
    // "skipped: ..." when the set-up can't be had here.
    static std::string reasonOfSaveIn(const std::function<std::string()>& child);

    TempFolder folder;
};

std::string FailureReasonTest::reasonOfSaveIn(const std::function<std::string()>& child) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "skipped: no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(pipe[0]);
        const std::string said = child();
        const ssize_t written = ::write(pipe[1], said.data(), said.size());
        _exit(written == ssize_t(said.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
    ::close(pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return said;
}

// Saves a 100x100 picture over the small one at `path` and hands back the
// one reason shown.
std::string saveAndTell(const std::string& path) {
    FakeShell fake;
    writeBmp(path, 4, 4, positionColour);
    openImageFile(fake.shell, path);
    fake.shell.state.images.put(workImage, *createImage(100, 100, 24));
    saveCommand(fake.shell);
    if (fake.platform.errors != std::vector<std::string>{"can't write " + path})
        return "first line: " + (fake.platform.errors.empty() ? "" : fake.platform.errors[0]);
    return fake.platform.reasons.at(0);
}

// A small file system of its own, private to this process: full, or
// read-only once a file is on it.
std::string onOwnFileSystem(const std::string& where, bool readOnly) {
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return "skipped: no mount namespace";
    // Nothing mounted here reaches the rest of the machine.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "skipped: mounts can't be made private";
    std::filesystem::create_directories(where);
    if (mount("tessary-test", where.c_str(), "tmpfs", 0, readOnly ? "size=1m" : "size=16k") != 0)
        return "skipped: no tmpfs";
    const std::string path = where + "/picture.bmp";
    if (!readOnly) return saveAndTell(path);
    writeBmp(path, 100, 100, positionColour);
    FakeShell fake;
    openImageFile(fake.shell, path);
    if (mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return "skipped: can't remount read-only";
    saveCommand(fake.shell);
    return fake.platform.reasons.empty() ? "no reason" : fake.platform.reasons[0];
}

TEST_F(FailureReasonTest, ReadsSayWhy) {
    std::string tooWide = bmpBytes(4, 4);
    tooWide[18] = 0x40, tooWide[19] = char(0x9C);  // 40000 pixels wide
    const struct {
        const char* name;
        std::string path;
        std::string reason;
    } cases[] = {
        {"missing", folder.file("missing.png"), "no such file or folder"},
        {"text", writeBytes("words.png", "not a picture, only words"),
         "not a picture Tessary reads"},
        {"cut", writeBytes("cut.bmp", bmpBytes(4, 4).substr(0, 30)), "damaged"},
        {"too wide", writeBytes("wide.bmp", tooWide),
         "too large: 40000x4, over the limit of " + std::to_string(kMaxImageSide) +
             " pixels a side and " + std::to_string(kMaxImagePixels) + " in all"},
        {"folder", folder.file(""), "a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell fake;
        openImageFile(fake.shell, c.path);
        EXPECT_EQ(fake.platform.errors, std::vector<std::string>{"can't read " + c.path});
        EXPECT_EQ(fake.platform.reasons, std::vector<std::string>{c.reason});
    }

    FakeShell fake;
    fake.platform.clipboard = std::vector<std::uint8_t>(tooWide.begin(), tooWide.end());
    dispatchEvent(fake.shell, AppEvent::menu(CmdPaste));
    EXPECT_EQ(fake.platform.errors, std::vector<std::string>{"can't read clipboard"});
    ASSERT_EQ(fake.platform.reasons.size(), 1u);
    EXPECT_TRUE(fake.platform.reasons[0].starts_with("too large: 40000x4")) << fake.platform.reasons[0];
}

TEST_F(FailureReasonTest, WritesSayWhy) {
    const std::string gone = folder.file("sub/gone.bmp");
    std::filesystem::create_directories(folder.file("sub"));
    {
        FakeShell fake;
        writeBmp(gone, 4, 4, positionColour);
        openImageFile(fake.shell, gone);
        std::filesystem::remove_all(folder.file("sub"));
        saveCommand(fake.shell);
        EXPECT_EQ(fake.platform.errors, std::vector<std::string>{"can't write " + gone});
        EXPECT_EQ(fake.platform.reasons, std::vector<std::string>{"no such file or folder"});
    }
    {
        // An icon is shown, but Save writes nothing over its file.
        FakeShell fake;
        const std::string icon = folder.file("cursor.png");
        fake.shell.state.images.put(workImage, *createDrawOnlyImage(16, 16, 32));
        fake.shell.state.currentPath = icon;
        saveCommand(fake.shell);
        EXPECT_EQ(fake.platform.errors, std::vector<std::string>{"can't write " + icon});
        EXPECT_EQ(fake.platform.reasons,
                  std::vector<std::string>{"icons can be looked at but not edited or saved"});
        EXPECT_FALSE(std::filesystem::exists(icon));
    }

    // Root writes anyway, so the refusal is asked for as nobody.
    const std::string locked = folder.file("locked");
    std::filesystem::create_directories(locked);
    ::chmod(locked.c_str(), 0555);
    EXPECT_EQ(reasonOfSaveIn([&] {
                  // Rights go before the shell's own folder is made, which
                  // nobody could not remove from /tmp otherwise.
                  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                      return std::string("skipped: can't become nobody");
                  const std::string path = locked + "/picture.bmp";
                  FakeShell fake;
                  fake.shell.state.images.put(workImage, *createImage(8, 8, 24));
                  fake.shell.state.currentPath = path;
                  saveCommand(fake.shell);
                  return fake.platform.reasons.empty() ? "no reason" : fake.platform.reasons[0];
              }),
              "permission denied");
    ::chmod(locked.c_str(), 0755);

    const std::string full = reasonOfSaveIn([&] { return onOwnFileSystem(folder.file("full"), false); });
    const std::string readOnly =
        reasonOfSaveIn([&] { return onOwnFileSystem(folder.file("read-only"), true); });
    if (full.starts_with("skipped") || readOnly.starts_with("skipped"))
        GTEST_SKIP() << full << "; " << readOnly;
    EXPECT_EQ(full, "disk full");
    EXPECT_EQ(readOnly, "read-only");
}

}  // namespace
}  // namespace tessary

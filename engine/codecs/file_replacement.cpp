#include "engine/codecs/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "engine/codecs/closed_on_exit.h"
#include "engine/codecs/folder_of.h"

namespace tessary {

namespace {

// The target's name, shortened so that the temporary name built on it still
// fits the file system's limit of 255 bytes.
std::string nameOf(const std::string& path) {
    auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, 200);
}

// Saving through a symbolic link updates the file it points to, as writing
// into it would, instead of replacing the link with a plain file; a link
// whose file doesn't exist yet names the file to create. Each link is read
// by hand because realpath fails on a dangling one.
std::string resolvedTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link;
        if (lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return current;
        char buffer[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (length <= 0) return current;
        const std::string next(buffer, std::size_t(length));
        current = next.front() == '/' ? next : folderOf(current) + "/" + next;
    }
    return current;  // a loop: opening it fails, and so does the save
}

// Named temporaries to remove should SIGINT, SIGTERM or SIGHUP end the
// program. The handler may run at any moment, so it only reads these fixed
// arrays and calls unlink, which is async-signal-safe.
constexpr int kCleanupSlots = 8;
char cleanupPaths[kCleanupSlots][PATH_MAX];
volatile std::sig_atomic_t cleanupUsed[kCleanupSlots];
std::mutex cleanupMutex;

extern "C" void removeTemporariesAndDie(int signal) {
    for (int i = 0; i < kCleanupSlots; ++i)
        if (cleanupUsed[i]) unlink(cleanupPaths[i]);
    // SA_RESETHAND restored the default action; this ends the program as
    // the signal would have.
    raise(signal);
}

// Only signals left at their default action get the handler: a program that
// ignores or handles one itself keeps its choice.
void installCleanupHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = removeTemporariesAndDie;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESETHAND;
        sigaction(signal, &ours, nullptr);
    }
}

// -1 when the path is too long or every slot is taken: the file is then
// removed by the destructor only.
int registerForCleanup(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    std::lock_guard<std::mutex> lock(cleanupMutex);
    installCleanupHandlers();
    for (int i = 0; i < kCleanupSlots; ++i) {
        if (cleanupUsed[i]) continue;
        std::memcpy(cleanupPaths[i], path.c_str(), path.size() + 1);
        cleanupUsed[i] = 1;
        return i;
    }
    return -1;
}

void unregisterForCleanup(int& slot) {
    if (slot < 0) return;
    std::lock_guard<std::mutex> lock(cleanupMutex);
    cleanupUsed[slot] = 0;
    slot = -1;
}

// A name no other file has, hidden and beside the target so that the final
// rename stays within one file system. `make` creates the file or link at
// the candidate name and returns false with errno set when it can't.
template <class Make>
bool createUniqueName(const std::string& folder, const std::string& name, const char* suffix,
                      std::string& created, Make make) {
    static unsigned counter = 0;
    const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long seed = (unsigned long)now.tv_nsec ^ ((unsigned long)getpid() << 16);
    for (int attempt = 0; attempt < 64; ++attempt) {
        unsigned long value = seed + 7919UL * ++counter;
        std::string random;
        for (int i = 0; i < 6; ++i, value /= 36) random += digits[value % 36];
        std::string candidate = folder + "/." + name + "." + random + suffix;
        if (make(candidate)) {
            created = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

int createUniqueFile(const std::string& folder, const std::string& name, const char* suffix,
                     mode_t mode, std::string& created) {
    int fd = -1;
    createUniqueName(folder, name, suffix, created, [&](const std::string& candidate) {
        fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        return fd >= 0;
    });
    return fd;
}

// A file without a name in `folder`, or -1 where the file system (or the
// kernel) can't make one.
int createUnnamedFile(const std::string& folder, mode_t mode) {
#ifdef O_TMPFILE
    return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
#else
    (void)folder;
    (void)mode;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Gives the unnamed file open as `fd` the name `path`. Through /proc any
// user may; AT_EMPTY_PATH needs a privilege but no /proc.
bool linkUnnamed(int fd, const std::string& path) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) return false;
#ifdef AT_EMPTY_PATH
    return linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
#else
    return false;
#endif
}

void syncFolder(const std::string& folder) {
    // Some file systems can't sync a folder; what it holds is in place either way.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// Copies all of `from` over the start of `to`, and cuts `to` to that length.
// The kernel copies between the two files' caches where it can, without
// passing the bytes through this process.
bool copyWhole(int from, int to) {
    off_t offset = 0;
    for (;;) {
        off_t in = offset;
        off_t out = offset;
        const ssize_t put = copy_file_range(from, &in, to, &out, std::size_t(1) << 30, 0);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) break;  // not between these files: by hand below
        if (put == 0) return ftruncate(to, offset) == 0;
        offset += put;
    }
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const ssize_t got = pread(from, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = pwrite(to, buffer.data() + done, std::size_t(got - done),
                                       offset + done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
        offset += got;
    }
    return ftruncate(to, offset) == 0;
}

// Where the new bytes of a hard-linked file wait while it is rewritten from
// them: named after the file's device and inode, so that a run through any
// of its names in that folder finds them.
std::string pendingRewritePath(const std::string& folder, const struct stat& file) {
    char name[80];
    std::snprintf(name, sizeof name, "/.tessary-rewrite-%llx-%llx.new",
                  (unsigned long long)file.st_dev, (unsigned long long)file.st_ino);
    return folder + name;
}

// SIGINT, SIGTERM and SIGHUP wait while it lives: a file being rewritten in
// place must not be left half-written by a polite request to stop.
class DeferredStopSignals {
public:
    DeferredStopSignals() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
        pthread_sigmask(SIG_BLOCK, &stops, &previous_);
    }
    ~DeferredStopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

}  // namespace

std::unique_ptr<FileReplacement> FileReplacement::begin(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string target = resolvedTarget(path);
    std::string folder = folderOf(target);

    struct stat old;
    const bool replacing = stat(target.c_str(), &old) == 0;
    if (replacing) {
        if (!S_ISREG(old.st_mode)) return nullptr;
        // The rename would get round a file's own protection; ask the system
        // whether this user may write the file, exactly as an open would.
        int probe = open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return nullptr;
        close(probe);
    } else if (errno != ENOENT) {
        return nullptr;
    }
    // Replacing a file with other names would leave them the old picture.
    const bool keepInode = replacing && old.st_nlink > 1;

    // A new file gets what creating it directly would give (umask applied).
    const mode_t mode = replacing ? 0600 : 0666;
    std::string temporary;
    int fd = createUnnamedFile(folder, mode);
    if (fd < 0) fd = createUniqueFile(folder, nameOf(target), ".tmp", mode, temporary);
    if (fd < 0) return nullptr;
    // The unnamed file's refusal is no failure once the named one is made:
    // whoever reads errno after a later failure must not take it for the cause.
    errno = 0;
    auto discard = [&] {
        close(fd);
        if (!temporary.empty()) unlink(temporary.c_str());
        return nullptr;
    };
    if (replacing && !keepInode) {
        // Owner first: changing it may clear set-id bits that the mode restores.
        // Only a privileged user can give a file away, so failing is normal.
        if (old.st_uid != geteuid() || old.st_gid != getegid())
            (void)!fchown(fd, old.st_uid, old.st_gid);
        if (fchmod(fd, old.st_mode & 07777) != 0) return discard();
    }
    std::FILE* stream = fdopen(fd, "w+b");
    if (!stream) return discard();
    std::unique_ptr<FileReplacement> replacement(
        new FileReplacement(stream, std::move(temporary), std::move(target), std::move(folder),
                            replacing, keepInode));
    if (!replacement->temporaryPath_.empty())
        replacement->cleanupSlot_ = registerForCleanup(replacement->temporaryPath_);
    return replacement;
}

FileReplacement::FileReplacement(std::FILE* stream, std::string temporaryPath,
                                 std::string targetPath, std::string folder, bool targetExists,
                                 bool keepInode)
    : stream_(stream),
      temporaryPath_(std::move(temporaryPath)),
      targetPath_(std::move(targetPath)),
      folder_(std::move(folder)),
      targetExists_(targetExists),
      keepInode_(keepInode) {}

FileReplacement::~FileReplacement() {
    if (stream_) std::fclose(stream_);
    if (!committed_ && !temporaryPath_.empty()) unlink(temporaryPath_.c_str());
    unregisterForCleanup(cleanupSlot_);
}

bool FileReplacement::commit() {
    if (!stream_ || committed_) return false;
    const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    if (!written || fsync(fileno(stream_)) != 0) return false;
    bool placed;
    if (keepInode_)
        placed = rewriteInPlace();
    else if (temporaryPath_.empty())
        placed = linkIntoPlace();
    else
        placed = rename(temporaryPath_.c_str(), targetPath_.c_str()) == 0;
    // The bytes were synced above, so closing can't lose any of them now.
    std::fclose(stream_);
    stream_ = nullptr;
    if (!placed) return false;
    committed_ = true;
    // The new name must survive a crash too.
    syncFolder(folder_);
    return true;
}

bool FileReplacement::linkIntoPlace() {
    const int fd = fileno(stream_);
    // A new file's name can be given at once: there is nothing to replace.
    if (!targetExists_ && linkUnnamed(fd, targetPath_)) return true;
    std::string linked;
    const bool made = createUniqueName(folder_, nameOf(targetPath_), ".tmp", linked,
                                       [&](const std::string& candidate) {
                                           return linkUnnamed(fd, candidate);
                                       });
    if (!made) return false;
    // Named for the moment until the rename: a signal now still removes it.
    int slot = registerForCleanup(linked);
    const bool renamed = rename(linked.c_str(), targetPath_.c_str()) == 0;
    if (!renamed) unlink(linked.c_str());
    unregisterForCleanup(slot);
    return renamed;
}

bool FileReplacement::rewriteInPlace() {
    // New bytes left by an earlier rewrite belong in the target before
    // anything else is written to it.
    finishInterruptedRewrite(targetPath_);
    const int fresh = fileno(stream_);
    const ClosedOnExit target(open(targetPath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    struct stat identity;
    struct stat written;
    if (target.fd < 0 || fstat(target.fd, &identity) != 0 || fstat(fresh, &written) != 0)
        return false;
    // Once the target starts to change the rewrite can only go forward, so a
    // full disk must be found now: the room for a longer picture is taken
    // first, leaving the old bytes and length as they are.
    if (written.st_size > identity.st_size &&
        fallocate(target.fd, FALLOC_FL_KEEP_SIZE, 0, written.st_size) != 0 &&
        errno != EOPNOTSUPP)
        return false;
    // The lock tells a later run whether the rewrite's writer is still at work.
    if (flock(fresh, LOCK_EX | LOCK_NB) != 0) return false;
    const DeferredStopSignals deferred;
    // The complete new bytes, synced by commit, are named where the next run
    // looks for them before the first byte of the target changes; from then
    // on a kill or a crash leaves the next run to finish the rewrite.
    const std::string pending = pendingRewritePath(folder_, identity);
    const bool armed = temporaryPath_.empty()
                           ? linkUnnamed(fresh, pending)
                           : rename(temporaryPath_.c_str(), pending.c_str()) == 0;
    if (!armed) return false;
    if (!temporaryPath_.empty()) {
        unregisterForCleanup(cleanupSlot_);
        temporaryPath_.clear();
    }
    syncFolder(folder_);
    // Should this fail the new bytes stay under their name, and the next run
    // that reads the file tries again.
    if (!copyWhole(fresh, target.fd) || fsync(target.fd) != 0) return false;
    unlink(pending.c_str());
    return true;
}

void finishInterruptedRewrite(const std::string& path) {
    const std::string target = resolvedTarget(path);
    struct stat identity;
    if (stat(target.c_str(), &identity) != 0 || !S_ISREG(identity.st_mode)) return;
    const std::string folder = folderOf(target);
    const std::string pending = pendingRewritePath(folder, identity);
    const ClosedOnExit fresh(open(pending.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fresh.fd < 0) return;
    // A writer that still holds the lock is at work; one that died let it go.
    if (flock(fresh.fd, LOCK_EX | LOCK_NB) != 0) return;
    struct stat held;
    struct stat named;
    if (fstat(fresh.fd, &held) != 0 || lstat(pending.c_str(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev || !S_ISREG(held.st_mode))
        return;  // finished and removed by another run meanwhile
    const ClosedOnExit file(open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0) return;
    const DeferredStopSignals deferred;
    if (copyWhole(fresh.fd, file.fd) && fsync(file.fd) == 0) {
        unlink(pending.c_str());
        syncFolder(folder);
    }
}

}  // namespace tessary

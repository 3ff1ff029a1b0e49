#include "engine/codecs/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace tessary {

namespace {

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The target's name, shortened so that the temporary name built on it still
// fits the file system's limit of 255 bytes.
std::string nameOf(const std::string& path) {
    auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, 200);
}

// Saving through a symbolic link updates the file it points to, as writing
// into it would, instead of replacing the link with a plain file.
std::string resolvedTarget(const std::string& path) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A name no other file has, hidden and beside the target so that the final
// rename stays within one file system.
int createUniqueFile(const std::string& folder, const std::string& name, mode_t mode,
                     std::string& created) {
    static unsigned counter = 0;
    const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long seed = (unsigned long)now.tv_nsec ^ ((unsigned long)getpid() << 16);
    for (int attempt = 0; attempt < 64; ++attempt) {
        unsigned long value = seed + 7919UL * ++counter;
        std::string suffix;
        for (int i = 0; i < 6; ++i, value /= 36) suffix += digits[value % 36];
        std::string candidate = folder + "/." + name + "." + suffix + ".tmp";
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

std::unique_ptr<FileReplacement> FileReplacement::begin(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string target = resolvedTarget(path);
    std::string folder = folderOf(target);

    struct stat old;
    bool replacing = stat(target.c_str(), &old) == 0;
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

    std::string temporary;
    // A new file gets what creating it directly would give (umask applied).
    int fd = createUniqueFile(folder, nameOf(target), replacing ? 0600 : 0666, temporary);
    if (fd < 0) return nullptr;
    if (replacing) {
        // Owner first: changing it may clear set-id bits that the mode restores.
        // Only a privileged user can give a file away, so failing is normal.
        if (old.st_uid != geteuid() || old.st_gid != getegid())
            (void)!fchown(fd, old.st_uid, old.st_gid);
        if (fchmod(fd, old.st_mode & 07777) != 0) {
            close(fd);
            unlink(temporary.c_str());
            return nullptr;
        }
    }
    std::FILE* stream = fdopen(fd, "wb");
    if (!stream) {
        close(fd);
        unlink(temporary.c_str());
        return nullptr;
    }
    return std::unique_ptr<FileReplacement>(
        new FileReplacement(stream, std::move(temporary), std::move(target), std::move(folder)));
}

FileReplacement::FileReplacement(std::FILE* stream, std::string temporaryPath,
                                 std::string targetPath, std::string folder)
    : stream_(stream),
      temporaryPath_(std::move(temporaryPath)),
      targetPath_(std::move(targetPath)),
      folder_(std::move(folder)) {}

FileReplacement::~FileReplacement() {
    if (stream_) std::fclose(stream_);
    if (!committed_) unlink(temporaryPath_.c_str());
}

bool FileReplacement::commit() {
    if (!stream_ || committed_) return false;
    bool written = std::fflush(stream_) == 0 && !std::ferror(stream_) &&
                   fsync(fileno(stream_)) == 0;
    bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!written || !closed) return false;
    if (rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) return false;
    committed_ = true;
    // The rename itself must survive a crash too. Some file systems can't
    // sync a folder; the new file is in place by now either way.
    int dir = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace tessary

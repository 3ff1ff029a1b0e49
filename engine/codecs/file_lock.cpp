/*
 * Locks the file through a descriptor of its own, then checks that the path still leads to that
 * file and starts over if not. The open descriptor is the lock: fd_ holds it until the destructor
 * closes it, and every other way out leaves fd_ at -1.
 */
#include "engine/codecs/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tessary {

FileLock::FileLock(const std::string& path, Mode mode) {
    for (;;) {
        // O_NONBLOCK: opening a FIFO must not wait for a writer.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return;
        int locked;
        do {
            // A signal can interrupt the wait, so EINTR asks again instead of giving up.
            locked = flock(fd, mode == DontWait ? LOCK_EX | LOCK_NB : LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0 && errno == EWOULDBLOCK) {
            busy_ = true;
            close(fd);
            return;
        }
        struct stat held;
        struct stat named;
        if (locked != 0 || fstat(fd, &held) != 0) {
            close(fd);
            return;
        }
        // Only device and inode together identify a file, since inode numbers repeat across file
        // systems.
        if (stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino) {
            fd_ = fd;
            return;
        }
        close(fd);
        // Gone meanwhile: nothing left to lock.
        if (access(path.c_str(), F_OK) != 0) return;
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace tessary

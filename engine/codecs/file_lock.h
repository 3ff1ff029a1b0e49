#pragma once

#include <string>

namespace tessary {

// An advisory lock (flock) on a file, held while this lives, so that two
// programs reading, changing and saving the same picture take turns and
// neither's edit is lost. Taking it waits for any other holder. A save that
// replaces the file gives the name a new inode, so after waiting the lock is
// taken again should the name now lead elsewhere. A file that can't be
// opened is not locked: reading or saving it then fails or creates it as
// it would without a lock.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace tessary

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
    // Wait: until the lock is free. DontWait: take it only if it is free now;
    // otherwise held() is false and busy() true, so that a window can say so
    // instead of freezing until another program is done.
    enum Mode { Wait, DontWait };

    explicit FileLock(const std::string& path, Mode mode = Wait);
    ~FileLock();

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    bool busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};

}  // namespace tessary

#pragma once

#include <unistd.h>

namespace tessary {

// A file descriptor closed when the scope that opened it ends, however it
// ends; -1 (a failed open) is left alone.
struct ClosedOnExit {
    const int fd;

    explicit ClosedOnExit(int descriptor) : fd(descriptor) {}
    ClosedOnExit(const ClosedOnExit&) = delete;
    ClosedOnExit& operator=(const ClosedOnExit&) = delete;
    ~ClosedOnExit() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace tessary

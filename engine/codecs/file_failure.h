#pragma once

#include <cstdint>

namespace tessary {

// Why a picture file could not be read or written. The engine names the
// reason, and failureText words it for the window and tessary-cli alike.
enum class FailureReason : std::uint8_t {
    Unknown,           // no reason known beyond the failure itself
    NoSuchFile,        // the file, or for a write its folder, isn't there
    PermissionDenied,
    Folder,            // a folder stands where the file should
    NotRegularFile,    // a device, a pipe or a socket
    TooLarge,          // a picture, or a file, larger than the engine takes
    NotAPicture,       // bytes of none of the formats read
    Damaged,           // starts as a picture of a format read, but can't be decoded
    OutOfMemory,
    DiskFull,
    ReadOnly,          // a file system mounted read-only
    DrawOnly,          // an icon or a cursor: shown, never edited or saved
    ReadOnlyFormat,    // a name ending in .gif: GIF is read, never written
    SystemError,       // any other refusal of the system, in `systemError`
};

struct FileFailure {
    FailureReason reason = FailureReason::Unknown;
    // A picture too large: its size as its header gives it. A file too large
    // for any picture leaves both 0 and gives its length in `fileBytes`.
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint64_t fileBytes = 0;
    int systemError = 0;  // the errno behind SystemError
};

// Records `reason` where the caller asked for one and none is recorded yet:
// the step that failed first, deepest down, knows best why.
void noteFailure(FileFailure* failure, FailureReason reason);

// Records the reason behind a system call's errno the same way; an errno of
// 0 records nothing.
void noteSystemError(FileFailure* failure, int error);

}  // namespace tessary

/*
 * Keeps the first reason recorded in a FileFailure and ignores later ones, so each caller on the
 * way out can report its own without hiding the cause. Both functions accept a null pointer, and
 * Unknown doubles as the mark of a record still empty.
 */
#include "engine/codecs/file_failure.h"

#include <cerrno>

namespace tessary {

void noteFailure(FileFailure* failure, FailureReason reason) {
    if (failure && failure->reason == FailureReason::Unknown) failure->reason = reason;
}

void noteSystemError(FileFailure* failure, int error) {
    if (!failure || failure->reason != FailureReason::Unknown || error == 0) return;
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            failure->reason = FailureReason::NoSuchFile;
            break;
        case EACCES:
        case EPERM:
            failure->reason = FailureReason::PermissionDenied;
            break;
        case EISDIR:
            failure->reason = FailureReason::Folder;
            break;
        case ENOSPC:
        case EDQUOT:
            failure->reason = FailureReason::DiskFull;
            break;
        case EROFS:
            failure->reason = FailureReason::ReadOnly;
            break;
        case ENOMEM:
            failure->reason = FailureReason::OutOfMemory;
            break;
        default:
            // Only this case stores the raw errno; the reasons named above leave systemError as it
            // was.
            failure->reason = FailureReason::SystemError;
            failure->systemError = error;
    }
}

}  // namespace tessary

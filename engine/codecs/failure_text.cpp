/*
 * Turns a recorded failure into a short phrase for people to read, mostly fixed text chosen by the
 * reason, with sizes or the system's own message added where the record carries them.
 */
#include "engine/codecs/failure_text.h"

#include <cstring>

#include "engine/image.h"

namespace tessary {

// A reason without a case here falls through to the empty string at the end, the same answer as
// Unknown. For TooLarge, width 0 marks a refusal by length: fileBytes 5000 gives "too large: 5000
// bytes".
std::string failureText(const FileFailure& failure) {
    switch (failure.reason) {
        case FailureReason::Unknown:
            return {};
        case FailureReason::NoSuchFile:
            return "no such file or folder";
        case FailureReason::PermissionDenied:
            return "permission denied";
        case FailureReason::Folder:
            return "a folder";
        case FailureReason::NotRegularFile:
            return "not a regular file";
        case FailureReason::TooLarge:
            if (failure.width == 0) return "too large: " + std::to_string(failure.fileBytes) + " bytes";
            // Within the limits, yet its scans would need more memory than any
            // picture of its size may take (a progressive JPEG's coefficients).
            if (failure.width <= kMaxImageSide && failure.height <= kMaxImageSide &&
                failure.width * failure.height <= kMaxImagePixels)
                return "too large to decode in several scans: " + std::to_string(failure.width) +
                       "x" + std::to_string(failure.height);
            // Both limits are named because either may be the one passed: two allowed sides can
            // still multiply to too many pixels.
            return "too large: " + std::to_string(failure.width) + "x" +
                   std::to_string(failure.height) + ", over the limit of " +
                   std::to_string(kMaxImageSide) + " pixels a side and " +
                   std::to_string(kMaxImagePixels) + " in all";
        // From here on the sizes are ignored; only SystemError reads another field, and strerror's
        // text is copied into the returned string at once.
        case FailureReason::NotAPicture:
            return "not a picture Tessary reads";
        case FailureReason::Damaged:
            return "damaged";
        case FailureReason::OutOfMemory:
            return "not enough memory";
        case FailureReason::DiskFull:
            return "disk full";
        case FailureReason::ReadOnly:
            return "read-only";
        case FailureReason::DrawOnly:
            return "icons can be looked at but not edited or saved";
        case FailureReason::ReadOnlyFormat:
            return "GIF is read-only; save as .png";
        case FailureReason::SystemError:
            return std::strerror(failure.systemError);
    }
    return {};
}

}  // namespace tessary

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/image.h"

namespace tessary {

// A picture with changes not saved, kept when the program ends so that the
// next start can offer it back: its pixels as they are in memory, the file
// it came from and when it was kept. Quitting must not wait, so nothing is
// compressed; a checksum over everything tells a whole file from a damaged
// or cut one, which is never taken for a picture.
struct KeptPicture {
    Image picture;
    std::string path;      // the file Save writes to; "" for a pasted picture
    std::int64_t keptAt = 0;  // seconds since the epoch
};

// The folder kept pictures live in: $XDG_STATE_HOME/tessary, or
// ~/.local/state/tessary where that variable isn't an absolute path; ""
// where neither it nor HOME names a place.
std::string recoveryFolder();

// Writes `picture`, from the file at `path`, kept at `keptAt`, into `folder`
// (made where it is missing, for its owner only) as a file of its own that
// only its owner may read, replacing no other: a file on disk whole or not
// at all. Its name on success, else none, with why in `error`.
std::optional<std::string> writeRecoveryFile(const std::string& folder, const Image& picture,
                                             const std::string& path, std::int64_t keptAt,
                                             std::string* error = nullptr);

// The kept pictures' files in `folder`, oldest first.
std::vector<std::string> recoveryFiles(const std::string& folder);

// What a kept picture's file holds: the picture, or why it can't be given
// back (cut short, damaged, from a newer version, not one of these files).
struct RecoveryRead {
    std::optional<KeptPicture> kept;
    std::string problem;
};
RecoveryRead readRecoveryFile(const std::string& file);

}  // namespace tessary

#pragma once

#include <cstddef>
#include <cstdint>

namespace tessary {

// Whether the pictures that the primary item of an ISO media file (HEIF,
// AVIF) is derived from ('dimg' references: a grid's tiles, an overlay's
// layers) lead back to an item already on the way there. Some libheif
// builds follow such a loop until the stack or the threads run out, so a
// file is looked at for it before the library decodes anything. A file
// whose boxes can't be followed is not said to loop: the library refuses
// it itself.
bool heifDerivationsLoop(const std::uint8_t* bytes, std::size_t size);

}  // namespace tessary

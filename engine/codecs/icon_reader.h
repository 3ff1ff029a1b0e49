#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/codecs/file_failure.h"
#include "engine/image.h"

namespace tessary {

// Decodes a Windows icon or cursor file into a draw-only picture: 32-bit
// rows whose alpha comes from the entry's own alpha (32-bit entries that use
// it, which may then leave their mask out; PNG entries) or else from its
// mask. The entry is the first one, or a later one
// of the same size with more bits per pixel. Bytes that are not an icon, or
// an entry that can't be decoded, give none; an entry larger than the engine
// takes has its size in `refusal` when given.
std::optional<Image> readIcon(const std::uint8_t* bytes, std::size_t size,
                              FileFailure* refusal = nullptr);

}  // namespace tessary

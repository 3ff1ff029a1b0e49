#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/codecs/file_failure.h"
#include "engine/image_store.h"

namespace tessary {

// Reads the file and decodes it by its content (BMP, icon or cursor, then the
// readers of readerRegistry: JPEG, PNG, TIFF, WebP, GIF, HEIF). A file that can't be opened or read leaves
// the slot as it was; bytes that can't be decoded leave it empty. Anything
// but a regular file, a file larger than the largest picture could need, and
// one whose first bytes belong to none of the formats are refused before the
// rest is read. `refusal`, when given, gets the reason for a failure.
bool loadImage(ImageStore& store, int slot, const std::string& path,
               FileFailure* refusal = nullptr);

// The same for bytes already in memory; empties the slot first.
bool decodeImageBytes(ImageStore& store, int slot, const std::uint8_t* bytes, std::size_t size,
                      FileFailure* refusal = nullptr);

// Whether the first bytes of a file (as many as there are, up to
// kSignatureBytes) may begin a picture of one of the formats read.
constexpr std::size_t kSignatureBytes = 12;
bool mayBePicture(const std::uint8_t* head, std::size_t size);

}  // namespace tessary

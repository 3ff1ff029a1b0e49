#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/image_store.h"

namespace tessary {

// Reads the whole file and decodes it by its content (BMP, icon, then the
// readers of readerRegistry: JPEG, PNG). A file that can't be opened or read leaves
// the slot as it was; bytes that can't be decoded leave it empty.
bool loadImage(ImageStore& store, int slot, const std::string& path);

// The same for bytes already in memory; empties the slot first.
bool decodeImageBytes(ImageStore& store, int slot, const std::uint8_t* bytes, std::size_t size);

}  // namespace tessary

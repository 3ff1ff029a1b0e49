#pragma once

#include <string>

#include "engine/codecs/file_failure.h"
#include "engine/image_store.h"

namespace tessary {

// Gif is never written: a GIF can be read, and a name ending in .gif is refused for saving.
enum class ImageFormat { Bmp, Jpeg, Png, Webp, Tiff, Heic, Avif, Gif };

// Writes the slot's picture at outputDepth bits per pixel (0: its fileDepth)
// in the format given. The file at path is replaced only once the new one is
// complete: on failure the old file is left byte for byte as it was and
// nothing is left behind. An empty path, an empty slot or a draw-only picture
// fails without touching the disk. `failure`, when given, gets the reason.
bool saveImage(const ImageStore& store, int slot, const std::string& path,
               ImageFormat format = ImageFormat::Bmp, int outputDepth = 0,
               FileFailure* failure = nullptr);

}  // namespace tessary

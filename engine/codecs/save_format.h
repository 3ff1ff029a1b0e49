#pragma once

#include <string>

#include "engine/codecs/image_writer.h"

namespace tessary {

// The text after the last full stop of the path's last component, up to a
// double quote if one follows; empty when a space follows that full stop,
// when the component begins with it, or when there is none.
std::string extensionOf(const std::string& path);

// The format a picture is saved in, by the name it is saved under, in any
// case: jpg, jpeg and jpe are JPEG, png PNG, webp WebP, tif and tiff TIFF,
// heic and heif HEIC, avif AVIF, gif GIF (which is refused); every other
// extension, an empty one included, is BMP.
ImageFormat saveFormatFor(const std::string& path);

}  // namespace tessary

#pragma once

#include <string_view>

#include "engine/codecs/image_writer.h"

namespace tessary {

// The format Save picks for a path: its extension lower-cased, "jpg" for
// JPEG, "png" for PNG, anything else (jpeg, bmp, none) BMP. The extension is
// the text after the last full stop of the last path component, when no
// space follows that full stop and the component doesn't begin with it.
ImageFormat saveFormatFor(std::string_view path);

}  // namespace tessary

#include "engine/codecs/format_reader.h"

#include <array>

#include "engine/codecs/jpeg_reader.h"
#include "engine/codecs/png_reader.h"
#include "engine/image.h"

namespace tessary {

bool pictureSizeFits(std::int64_t width, std::int64_t height) {
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide) return false;
#ifdef TESSARY_MAX_DECODE_PIXELS
    if (width * height > TESSARY_MAX_DECODE_PIXELS) return false;
#endif
    return true;
}

std::span<const FormatReader* const> readerRegistry() {
    static const std::array<const FormatReader*, 2> readers{&jpegReader(), &pngReader()};
    return readers;
}

}  // namespace tessary

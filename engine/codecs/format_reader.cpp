/*
 * Decides whether a picture's size may be decoded and hands out the two fixed lists of format
 * readers. The lists are static, so the spans returned stay valid after the call; build macros
 * choose the pixel limit and what the second list holds.
 */
#include "engine/codecs/format_reader.h"

#include <array>

#include "engine/codecs/jpeg_reader.h"
#include "engine/codecs/png_reader.h"
#ifdef TESSARY_MORE_FORMATS
#include "engine/codecs/gif_reader.h"
#ifndef TESSARY_WITHOUT_HEIF
#include "engine/codecs/heif_reader.h"
#endif
#include "engine/codecs/tiff_reader.h"
#include "engine/codecs/webp_reader.h"
#endif
#include "engine/image.h"

namespace tessary {

bool pictureSizeFits(std::int64_t width, std::int64_t height, FileFailure* refusal) {
#ifdef TESSARY_MAX_DECODE_PIXELS
    constexpr std::int64_t kMaxPixels = TESSARY_MAX_DECODE_PIXELS;
#else
    constexpr std::int64_t kMaxPixels = kMaxImagePixels;
#endif
    // Refused without a note, because TooLarge would be the wrong reason for an empty picture.
    if (width < 1 || height < 1) return false;
    // Both sides are checked before the product is formed, so wild values from a header never
    // reach the multiplication.
    if (width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxPixels)
        return true;
    if (refusal && refusal->reason == FailureReason::Unknown) {
        refusal->reason = FailureReason::TooLarge;
        refusal->width = width;
        refusal->height = height;
    }
    return false;
}

std::span<const FormatReader* const> readerRegistry() {
    static const std::array<const FormatReader*, 2> readers{&jpegReader(), &pngReader()};
    return readers;
}

std::span<const FormatReader* const> moreReaders() {
#ifdef TESSARY_MORE_FORMATS
    static const FormatReader* const readers[] = {
        &tiffReader(), &webpReader(), &gifReader(),
#ifndef TESSARY_WITHOUT_HEIF
        &heifReader(),
#endif
    };
    return readers;
#else
    return {};
#endif
}

}  // namespace tessary

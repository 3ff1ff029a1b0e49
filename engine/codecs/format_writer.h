#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/codecs/image_writer.h"
#include "engine/codecs/stored_rows.h"

namespace tessary {

// The options word that saving passes: quality 70 for JPEG, and no dithering
// for palette output (that would be bit value 256).
constexpr int kQualityLevel = 7;

// Writes rows to the file at path, replacing it only on success.
using WriteRows = bool (*)(const std::string& path, const StoredRows& rows, int qualityLevel,
                           int outputDepth);

// The four bytes of the name, first character in the lowest byte, zero-padded.
constexpr std::uint32_t formatCode(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) | std::uint32_t(std::uint8_t(name[1])) << 8 |
           std::uint32_t(std::uint8_t(name[2])) << 16 | std::uint32_t(std::uint8_t(name[3])) << 24;
}
constexpr std::uint32_t formatCode(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg: return formatCode("JPEG");
        case ImageFormat::Png: return formatCode("PNG\0");
        case ImageFormat::Webp: return formatCode("WEBP");
        case ImageFormat::Tiff: return formatCode("TIFF");
        case ImageFormat::Heic: return formatCode("HEIC");
        case ImageFormat::Avif: return formatCode("AVIF");
        case ImageFormat::Gif: return formatCode("GIF\0");
        case ImageFormat::Bmp: break;
    }
    return formatCode("BMP\0");
}

struct FormatWriter {
    std::uint32_t code = 0;
    WriteRows write24 = nullptr;  // always present
    WriteRows write32 = nullptr;  // keeps alpha; absent where the format has none
};

// The writers beside the engine's own BMP one: JPEG, then PNG. The set is
// fixed, so nothing has to add them at start-up.
std::span<const FormatWriter> writerRegistry();

// The writers found after those: WebP, TIFF, HEIC and AVIF, in builds with
// their libraries; none in others, and none for GIF in any.
std::span<const FormatWriter> moreWriters();

// Picks the writer, laying 32-bit rows over white for a writer or an output
// depth that has no alpha.
bool encodeImage(const std::string& path, ImageFormat format, const StoredRows& rows,
                 int qualityLevel, int outputDepth);

}  // namespace tessary

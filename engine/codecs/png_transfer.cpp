#include "engine/codecs/png_transfer.h"

#include <new>

#include "engine/codecs/png_encoder.h"
#include "engine/codecs/stored_rows.h"

namespace tessary {

std::optional<std::vector<std::uint8_t>> encodePngForTransfer(const Image& picture) {
    if (picture.width < 1 || picture.height < 1) return std::nullopt;
    std::vector<std::uint8_t> out;
    try {
        // Most pictures shrink to well under half; growing past that is rare.
        out.reserve(picture.pixels.size() / 2);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // Draw-only pictures keep 32-bit rows whatever their depth says.
    const StoredRows rows{picture.pixels.data(), picture.width,  picture.height,
                          picture.pitch(),       picture.bytesPerPixel() * 8, kRowsBottomUp};
    if (!encodePng(&out, rows, nullptr, PngPurpose::Transfer)) return std::nullopt;
    return out;
}

}  // namespace tessary

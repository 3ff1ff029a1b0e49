#include "engine/codecs/png_transfer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>

namespace tessary {

namespace {

[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep bytes, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    // An exception must not cross libpng's C frames; a failed append becomes
    // a libpng error instead.
    try {
        out->insert(out->end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void noFlush(png_structp) {}

// Holds only library state and raw pointers, so the jump back from a fatal
// libpng error skips no destructor; the output vector is the caller's.
bool compressForTransfer(const Image& picture, std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, noFlush);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    const bool alpha = picture.bytesPerPixel() == 4;
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, const_cast<png_bytep>(picture.row(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePngForTransfer(const Image& picture) {
    if (picture.width < 1 || picture.height < 1) return std::nullopt;
    std::vector<std::uint8_t> out;
    try {
        // Most pictures shrink to well under half; growing past that is rare.
        out.reserve(picture.pixels.size() / 2);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!compressForTransfer(picture, &out)) return std::nullopt;
    return out;
}

}  // namespace tessary

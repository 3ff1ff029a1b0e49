#include "engine/codecs/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>

namespace tessary {

namespace {

// Engine calls report failure by their result and print nothing.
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

void setSink(png_structp png, std::FILE* file) { png_init_io(png, file); }
void setSink(png_structp png, std::vector<std::uint8_t>* bytes) {
    png_set_write_fn(png, bytes, appendBytes, noFlush);
}

void setCompression(png_structp png, PngPurpose purpose) {
    if (purpose == PngPurpose::File) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 9);
    } else {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
    }
}

void writePaletteRows(png_structp png, png_infop info, const StoredRows& rows,
                      PaletteQuantizer* quantizer) {
    png_set_IHDR(png, info, png_uint_32(rows.width), png_uint_32(rows.height),
                 quantizer->outputDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color colours[256];
    png_byte alphas[256];
    int entries = int(quantizer->palette.size());
    int lastClear = -1;
    for (int i = 0; i < entries; ++i) {
        const Bgra& e = quantizer->palette[std::size_t(i)];
        colours[i] = {e.r, e.g, e.b};
        alphas[i] = e.a;
        if (e.a != 255) lastClear = i;
    }
    png_set_PLTE(png, info, colours, entries);
    // Only rows that carry alpha have transparency to keep; entries past
    // the last clear one are opaque by default.
    if (rows.depth == 32 && lastClear >= 0) png_set_tRNS(png, info, alphas, lastClear + 1, nullptr);
    png_write_info(png, info);
    for (int y = 0; y < rows.height; ++y)
        png_write_row(png, quantizeRow(quantizer, rows.topDownIndex(y)));
}

void writeTrueColourRows(png_structp png, png_infop info, const StoredRows& rows) {
    png_set_IHDR(png, info, png_uint_32(rows.width), png_uint_32(rows.height), 8,
                 rows.depth == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < rows.height; ++y) png_write_row(png, rows.topDown(y));
}

}  // namespace

// Holds only library state and raw pointers, so the jump back from a fatal
// libpng error skips no destructor; everything else is owned by the caller.
bool encodePng(PngSink sink, const StoredRows& rows, PaletteQuantizer* quantizer,
               PngPurpose purpose) {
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
    std::visit([png](auto target) { setSink(png, target); }, sink);
    setCompression(png, purpose);
    if (quantizer)
        writePaletteRows(png, info, rows, quantizer);
    else
        writeTrueColourRows(png, info, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace tessary

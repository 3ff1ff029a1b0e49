#include "engine/codecs/png_writer.h"

#include <png.h>

#include <csetjmp>

#include "engine/codecs/file_replacement.h"
#include "engine/codecs/format_writer.h"
#include "engine/codecs/palette_quantizer.h"

namespace tessary {

namespace {

bool isPaletteDepth(int depth) { return depth == 1 || depth == 2 || depth == 4 || depth == 8; }

// Engine calls report failure by their result and print nothing.
[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// Holds only library state and raw pointers, so the jump back from a fatal
// libpng error skips no destructor; everything else is owned by the caller.
bool compressPng(std::FILE* out, const StoredRows& rows, PaletteQuantizer* quantizer) {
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

    png_init_io(png, out);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);

    if (quantizer) {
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
        if (rows.depth == 32 && lastClear >= 0)
            png_set_tRNS(png, info, alphas, lastClear + 1, nullptr);
        png_write_info(png, info);
        for (int y = 0; y < rows.height; ++y)
            png_write_row(png, quantizeRow(quantizer, rows.topDownIndex(y)));
    } else {
        png_set_IHDR(png, info, png_uint_32(rows.width), png_uint_32(rows.height), 8,
                     rows.depth == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        png_set_bgr(png);
        for (int y = 0; y < rows.height; ++y) png_write_row(png, rows.topDown(y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const StoredRows& rows, int qualityLevel,
              int outputDepth) {
    if (rows.width < 1 || rows.height < 1) return false;
    QuantizerHandle quantizer;
    if (outputDepth >= 1 && outputDepth <= 8) {
        if (!isPaletteDepth(outputDepth)) return false;
        quantizer.reset(createQuantizer(rows.pixels, rows.width, rows.height, rows.depth,
                                        rows.pitch, outputDepth, qualityLevel));
        if (!quantizer) return false;
    }
    auto file = FileReplacement::begin(path);
    if (!file) return false;
    return compressPng(file->stream(), rows, quantizer.get()) && file->commit();
}

}  // namespace tessary

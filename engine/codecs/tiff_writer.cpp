/*
 * Writes a picture through libtiff, whose file access goes through a set of callbacks to the stdio
 * stream of a file replacement. writeTiff makes a quantizer first if a palette is wanted, then
 * opens the replacement and a TIFF handle on its stream. writePages sets the tags and sends the
 * scanlines from the top down; the tags come first because they fix the row size libtiff expects.
 * The handle is closed before the commit, which is reached only when the rows and the flush
 * succeeded.
 */
#include "engine/codecs/tiff_writer.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

#include <tiffio.h>

#include "engine/codecs/file_replacement.h"
#include "engine/codecs/palette_quantizer.h"

namespace tessary {

namespace {

std::FILE* fileOf(thandle_t handle) { return static_cast<std::FILE*>(handle); }

tmsize_t readBytes(thandle_t handle, void* target, tmsize_t count) {
    return tmsize_t(std::fread(target, 1, std::size_t(count), fileOf(handle)));
}
tmsize_t writeBytes(thandle_t handle, void* source, tmsize_t count) {
    return tmsize_t(std::fwrite(source, 1, std::size_t(count), fileOf(handle)));
}
// fseeko only reports success, so the new position comes from ftello. toff_t is unsigned: -1 turns
// into its largest value, which libtiff takes as the error mark.
toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
    if (fseeko(fileOf(handle), off_t(offset), whence) != 0) return toff_t(-1);
    return toff_t(ftello(fileOf(handle)));
}
// The stream belongs to the file replacement, which closes it.
int closeNothing(thandle_t) { return 0; }
toff_t sizeOf(thandle_t handle) {
    // fstat sees only what has reached the file, so bytes still in the stdio buffer must go out
    // first or the size would come up short.
    std::fflush(fileOf(handle));
    struct stat file;
    return fstat(fileno(fileOf(handle)), &file) == 0 ? toff_t(file.st_size) : 0;
}
// Returning 0 says the file cannot be mapped, and libtiff falls back on the read and seek
// callbacks.
int mapNothing(thandle_t, void**, toff_t*) { return 0; }
void unmapNothing(thandle_t, void*, toff_t) {}
// A nonzero return marks the message as handled, which keeps libtiff from passing it on to its
// global handler.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

bool isPaletteDepth(int depth) { return depth == 1 || depth == 2 || depth == 4 || depth == 8; }

bool writePages(TIFF* tiff, const StoredRows& rows, PaletteQuantizer* quantizer) {
    const bool alpha = rows.depth == 32;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(rows.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(rows.height));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    std::vector<std::uint8_t> line;
    if (quantizer) {
        const int bits = quantizer->outputDepth;
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(1));
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        // One block holds the three colour ramps: at 4 bits it has 48 entries, red from 0, green
        // from 16, blue from 32. libtiff reads the full 16 of each, so entries past a shorter
        // palette must exist and stay zero.
        std::vector<std::uint16_t> map(3 * (std::size_t(1) << bits));
        std::uint16_t* red = map.data();
        std::uint16_t* green = red + (1 << bits);
        std::uint16_t* blue = green + (1 << bits);
        for (std::size_t i = 0; i < quantizer->palette.size() && i < (std::size_t(1) << bits); ++i) {
            const Bgra& e = quantizer->palette[i];
            // 257 stretches 8 bits over 16 with both bytes alike: 255 becomes 65535, 128 becomes
            // 32896. The high byte is the original value.
            red[i] = std::uint16_t(e.r * 257);
            green[i] = std::uint16_t(e.g * 257);
            blue[i] = std::uint16_t(e.b * 257);
        }
        // libtiff copies as many entries as BITSPERSAMPLE calls for, so that tag has to be set
        // before this one.
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red, green, blue);
    } else {
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(8));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(alpha ? 4 : 3));
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        // The predictor tag belongs to the deflate codec and is known only once COMPRESSION is
        // set.
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        if (alpha) {
            // Unassociated, because the colour samples are copied below without being multiplied
            // by alpha.
            const std::uint16_t kinds[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), kinds);
        }
        line.resize(std::size_t(rows.width) * (alpha ? 4 : 3));
    }
    // 0 asks for libtiff's default, which it works out from the scanline size; width, depth and
    // sample count must already be set.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    for (int y = 0; y < rows.height; ++y) {
        // Compressed scanlines have to arrive in order, and the orientation tag promises the top
        // row first, so y counts from the top and is mapped to the stored row.
        const int stored = rows.topDownIndex(y);
        void* row;
        if (quantizer) {
            row = const_cast<std::uint8_t*>(quantizeRow(quantizer, stored));
        } else {
            // Blue, green, red (, alpha) become red, green, blue (, alpha).
            const std::uint8_t* in = rows.stored(stored);
            const int bytes = alpha ? 4 : 3;
            for (std::size_t i = 0; i < line.size(); i += std::size_t(bytes)) {
                line[i] = in[i + 2];
                line[i + 1] = in[i + 1];
                line[i + 2] = in[i];
                if (alpha) line[i + 3] = in[i + 3];
            }
            row = line.data();
        }
        if (TIFFWriteScanline(tiff, row, std::uint32_t(y), 0) < 0) return false;
    }
    // The last strip and the directory may be written only now. A failure there has to be caught
    // here, as TIFFClose returns nothing.
    return TIFFFlush(tiff) != 0;
}

}  // namespace

bool writeTiff(const std::string& path, const StoredRows& rows, int qualityLevel,
               int outputDepth) {
    if (rows.width < 1 || rows.height < 1) return false;
    QuantizerHandle quantizer;
    // A palette has no alpha: 32-bit rows keep theirs in RGBA.
    if (rows.depth == 24 && isPaletteDepth(outputDepth)) {
        quantizer.reset(createQuantizer(rows.pixels, rows.width, rows.height, rows.depth,
                                        rows.pitch, outputDepth, qualityLevel));
        if (!quantizer) return false;
    }
    auto file = FileReplacement::begin(path);
    if (!file) return false;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("TIFF", "w", file->stream(), readBytes, writeBytes, seekTo,
                                   closeNothing, sizeOf, mapNothing, unmapNothing, options);
    TIFFOpenOptionsFree(options);
    if (!tiff) return false;
    bool written = false;
    // writePages allocates; running out of memory must not skip TIFFClose, and leaves written
    // false so nothing is committed.
    try {
        written = writePages(tiff, rows, quantizer.get());
    } catch (const std::bad_alloc&) {
    }
    TIFFClose(tiff);
    return written && file->commit();
}

}  // namespace tessary

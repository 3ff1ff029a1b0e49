/*
 * Turns a TIFF held in memory into rows of blue, green, red and, where the file has it, alpha
 * bytes. The probe checks the signature, opens the bytes through libtiff by way of the callbacks
 * below, and describes the layout in a TiffState kept in context.state. The pixel step decodes
 * strips or tiles into a scratch buffer, and putRun converts each run and sets it in its upright
 * place. The release step closes libtiff and frees the state. The file's bytes are borrowed, so
 * they must stay in place from the probe to the release.
 */
#include "engine/codecs/tiff_reader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <tiffio.h>

#include "engine/codecs/exif_orientation.h"
#include "engine/codecs/upright_rows.h"
#include "engine/image.h"

namespace tessary {

namespace {

// No single block libtiff allocates need be larger: its tables and one
// strip or tile of a picture within the budget, whose file is in memory.
constexpr tmsize_t kMaxLibraryBlock = tmsize_t(256) << 20;

// Decides how many samples make a colour and which conversion convertRun applies. JPEG-compressed
// YCbCr counts as Rgb, since it is decoded to that.
enum class ColourKind { Gray, Palette, Rgb, Cmyk };

// Both the reader's state and the handle libtiff passes to the callbacks. Once the probe succeeds
// context.state owns it, and destroy frees it.
struct TiffState {
    TIFF* tiff = nullptr;
    const std::uint8_t* bytes = nullptr;
    std::uint64_t size = 0;
    // May lie past size after a seek; readBytes then delivers nothing.
    std::uint64_t position = 0;
    ColourKind kind = ColourKind::Gray;
    std::uint32_t width = 0;  // as stored
    std::uint32_t height = 0;
    int bits = 8;          // per sample
    int samples = 1;       // per pixel, extra ones included
    // Also the index of the alpha sample within a pixel, since extra samples follow the colour.
    int colourSamples = 1;
    bool alpha = false;    // the first extra sample
    bool premultiplied = false;
    bool whiteIsZero = false;
    Orientation orientation = Orientation::AsStored;
    // Red, green and blue tables in libtiff's own memory, valid until TIFFClose.
    const std::uint16_t* colourMap[3] = {nullptr, nullptr, nullptr};
    // No entry exceeds 255, so entries are used as they are instead of by their high byte.
    bool colourMapOf8Bits = false;
    bool tiled = false;
    // Both tile sides stay 0 unless the picture is tiled.
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
};

TiffState* stateOf(ReaderContext& context) { return static_cast<TiffState*>(context.state); }
TiffState* stateOf(thandle_t handle) { return static_cast<TiffState*>(handle); }

// libtiff reads the bytes in memory as a file; reads past the end get less.
tmsize_t readBytes(thandle_t handle, void* target, tmsize_t count) {
    TiffState* state = stateOf(handle);
    if (count < 0) return -1;
    // Compared before subtracting, because the unsigned difference would wrap for a position past
    // the end. With size 100, position 90 and count 20, left is 10 and 10 bytes are copied.
    const std::uint64_t left = state->position < state->size ? state->size - state->position : 0;
    const auto n = std::size_t(std::min<std::uint64_t>(std::uint64_t(count), left));
    if (n > 0) std::memcpy(target, state->bytes + state->position, n);
    state->position += n;
    return tmsize_t(n);
}
tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
    TiffState* state = stateOf(handle);
    // Unsigned arithmetic wraps, which also steps back by a negative offset.
    const std::uint64_t base = whence == SEEK_CUR ? state->position
                               : whence == SEEK_END ? state->size
                                                    : 0;
    // No bound is applied here, as readBytes copes with a position past the end. From 100, an
    // offset of -4 arrives as 2^64 - 4 and the sum wraps to 96.
    state->position = base + offset;
    return state->position;
}
// The bytes belong to the reader's caller, so closing has nothing to release.
int closeNothing(thandle_t) { return 0; }
toff_t sizeOf(thandle_t handle) { return stateOf(handle)->size; }
// The whole file is in memory already: uncompressed strips are read in place.
int mapBytes(thandle_t handle, void** base, toff_t* size) {
    TiffState* state = stateOf(handle);
    *base = const_cast<std::uint8_t*>(state->bytes);
    *size = state->size;
    // 1 tells libtiff that the mapping stands, so it may take data straight from these bytes
    // without calling readBytes.
    return 1;
}
void unmapNothing(thandle_t, void*, toff_t) {}

// The engine prints nothing: a failure is told by the result.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// A TIFF of a kind not read is no picture Tessary reads, rather than damaged.
void refuseKind(FileFailure* refusal) { noteFailure(refusal, FailureReason::NotAPicture); }

// Fills in the colour layout from the first directory's tags; false with a
// reason for a picture we don't read.
bool describe(TiffState* state, FileFailure* refusal) {
    // Expects width and height to be set already, as the tile check at the end compares against
    // them.
    TIFF* tiff = state->tiff;
    std::uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
    std::uint16_t format = SAMPLEFORMAT_UINT, orientation = ORIENTATION_TOPLEFT;
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    // Photometric has no default in libtiff, so a missing tag is settled by the sample count: one
    // or two samples are gray with black at 0, three or more are RGB.
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = samples < 3 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
    // Signed and floating-point samples would come out wrong in convertRun, which takes samples as
    // unsigned. Untyped ones are read as unsigned.
    if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID) {
        refuseKind(refusal);
        return false;
    }
    // convertRun expects the samples of a pixel side by side, not in separate planes. With a
    // single sample the two layouts are the same, so the tag doesn't matter.
    if (planar != PLANARCONFIG_CONTIG && samples > 1) {
        refuseKind(refusal);
        return false;
    }
    state->bits = bits;
    state->samples = samples;
    switch (photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
            state->kind = ColourKind::Gray;
            state->colourSamples = 1;
            // Here 0 stands for white, so convertRun turns the value round.
            state->whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
            break;
        case PHOTOMETRIC_PALETTE:
            state->kind = ColourKind::Palette;
            state->colourSamples = 1;
            // This hands out pointers to libtiff's tables, not copies; without a map the indices
            // have no colours.
            if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &state->colourMap[0], &state->colourMap[1],
                              &state->colourMap[2])) {
                refuseKind(refusal);
                return false;
            }
            break;
        case PHOTOMETRIC_YCBCR:
            // JPEG-compressed YCbCr, as scanners write it, comes out of libjpeg as RGB.
            if (compression != COMPRESSION_JPEG || bits != 8) {
                refuseKind(refusal);
                return false;
            }
            // Set before any row size is asked for or any pixel decoded: it makes libtiff deliver
            // three full samples per pixel instead of subsampled YCbCr.
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
            [[fallthrough]];
        case PHOTOMETRIC_RGB:
            state->kind = ColourKind::Rgb;
            state->colourSamples = 3;
            break;
        case PHOTOMETRIC_SEPARATED: {
            std::uint16_t inks = INKSET_CMYK;
            TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
            // Inks other than CMYK have no conversion in convertRun.
            if (inks != INKSET_CMYK) {
                refuseKind(refusal);
                return false;
            }
            state->kind = ColourKind::Cmyk;
            state->colourSamples = 4;
            break;
        }
        default:
            refuseKind(refusal);
            return false;
    }
    const bool wholeBytes = bits == 8 || bits == 16;
    // Palette takes 1, 2, 4 or 8 bits, gray those and 16, RGB and CMYK 8 or 16. Gray of 3 bits
    // fails in the small branch and gray of 12 bits in the whole-byte one. Small samples thus
    // never straddle two bytes, which sampleAt relies on.
    const bool bitsFit =
        state->kind == ColourKind::Palette ? bits == 1 || bits == 2 || bits == 4 || bits == 8
        : state->kind == ColourKind::Gray  ? bits <= 4 ? bits == 1 || bits == 2 || bits == 4
                                                       : wholeBytes
                                           : wholeBytes;
    // With fewer samples than the colour needs, convertRun would read into the next pixel and past
    // the end of the row.
    if (!bitsFit || samples < state->colourSamples) {
        refuseKind(refusal);
        return false;
    }
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    // The first extra sample alone can be alpha, and only at 8 or 16 bits. Other extra samples are
    // stepped over, because convertRun advances by the full sample count.
    if (samples > state->colourSamples && extraCount > 0 && extraKinds && wholeBytes) {
        state->alpha =
            extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA;
        state->premultiplied = extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    // Map entries are meant to span 16 bits, but some files fill them with 8-bit values. Taking
    // the high byte of those would turn the picture black: 200 >> 8 is 0. One entry above 255
    // marks the whole map as 16-bit.
    if (state->kind == ColourKind::Palette) {
        const std::size_t entries = std::size_t(1) << bits;
        state->colourMapOf8Bits = true;
        for (int c = 0; c < 3; ++c)
            for (std::size_t i = 0; i < entries; ++i)
                if (state->colourMap[c][i] > 255) state->colourMapOf8Bits = false;
    }
    // The cast relies on Orientation numbering its values as the tag does; a number outside 1 to 8
    // leaves the picture as stored.
    if (orientation >= 1 && orientation <= 8) state->orientation = Orientation(orientation);

    state->tiled = TIFFIsTiled(tiff);
    if (state->tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &state->tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &state->tileLength);
        // A tile may overhang the picture, but not claim a buffer far beyond it.
        const std::uint64_t tilePixels = std::uint64_t(state->tileWidth) * state->tileLength;
        const std::uint64_t pixels = std::uint64_t(state->width) * state->height;
        // A zero side would also keep the loops in readTiles from advancing. For a picture of 10
        // by 10 the limit is 200 + 1048576 pixels: a tile of 256 by 256 (65536) passes, one of
        // 4096 by 4096 (16777216) is refused.
        if (tilePixels == 0 || tilePixels > 2 * pixels + (std::uint64_t(1) << 20)) {
            refuseKind(refusal);
            return false;
        }
    }
    return true;
}

// Copes with a state whose open failed. TIFFClose still passes the state to the callbacks, so the
// state is deleted after it.
void destroy(TiffState* state) {
    if (state->tiff) TIFFClose(state->tiff);
    delete state;
}

bool isTiff(const std::uint8_t* b, std::size_t size) {
    // A classic header takes 8 bytes, and the test below reads the first four.
    if (size < 8) return false;
    // Classic TIFF (42) and BigTIFF (43), either byte order.
    return (b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0) ||
           (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43));
}

// Bytes without a TIFF signature are turned away with no reason noted, unlike a TIFF that can't be
// opened or described. On success the state passes to context.state; on failure it is freed here
// and context.state is left alone.
bool probeTiff(ReaderContext& context) {
    if (!isTiff(context.bytes, context.size)) return false;
    // Messages without a file to go with them would otherwise reach stderr.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    auto* state = new (std::nothrow) TiffState{};
    if (!state) return false;
    // Bytes and size must be set before the open, which already calls back to read the header and
    // the first directory.
    state->bytes = context.bytes;
    state->size = context.size;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        delete state;
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    // A damaged file that claims a huge table or strip then fails inside libtiff instead of taking
    // the memory.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryBlock);
    state->tiff = TIFFClientOpenExt("TIFF", "r", state, readBytes, refuseWrite, seekTo,
                                    closeNothing, sizeOf, mapBytes, unmapNothing, options);
    // libtiff keeps no hold on the options after the open, whether that succeeded or not.
    TIFFOpenOptionsFree(options);
    bool described = false;
    if (state->tiff && TIFFGetField(state->tiff, TIFFTAG_IMAGEWIDTH, &state->width) &&
        TIFFGetField(state->tiff, TIFFTAG_IMAGELENGTH, &state->height)) {
        // The size is checked before describe, which measures tiles against it. Both get the
        // refusal; the branch below is for a file that libtiff can't open or that lacks a width or
        // height.
        described = pictureSizeFits(state->width, state->height, context.refusal) &&
                    describe(state, context.refusal);
    } else {
        noteFailure(context.refusal, FailureReason::Damaged);
    }
    if (!described) {
        destroy(state);
        return false;
    }
    context.state = state;
    // The context gets the upright size, the state keeps the stored one: 400 by 300 with sides
    // swapped is announced as 300 by 400.
    const bool swap = swapsSides(state->orientation);
    context.width = int(swap ? state->height : state->width);
    context.height = int(swap ? state->width : state->height);
    context.depth = state->alpha ? 32 : 24;
    // The depth of the file, not of the rows delivered: 8-bit gray with alpha gives fileDepth 8
    // beside depth 32, and 16-bit RGB gives 24.
    switch (state->kind) {
        case ColourKind::Gray:
        case ColourKind::Palette: context.fileDepth = state->bits; break;
        case ColourKind::Rgb: context.fileDepth = state->alpha ? 32 : 24; break;
        case ColourKind::Cmyk: context.fileDepth = 32; break;
    }
    return true;
}

// Sample i of a row, counting every sample from the row's start: whole
// bytes as 8 bits (16-bit ones by their high byte), smaller ones as stored.
inline unsigned sampleAt(const std::uint8_t* row, std::size_t i, int bits) {
    if (bits == 8) return row[i];
    if (bits == 16) {
        std::uint16_t value;  // libtiff hands samples over in the machine's order
        // Copied bytewise, so the row needs no 16-bit alignment.
        std::memcpy(&value, row + 2 * i, 2);
        return value >> 8;
    }
    // The first sample sits in the highest bits of a byte. For 4 bits and i = 3, bit is 12: byte
    // 1, shifted by 8 - 4 - 4 = 0, masked with 15, which is its low half.
    const std::size_t bit = i * std::size_t(bits);
    return (row[bit >> 3] >> (8 - bits - int(bit & 7))) & ((1u << bits) - 1);
}

// Straight alpha from premultiplied colour.
inline std::uint8_t unpremultiplied(unsigned colour, unsigned alpha) {
    // Fully transparent pixels become black, which also avoids dividing by zero.
    if (alpha == 0) return 0;
    // Half of alpha is added to round to nearest: colour 64 at alpha 128 gives 16384 / 128 = 128.
    // Colour above its alpha would exceed 255, so it is capped: 200 at 100 gives 510, stored as
    // 255.
    return std::uint8_t(std::min(255u, (colour * 255 + alpha / 2) / alpha));
}

// `count` stored pixels into blue, green, red (and alpha).
void convertRun(const TiffState& s, const std::uint8_t* raw, int count, std::uint8_t* out) {
    const std::size_t samples = std::size_t(s.samples);
    const int bits = s.bits;
    const int bytesPerPixel = s.alpha ? 4 : 3;
    // The common case needs only a reordering of bytes. Premultiplied colour takes the general
    // path below, where it is divided by alpha.
    if (s.kind == ColourKind::Rgb && bits == 8 && !s.premultiplied) {
        for (int x = 0; x < count; ++x, raw += samples, out += bytesPerPixel) {
            out[0] = raw[2];
            out[1] = raw[1];
            out[2] = raw[0];
            if (s.alpha) out[3] = raw[3];
        }
        return;
    }
    // The largest value sampleAt can return, so that gray spans 0 to 255: a 2-bit 2 becomes 2 *
    // 255 / 3 = 170. For 16 bits it is 255 as well, since sampleAt has already dropped the low
    // byte.
    const unsigned grayTop = bits < 8 ? (1u << bits) - 1 : 255;
    for (int x = 0; x < count; ++x, out += bytesPerPixel) {
        const std::size_t first = std::size_t(x) * samples;
        unsigned b = 0, g = 0, r = 0;
        switch (s.kind) {
            case ColourKind::Gray: {
                unsigned v = sampleAt(raw, first, bits) * 255 / grayTop;
                if (s.whiteIsZero) v = 255 - v;
                b = g = r = v;
                break;
            }
            case ColourKind::Palette: {
                // At most 8 bits for a palette, so the index stays within the 1 << bits entries of
                // the map.
                const unsigned i = sampleAt(raw, first, bits);
                const unsigned shift = s.colourMapOf8Bits ? 0 : 8;
                r = s.colourMap[0][i] >> shift;
                g = s.colourMap[1][i] >> shift;
                b = s.colourMap[2][i] >> shift;
                break;
            }
            case ColourKind::Rgb:
                r = sampleAt(raw, first, bits);
                g = sampleAt(raw, first + 1, bits);
                b = sampleAt(raw, first + 2, bits);
                break;
            case ColourKind::Cmyk: {
                // Ink from 0 (none) up, as the inverted samples of a CMYK JPEG count down.
                const unsigned k = 255 - sampleAt(raw, first + 3, bits);
                // Each colour is the light its ink leaves, scaled by what black leaves. Cyan 55
                // and black 51 give 200 * 204 / 255 = 160; black 255 gives 0 whatever the other
                // inks.
                r = (255 - sampleAt(raw, first, bits)) * k / 255;
                g = (255 - sampleAt(raw, first + 1, bits)) * k / 255;
                b = (255 - sampleAt(raw, first + 2, bits)) * k / 255;
                break;
            }
        }
        if (s.alpha) {
            // Sample 1 for gray and palette, 3 for RGB, 4 for CMYK.
            const unsigned a = sampleAt(raw, first + std::size_t(s.colourSamples), bits);
            if (s.premultiplied) {
                r = unpremultiplied(r, a);
                g = unpremultiplied(g, a);
                b = unpremultiplied(b, a);
            }
            out[3] = std::uint8_t(a);
        }
        out[0] = std::uint8_t(b);
        out[1] = std::uint8_t(g);
        out[2] = std::uint8_t(r);
    }
}

// A strip at most this large is decoded whole, which lets libtiff inflate it
// in one call (with libdeflate, where it has it) rather than a row at a time;
// a larger one, as a file of one strip may have, is read a row at a time,
// so that no second copy of the picture is held.
constexpr std::uint64_t kWholeStripBytes = std::uint64_t(16) << 20;

// `count` stored pixels of stored row `sy` from column `sx` on, converted
// into their upright place: straight there where the turn allows.
void putRun(const TiffState& state, const UprightRows& upright, const std::uint8_t* raw, int sx,
            int sy, int count, std::vector<std::uint8_t>& converted) {
    if (std::uint8_t* straight = upright.straightRun(sx, sy)) {
        convertRun(state, raw, count, straight);
        return;
    }
    // converted must hold count pixels; readTiffPixels sizes it for a full stored row, and no run
    // is longer.
    convertRun(state, raw, count, converted.data());
    upright.placeRun(converted.data(), sx, sy, count);
}

// Picks between whole strips and single rows by the decoded size of a strip. False means that
// libtiff could not deliver the data; the caller notes the reason.
bool readStrips(TiffState* state, const UprightRows& upright, std::vector<std::uint8_t>& raw,
                std::vector<std::uint8_t>& converted) {
    // Decoded bytes in a row, rounded up to whole bytes: 10 pixels of 1 bit take 2. Zero signals a
    // size libtiff could not work out.
    const std::size_t rowBytes = std::size_t(TIFFScanlineSize64(state->tiff));
    if (rowBytes == 0) return false;
    std::uint32_t rowsPerStrip = state->height;
    TIFFGetFieldDefaulted(state->tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // The tag's default is the largest 32-bit number, meaning one strip for the whole picture, and
    // is cut to the height. A 0 is raised to 1, or the strip loop would not advance.
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, state->height);
    // At 12000 bytes a row, a strip of 16 rows (192000) is decoded whole, while one of 4000 rows
    // (48000000) goes row by row.
    if (std::uint64_t(rowsPerStrip) * rowBytes > kWholeStripBytes) {
        raw.resize(rowBytes);
        // Rows are asked for in rising order, because going back within a compressed strip makes
        // libtiff decode it again from its start.
        for (std::uint32_t y = 0; y < state->height; ++y) {
            if (TIFFReadScanline(state->tiff, raw.data(), y, 0) < 0) return false;
            putRun(*state, upright, raw.data(), 0, int(y), int(state->width), converted);
        }
        return true;
    }
    raw.resize(std::size_t(rowsPerStrip) * rowBytes);
    std::uint32_t strip = 0;
    for (std::uint32_t top = 0; top < state->height; top += rowsPerStrip, ++strip) {
        // The last strip may be short: with 100 rows in strips of 30, the fourth starts at 90 and
        // holds 10.
        const std::uint32_t rows = std::min(rowsPerStrip, state->height - top);
        const auto wanted = tmsize_t(std::size_t(rows) * rowBytes);
        // A short count fails the read as -1 does; otherwise rows left in raw from the strip
        // before would be shown again.
        if (TIFFReadEncodedStrip(state->tiff, strip, raw.data(), wanted) < wanted) return false;
        for (std::uint32_t r = 0; r < rows; ++r)
            putRun(*state, upright, raw.data() + std::size_t(r) * rowBytes, 0, int(top + r),
                   int(state->width), converted);
    }
    return true;
}

bool readTiles(TiffState* state, const UprightRows& upright, std::vector<std::uint8_t>& raw,
               std::vector<std::uint8_t>& converted) {
    // Room for a full tile, since libtiff decodes a tile whole even where it overhangs the
    // picture.
    raw.resize(std::size_t(TIFFTileSize64(state->tiff)));
    const std::size_t rowBytes = std::size_t(TIFFTileRowSize64(state->tiff));
    // Makes sure that each tile row handed to putRun below lies inside raw.
    if (raw.empty() || rowBytes * state->tileLength > raw.size()) return false;
    for (std::uint32_t y0 = 0; y0 < state->height; y0 += state->tileLength) {
        const std::uint32_t rows = std::min(state->tileLength, state->height - y0);
        for (std::uint32_t x0 = 0; x0 < state->width; x0 += state->tileWidth) {
            // Leaves out the overhang: at width 600 with tiles of 256, the third column starts at
            // 512 and gives 88 pixels. Rows in raw still lie a full tile row apart.
            const std::uint32_t columns = std::min(state->tileWidth, state->width - x0);
            if (TIFFReadTile(state->tiff, raw.data(), x0, y0, 0, 0) < 0) return false;
            for (std::uint32_t r = 0; r < rows; ++r)
                putRun(*state, upright, raw.data() + r * rowBytes, int(x0), int(y0 + r),
                       int(columns), converted);
        }
    }
    return true;
}

// Needs a successful probe on the same context, and a target laid out for the upright size. Runs
// are written as they are decoded, so after a failure the target may hold part of the picture.
bool readTiffPixels(ReaderContext& context, std::uint8_t* pixels, int pitch, unsigned flags) {
    TiffState* state = stateOf(context);
    const int bytesPerPixel = state->alpha ? 4 : 3;
    // Takes the stored sides, not the swapped ones in the context.
    const UprightRows upright(state->orientation, int(state->width), int(state->height), pixels,
                              pitch, (flags & kBottomUp) != 0, bytesPerPixel);
    std::vector<std::uint8_t> raw, converted;
    bool read = false;
    try {
        converted.resize(std::size_t(state->width) * std::size_t(bytesPerPixel));
        read = state->tiled ? readTiles(state, upright, raw, converted)
                            : readStrips(state, upright, raw, converted);
    } catch (const std::bad_alloc&) {
        noteFailure(context.refusal, FailureReason::OutOfMemory);
    }
    if (!read)
        noteFailure(context.refusal, FailureReason::Damaged);
    return read;
}

// Accepts a context with no state, and clears the pointer so that a second call finds nothing to
// free.
void releaseTiff(ReaderContext& context) {
    if (TiffState* state = stateOf(context)) destroy(state);
    context.state = nullptr;
}

const FormatReader kTiffReader{probeTiff, readTiffPixels, releaseTiff};

}  // namespace

const FormatReader& tiffReader() { return kTiffReader; }

}  // namespace tessary

#include "engine/codecs/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <cstring>
#include <new>
#include <vector>

#include <jpeglib.h>

#include "engine/codecs/exif_orientation.h"
#include "engine/codecs/upright_rows.h"

namespace tessary {

namespace {

// Real progressive files have around ten scans; thousands of tiny ones would
// make each scan revisit the whole coefficient buffer and decoding crawl.
constexpr int kMaxScans = 1000;

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Only C structs: the frames that call setjmp below may be left by longjmp.
struct JpegState {
    jpeg_decompress_struct decoder;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    Orientation orientation;
};

JpegState* stateOf(ReaderContext& context) { return static_cast<JpegState*>(context.state); }

[[noreturn]] void returnToReader(j_common_ptr common) {
    std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1);
}

// Warnings (data ending early, corrupt stretches) never fail a load, and
// nothing is printed.
void ignoreMessage(j_common_ptr, int) {}
void ignoreOutput(j_common_ptr) {}

void limitScans(j_common_ptr common) {
    if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kMaxScans)
        returnToReader(common);
}

J_COLOR_SPACE outputSpaceFor(J_COLOR_SPACE fileSpace) {
    switch (fileSpace) {
        // libjpeg-turbo delivers blue, green, red straight, with the same
        // values as its RGB output, so no pass reorders the samples.
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB: return JCS_EXT_BGR;
        case JCS_CMYK:
        case JCS_YCCK: return JCS_CMYK;
        default: return JCS_UNKNOWN;
    }
}

// The first APP1 segment that holds Exif says how to stand the picture up.
Orientation orientationOf(j_decompress_ptr decoder) {
    for (jpeg_saved_marker_ptr marker = decoder->marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 6 ||
            std::memcmp(marker->data, "Exif\0\0", 6) != 0)
            continue;
        return exifOrientation(marker->data, marker->data_length);
    }
    return Orientation::AsStored;
}

// Header and start of decompression. False on a fatal error or a picture we
// refuse; the caller destroys the decoder either way it fails.
bool startDecoding(JpegState* state, const std::uint8_t* bytes, std::size_t size) {
    if (setjmp(state->errors.jump)) return false;
    j_decompress_ptr decoder = &state->decoder;
    jpeg_create_decompress(decoder);
    jpeg_mem_src(decoder, bytes, static_cast<unsigned long>(size));
    jpeg_save_markers(decoder, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(decoder, TRUE) != JPEG_HEADER_OK) return false;
    const J_COLOR_SPACE output = outputSpaceFor(decoder->jpeg_color_space);
    if (output == JCS_UNKNOWN) return false;
    if (!pictureSizeFits(decoder->image_width, decoder->image_height)) return false;
    decoder->out_color_space = output;
    decoder->dct_method = JDCT_ISLOW;
    state->orientation = orientationOf(decoder);
    state->progress.progress_monitor = limitScans;
    decoder->progress = &state->progress;
    return jpeg_start_decompress(decoder) == TRUE;
}

bool probeJpeg(ReaderContext& context) {
    if (context.size < 2 || context.bytes[0] != 0xFF || context.bytes[1] != 0xD8) return false;
    auto* state = new (std::nothrow) JpegState{};
    if (!state) return false;
    state->decoder.err = jpeg_std_error(&state->errors.manager);
    state->errors.manager.error_exit = returnToReader;
    state->errors.manager.emit_message = ignoreMessage;
    state->errors.manager.output_message = ignoreOutput;
    if (!startDecoding(state, context.bytes, context.size)) {
        jpeg_destroy_decompress(&state->decoder);
        delete state;
        return false;
    }
    context.state = state;
    // Width and height of the picture as it stands upright.
    const bool swap = swapsSides(state->orientation);
    context.width = int(swap ? state->decoder.output_height : state->decoder.output_width);
    context.height = int(swap ? state->decoder.output_width : state->decoder.output_height);
    context.depth = 24;
    context.fileDepth = 8 * state->decoder.out_color_components;
    return true;
}

// Inverted CMYK (255 means no ink) as Adobe writes it: each ink darkens by K.
void cmykToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const unsigned k = cmyk[3];
        bgr[0] = std::uint8_t(cmyk[2] * k / 255);
        bgr[1] = std::uint8_t(cmyk[1] * k / 255);
        bgr[2] = std::uint8_t(cmyk[0] * k / 255);
    }
}

// `cmykRow` holds one row of four samples when the output is CMYK, and
// `storedRow` one row of blue, green, red for `upright` to place when the
// picture must be turned; each is null when not needed, and rows then go
// straight to their place.
bool readRows(JpegState* state, std::uint8_t* pixels, int pitch, bool bottomUp,
              std::uint8_t* cmykRow, std::uint8_t* storedRow, const UprightRows* upright) {
    if (setjmp(state->errors.jump)) return false;
    j_decompress_ptr decoder = &state->decoder;
    const JDIMENSION height = decoder->output_height;
    while (decoder->output_scanline < height) {
        const JDIMENSION i = decoder->output_scanline;
        std::uint8_t* row =
            storedRow ? storedRow : pixels + std::ptrdiff_t(bottomUp ? height - 1 - i : i) * pitch;
        JSAMPROW target = cmykRow ? cmykRow : row;
        if (jpeg_read_scanlines(decoder, &target, 1) != 1) return false;
        if (cmykRow) cmykToBgr(cmykRow, row, int(decoder->output_width));
        if (storedRow) upright->place(storedRow, int(i));
    }
    jpeg_finish_decompress(decoder);
    return true;
}

bool readJpegPixels(ReaderContext& context, std::uint8_t* pixels, int pitch, unsigned flags) {
    JpegState* state = stateOf(context);
    const JDIMENSION width = state->decoder.output_width;
    const bool bottomUp = (flags & kBottomUp) != 0;
    const bool turned = state->orientation != Orientation::AsStored;
    std::vector<std::uint8_t> cmykRow, storedRow;
    try {
        if (state->decoder.out_color_components == 4) cmykRow.resize(std::size_t(width) * 4);
        if (turned) storedRow.resize(std::size_t(width) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const UprightRows upright(state->orientation, int(width), int(state->decoder.output_height),
                              pixels, pitch, bottomUp);
    return readRows(state, pixels, pitch, bottomUp, cmykRow.empty() ? nullptr : cmykRow.data(),
                    turned ? storedRow.data() : nullptr, &upright);
}

void releaseJpeg(ReaderContext& context) {
    JpegState* state = stateOf(context);
    if (!state) return;
    jpeg_destroy_decompress(&state->decoder);
    delete state;
    context.state = nullptr;
}

const FormatReader kJpegReader{probeJpeg, readJpegPixels, releaseJpeg};

}  // namespace

const FormatReader& jpegReader() { return kJpegReader; }

}  // namespace tessary

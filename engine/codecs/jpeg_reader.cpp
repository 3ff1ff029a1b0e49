#include "engine/codecs/jpeg_reader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/codecs/exif_orientation.h"
#include "engine/codecs/upright_rows.h"
#include "engine/image.h"

namespace tessary {

namespace {

// A progressive file's scans each revisit the blocks of their components,
// so a file of many scans that each hold almost nothing decodes for minutes.
// Decoding work is counted in coefficients: a scan costs, for each block of
// its components, one per coefficient of its band and kBlockVisit for the
// visit; turning a block into pixels costs kBlockOutput, once in any file.
// A baseline file thus costs 64 + kBlockVisit + kBlockOutput a block, and a
// progressive one may cost kScanWorkFactor times as much. The scan scripts
// of encoders come to less than two and a half times.
constexpr std::int64_t kBlockVisit = 16;
constexpr std::int64_t kBlockOutput = 64;
constexpr std::int64_t kScanWorkFactor = 4;
// A small picture may have many scans and still cost next to nothing: this
// much work (a few milliseconds) is allowed whatever the size, so a valid
// file of 97 scans of 16x16 pixels loads.
constexpr std::int64_t kScanWorkSpare = std::int64_t(1) << 22;

// The library's own memory (a progressive file's coefficients are its
// largest part) may take what the picture could take at 32 bits on top of
// its own 24 bits, less what the file takes, and a little more for tables.
constexpr std::int64_t kLibraryBytesPerPixel = 7;
constexpr std::int64_t kLibraryBytesSpare = std::int64_t(32) << 20;

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct ScanWork {
    jpeg_progress_mgr progress;  // first: the library hands back its address
    int countedScan;
    std::int64_t done;
    std::int64_t allowed;
};

// Only C structs: the frames that call setjmp below may be left by longjmp.
struct JpegState {
    jpeg_decompress_struct decoder;
    JpegErrors errors;
    ScanWork scans;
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

// Called at least once before the data of each scan is decoded.
void limitScanWork(j_common_ptr common) {
    auto decoder = reinterpret_cast<j_decompress_ptr>(common);
    auto* work = reinterpret_cast<ScanWork*>(decoder->progress);
    if (decoder->input_scan_number == work->countedScan) return;
    work->countedScan = decoder->input_scan_number;
    const std::int64_t coefficients = decoder->Se - decoder->Ss + 1 + kBlockVisit;
    for (int i = 0; i < decoder->comps_in_scan; ++i) {
        const jpeg_component_info* component = decoder->cur_comp_info[i];
        work->done += std::int64_t(component->width_in_blocks) * component->height_in_blocks *
                      coefficients;
    }
    if (work->done > work->allowed) returnToReader(common);
}

std::int64_t componentBlocks(j_decompress_ptr decoder, int componentId) {
    for (int c = 0; c < decoder->num_components; ++c) {
        const jpeg_component_info& component = decoder->comp_info[c];
        if (component.component_id == componentId)
            return std::int64_t(component.width_in_blocks) * component.height_in_blocks;
    }
    return 0;
}

// The scan work of every scan header in the file, found by walking its
// markers before anything is decoded, so that a file of too many scans is
// refused before the library allocates its coefficients. limitScanWork
// still counts what is actually decoded, should this walk read the file
// differently from the library.
std::int64_t scanWorkInFile(j_decompress_ptr decoder, const std::uint8_t* bytes,
                            std::size_t size) {
    std::int64_t work = 0;
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) {  // coded data: on to the next marker
            const void* next = std::memchr(bytes + at, 0xFF, size - at);
            if (!next) break;
            at = std::size_t(static_cast<const std::uint8_t*>(next) - bytes);
            continue;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // A stuffed zero, a restart marker or TEM stand alone in coded data.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9) break;  // end of image
        const std::size_t length = std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (marker == 0xDA && length >= 6 && length <= size - at - 2) {
            const std::uint8_t* header = bytes + at + 4;
            const int components = header[0];
            if (length == 6 + 2 * std::size_t(components)) {
                const int first = header[1 + 2 * components];
                const int last = header[2 + 2 * components];
                const std::int64_t coefficients = std::max(last - first + 1, 1) + kBlockVisit;
                for (int i = 0; i < components; ++i)
                    work += componentBlocks(decoder, header[1 + 2 * i]) * coefficients;
            }
        }
        at += 2 + length;
    }
    return work;
}

// What the scans of a file may cost: the output's share is spent anyway.
std::int64_t allowedScanWork(j_decompress_ptr decoder) {
    std::int64_t blocks = 0;
    for (int c = 0; c < decoder->num_components; ++c) {
        const jpeg_component_info& component = decoder->comp_info[c];
        blocks += std::int64_t(component.width_in_blocks) * component.height_in_blocks;
    }
    return blocks * (kScanWorkFactor * (64 + kBlockVisit + kBlockOutput) - kBlockOutput) +
           kScanWorkSpare;
}

// A file of several scans (every progressive one) keeps the coefficients of
// all its blocks until its last scan, two bytes for each of a block's 64:
// twice a 4:4:4 picture's own bytes. Together with the picture and the file
// they must stay within what any picture may take while it is read, 2.5
// times its bytes and 64 MB.
bool coefficientsFit(j_decompress_ptr decoder, std::int64_t fileBytes, FileFailure* refusal) {
    if (!jpeg_has_multiple_scans(decoder)) return true;
    std::int64_t coefficients = 0;
    for (int c = 0; c < decoder->num_components; ++c) {
        const jpeg_component_info& component = decoder->comp_info[c];
        const std::int64_t across = (std::int64_t(component.width_in_blocks) +
                                     component.h_samp_factor - 1) / component.h_samp_factor *
                                    component.h_samp_factor;
        const std::int64_t down = (std::int64_t(component.height_in_blocks) +
                                   component.v_samp_factor - 1) / component.v_samp_factor *
                                  component.v_samp_factor;
        coefficients += across * down * std::int64_t(sizeof(JBLOCK));
    }
    const std::int64_t picture =
        std::int64_t(decoder->image_width) * decoder->image_height * 3;
    if (picture + coefficients + fileBytes + kLibraryBytesSpare <=
        picture * 5 / 2 + (std::int64_t(64) << 20))
        return true;
    if (refusal && refusal->reason == FailureReason::Unknown) {
        refusal->reason = FailureReason::TooLarge;
        refusal->width = decoder->image_width;
        refusal->height = decoder->image_height;
    }
    return false;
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
bool startDecoding(JpegState* state, const std::uint8_t* bytes, std::size_t size,
                   FileFailure* refusal) {
    if (setjmp(state->errors.jump)) return false;
    j_decompress_ptr decoder = &state->decoder;
    jpeg_create_decompress(decoder);
    jpeg_mem_src(decoder, bytes, static_cast<unsigned long>(size));
    jpeg_save_markers(decoder, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(decoder, TRUE) != JPEG_HEADER_OK) return false;
    const J_COLOR_SPACE output = outputSpaceFor(decoder->jpeg_color_space);
    if (output == JCS_UNKNOWN) return false;
    if (!pictureSizeFits(decoder->image_width, decoder->image_height, refusal)) return false;
    if (!coefficientsFit(decoder, std::int64_t(size), refusal)) return false;
    const std::int64_t pixels = std::int64_t(decoder->image_width) * decoder->image_height;
    decoder->mem->max_memory_to_use =
        long(std::max<std::int64_t>(pixels * kLibraryBytesPerPixel - std::int64_t(size), 0) +
             kLibraryBytesSpare);
    decoder->out_color_space = output;
    decoder->dct_method = JDCT_ISLOW;
    state->orientation = orientationOf(decoder);
    state->scans.progress.progress_monitor = limitScanWork;
    state->scans.countedScan = 0;
    state->scans.allowed = allowedScanWork(decoder);
    if (decoder->progressive_mode &&
        scanWorkInFile(decoder, bytes, size) > state->scans.allowed)
        return false;
    decoder->progress = &state->scans.progress;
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
    if (!startDecoding(state, context.bytes, context.size, context.refusal)) {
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
    context.lossy = true;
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
        const int stored = bottomUp ? Image::storedRowOf(int(i), int(height)) : int(i);
        std::uint8_t* row = storedRow ? storedRow : pixels + std::ptrdiff_t(stored) * pitch;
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

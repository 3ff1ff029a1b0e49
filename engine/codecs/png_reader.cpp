#include "engine/codecs/png_reader.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

#include "engine/image.h"

namespace tessary {

namespace {

// Only C structs and raw pointers: the frames that call setjmp below may be
// left by longjmp.
struct PngState {
    png_structp png;
    png_infop info;
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t position;
    int passes;
};

PngState* stateOf(ReaderContext& context) { return static_cast<PngState*>(context.state); }

void readFromMemory(png_structp png, png_bytep target, png_size_t length) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (length > state->size - state->position) png_error(png, "data ends early");
    std::memcpy(target, state->bytes + state->position, length);
    state->position += length;
}

// No chunk may make libpng allocate more than this: a few bytes of file may
// claim a chunk of 2 GiB, and the pixels never need a buffer from a chunk.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t(8) << 20;
// Ancillary chunks libpng would keep in memory until the file is released.
constexpr png_uint_32 kMaxKeptChunks = 64;

// Chunks that change nothing in the pixels as they are read (no gamma or
// colour profile is applied), skipped unread rather than parsed and kept.
constexpr png_byte kSkippedChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0"
                                      "pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kSkippedChunkCount = int(sizeof kSkippedChunks / 5);

[[noreturn]] void returnToReader(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

struct PngDepths {
    int depth;
    int fileDepth;
};

// The depth of the buffer and the depth the file is saved back with, by the
// header's colour type and bit depth and whether a tRNS chunk applies.
PngDepths depthsFor(int colorType, int bitDepth, bool transparency) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
            return transparency ? PngDepths{32, std::max(bitDepth, 8)} : PngDepths{24, bitDepth};
        case PNG_COLOR_TYPE_PALETTE:
            return transparency ? PngDepths{32, 32} : PngDepths{24, bitDepth};
        case PNG_COLOR_TYPE_GRAY_ALPHA: return {32, bitDepth};
        case PNG_COLOR_TYPE_RGB: return transparency ? PngDepths{32, 32} : PngDepths{24, 24};
        default: return {32, 32};
    }
}

// Reads the header and sets every transformation, so that each row arrives
// as 8-bit blue, green, red (and alpha). libpng 1.6 accepts transformations
// only before its one png_read_update_info, so all of them are set here.
bool startReading(PngState* state, ReaderContext* context) {
    if (setjmp(png_jmpbuf(state->png))) return false;
    png_structp png = state->png;
    png_infop info = state->info;
    png_set_read_fn(png, state, readFromMemory);
    // The engine checks the size itself once the header is read, and says why it refuses.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxKeptChunks);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!pictureSizeFits(width, height, context->refusal)) return false;
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const PngDepths depths = depthsFor(colorType, bitDepth, transparency);

    if (transparency) png_set_tRNS_to_alpha(png);
    if (bitDepth < 8) png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (bitDepth == 16) png_set_strip_16(png);
    png_set_bgr(png);
    state->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Every path above must end in 8-bit rows of 3 or 4 samples; anything
    // else would overrun the rows the engine allocates.
    if (png_get_rowbytes(png, info) != std::size_t(width) * std::size_t(depths.depth / 8))
        return false;

    context->width = int(width);
    context->height = int(height);
    context->depth = depths.depth;
    context->fileDepth = depths.fileDepth;
    return true;
}

void destroy(PngState* state) {
    png_destroy_read_struct(&state->png, state->info ? &state->info : nullptr, nullptr);
    delete state;
}

bool probePng(ReaderContext& context) {
    if (context.size < 8 || png_sig_cmp(context.bytes, 0, 8) != 0) return false;
    auto* state = new (std::nothrow) PngState{};
    if (!state) return false;
    state->bytes = context.bytes;
    state->size = context.size;
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, returnToReader,
                                        ignoreWarning);
    if (state->png) state->info = png_create_info_struct(state->png);
    if (!state->info || !startReading(state, &context)) {
        destroy(state);
        return false;
    }
    context.state = state;
    return true;
}

// Each pass writes only its own pixels, into their final places; after the
// last one an interlaced picture is complete.
bool readRows(PngState* state, std::uint8_t* pixels, int pitch, int height, bool bottomUp) {
    if (setjmp(png_jmpbuf(state->png))) return false;
    for (int pass = 0; pass < state->passes; ++pass) {
        for (int i = 0; i < height; ++i) {
            const int stored = bottomUp ? Image::storedRowOf(i, height) : i;
            png_bytep row = pixels + std::ptrdiff_t(stored) * pitch;
            png_read_rows(state->png, &row, nullptr, 1);
        }
    }
    // The image end is not read: what follows the pixels can't spoil them.
    return true;
}

bool readPngPixels(ReaderContext& context, std::uint8_t* pixels, int pitch, unsigned flags) {
    return readRows(stateOf(context), pixels, pitch, context.height, (flags & kBottomUp) != 0);
}

void releasePng(ReaderContext& context) {
    if (PngState* state = stateOf(context)) destroy(state);
    context.state = nullptr;
}

const FormatReader kPngReader{probePng, readPngPixels, releasePng};

}  // namespace

const FormatReader& pngReader() { return kPngReader; }

}  // namespace tessary

/*
 * Turns a HEIF or AVIF file held in memory into rows of blue, green, red and, where the picture
 * has it, alpha. The probe opens the file through libheif and leaves its handles in the context's
 * state together with the size and depth found. The caller then allocates pixels of that size and
 * has them filled, and releases the state at the end. The file's bytes are not copied, so they
 * must stay in place until that release.
 */
#include "engine/codecs/heif_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <libheif/heif.h>

#include "engine/codecs/heif_derivations.h"
#include "engine/image.h"

namespace tessary {

namespace {

// Owned by the reader context from a successful probe until release. Either pointer may still be
// null while the probe is under way.
struct HeifState {
    heif_context* context = nullptr;
    heif_image_handle* primary = nullptr;
    bool alpha = false;
};

HeifState* stateOf(ReaderContext& context) { return static_cast<HeifState*>(context.state); }

// Also takes a half-built state, so the probe can call it after whichever step failed.
void destroy(HeifState* state) {
    if (state->primary) heif_image_handle_release(state->primary);
    if (state->context) heif_context_free(state->context);
    delete state;
}

// Refusing leaves nothing to release: every failure after the allocation destroys the state
// itself, and context.state is set only once all checks have passed.
bool probeHeif(ReaderContext& context) {
    // An ISO media file: a box of file type first.
    if (context.size < 12 || std::memcmp(context.bytes + 4, "ftyp", 4) != 0 ||
        heif_check_filetype(context.bytes, int(std::min<std::size_t>(context.size, 64))) ==
            heif_filetype_no)
        return false;
    if (heifDerivationsLoop(context.bytes, context.size)) {
        noteFailure(context.refusal, FailureReason::Damaged);
        return false;
    }
    // Loads the decoders once; every later call only counts.
    static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
    if (!initialised) return false;
    auto* state = new (std::nothrow) HeifState{};
    if (!state) return false;
    state->context = heif_context_alloc();
    if (!state->context) {
        destroy(state);
        return false;
    }
    // Every picture in the file, a grid's tiles included, stays within the
    // sides a picture may have: libheif refuses a larger one as it reads
    // the boxes, before anything is decoded.
    heif_context_set_maximum_image_size_limit(state->context, kMaxImageSide + 1);
    heif_error error = heif_context_read_from_memory_without_copy(
        state->context, context.bytes, context.size, nullptr);
    if (error.code == heif_error_Ok)
        error = heif_context_get_primary_image_handle(state->context, &state->primary);
    if (error.code != heif_error_Ok) {
        noteFailure(context.refusal, FailureReason::Damaged);
        destroy(state);
        return false;
    }
    // Sides as shown: after rotation and cropping.
    const int width = heif_image_handle_get_width(state->primary);
    const int height = heif_image_handle_get_height(state->primary);
    if (!pictureSizeFits(width, height, context.refusal)) {
        destroy(state);
        return false;
    }
    // Kept for the decoding step, whose bytes per pixel must match the depth reported here: 4 for
    // 32 bits, 3 for 24.
    state->alpha = heif_image_handle_has_alpha_channel(state->primary) != 0;
    context.state = state;
    context.width = width;
    context.height = height;
    context.depth = context.fileDepth = state->alpha ? 32 : 24;
    context.lossy = true;
    return true;
}

bool readHeifPixels(ReaderContext& context, std::uint8_t* pixels, int pitch, unsigned flags) {
    HeifState* state = stateOf(context);
    heif_decoding_options* options = heif_decoding_options_alloc();
    if (!options) return false;
    // The copy below takes one byte per sample, so deeper samples have to be brought down first.
    options->convert_hdr_to_8bit = 1;
    heif_image* image = nullptr;
    const heif_error error = heif_decode_image(
        state->primary, &image, heif_colorspace_RGB,
        state->alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options);
    heif_decoding_options_free(options);
    if (error.code != heif_error_Ok) {
        noteFailure(context.refusal, FailureReason::Damaged);
        return false;
    }
    int stride = 0;
    const std::uint8_t* rows = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    // The caller's buffer was sized from the probe's width and height; a decoded picture of
    // another size could run past its end, so nothing is copied then.
    const bool fits = rows && width == context.width && height == context.height;
    const int bytesPerPixel = state->alpha ? 4 : 3;
    const bool bottomUp = (flags & kBottomUp) != 0;
    for (int y = 0; fits && y < height; ++y) {
        const std::uint8_t* in = rows + std::ptrdiff_t(y) * stride;
        const int stored = bottomUp ? Image::storedRowOf(y, height) : y;
        std::uint8_t* out = pixels + std::ptrdiff_t(stored) * pitch;
        for (int x = 0; x < width; ++x, in += bytesPerPixel, out += bytesPerPixel) {
            // libheif delivers red first, the engine's rows hold blue first: 10, 20, 30 is stored
            // as 30, 20, 10.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (bytesPerPixel == 4) out[3] = in[3];
        }
    }
    heif_image_release(image);
    if (!fits) noteFailure(context.refusal, FailureReason::Damaged);
    return fits;
}

void releaseHeif(ReaderContext& context) {
    if (HeifState* state = stateOf(context)) destroy(state);
    // Cleared so that a second release finds nothing to free.
    context.state = nullptr;
}

const FormatReader kHeifReader{probeHeif, readHeifPixels, releaseHeif};

}  // namespace

const FormatReader& heifReader() { return kHeifReader; }

}  // namespace tessary

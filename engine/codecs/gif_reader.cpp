/*
 * Decodes the first frame of a GIF held in memory through giflib into blue, green, red rows, with
 * an alpha byte when part of the canvas may be see-through. probeGif opens the decoder, walks to
 * the first picture's descriptor and settles canvas size, palette and depth; readGifPixels then
 * pulls the lines from that same decoder, and releaseGif frees it. They share one GifState, hung
 * on the context only once the probe has succeeded. The decoder only moves forward, so the pixels
 * can be read once for each probe.
 */
#include "engine/codecs/gif_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <gif_lib.h>

#include "engine/image.h"

namespace tessary {

namespace {

// Owned by the context from a successful probe until releaseGif. bytes is borrowed: the caller's
// buffer has to outlive the decoder, which still reads from it while the pixels are decoded.
struct GifState {
    GifFileType* gif = nullptr;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    int transparent = -1;  // the palette index that is see-through, if any
    // Points into the decoder's own tables, so it is valid only until destroy closes the decoder.
    const ColorMapObject* palette = nullptr;
    int width = 0;  // of the canvas
    int height = 0;
    bool alpha = false;
};

GifState* stateOf(ReaderContext& context) { return static_cast<GifState*>(context.state); }

int readBytes(GifFileType* gif, GifByteType* target, int count) {
    auto* state = static_cast<GifState*>(gif->UserData);
    // position never passes size, so the subtraction can't wrap. With 10 bytes left and 16 asked
    // for, 10 are copied and returned, and giflib takes the short count as a failed read.
    const std::size_t n = std::min(std::size_t(std::max(count, 0)), state->size - state->position);
    std::memcpy(target, state->bytes + state->position, n);
    state->position += n;
    return int(n);
}

void destroy(GifState* state) {
    if (state->gif) DGifCloseFile(state->gif, nullptr);
    delete state;
}

// Reads the records up to the first picture's descriptor, keeping the
// transparent index of a graphic control block on the way.
bool findFirstPicture(GifState* state) {
    GifFileType* gif = state->gif;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) != GIF_OK) return false;
        if (record == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) == GIF_OK;
        if (record == TERMINATE_RECORD_TYPE) return false;
        if (record != EXTENSION_RECORD_TYPE) continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
        // block[0] is the sub-block's length and its data starts at block + 1. A later control
        // block before the picture overrides an earlier one, and one without a transparent colour
        // sets the index back to -1.
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock control;
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                state->transparent = control.TransparentColor;
        }
        // The remaining sub-blocks have to be drained, or the next record type would be read from
        // the middle of this extension. giflib sets block to null at the end.
        while (block) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
        }
    }
}

// Rounds up to 1, 2, 4 or 8: a palette of 3 bits counts as 4, one of 5 as 8.
int paletteDepth(int bits) { return bits <= 1 ? 1 : bits <= 2 ? 2 : bits <= 4 ? 4 : 8; }

bool probeGif(ReaderContext& context) {
    // A wrong signature returns without noting a failure, as the bytes may belong to another
    // reader.
    if (context.size < 6 || (std::memcmp(context.bytes, "GIF87a", 6) != 0 &&
                             std::memcmp(context.bytes, "GIF89a", 6) != 0))
        return false;
    auto* state = new (std::nothrow) GifState{};
    if (!state) return false;
    state->bytes = context.bytes;
    state->size = context.size;
    int error = 0;
    state->gif = DGifOpen(state, readBytes, &error);
    if (!state->gif) {
        noteFailure(context.refusal, FailureReason::Damaged);
        destroy(state);
        return false;
    }
    GifFileType* gif = state->gif;
    // The screen's size first, before the first frame's colour table is read.
    if (!pictureSizeFits(std::max(gif->SWidth, 1), std::max(gif->SHeight, 1), context.refusal)) {
        destroy(state);
        return false;
    }
    if (!findFirstPicture(state)) {
        noteFailure(context.refusal, FailureReason::Damaged);
        destroy(state);
        return false;
    }
    const GifImageDesc& frame = gif->Image;
    // A frame may reach past a screen too small for it; the picture takes both.
    const std::int64_t width = std::max<std::int64_t>(gif->SWidth, std::int64_t(frame.Left) + frame.Width);
    const std::int64_t height = std::max<std::int64_t>(gif->SHeight, std::int64_t(frame.Top) + frame.Height);
    state->palette = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!pictureSizeFits(width, height, context.refusal) || frame.Width < 1 || frame.Height < 1 ||
        !state->palette) {
        noteFailure(context.refusal, FailureReason::Damaged);
        destroy(state);
        return false;
    }
    state->width = int(width);
    state->height = int(height);
    const bool coversCanvas = frame.Left == 0 && frame.Top == 0 && frame.Width == width &&
                              frame.Height == height;
    // A frame smaller than the canvas leaves pixels that no line reaches, so it needs alpha even
    // without a transparent index.
    state->alpha = state->transparent >= 0 || !coversCanvas;
    context.state = state;
    context.width = state->width;
    context.height = state->height;
    context.depth = state->alpha ? 32 : 24;
    context.fileDepth = state->alpha ? 32 : paletteDepth(state->palette->BitsPerPixel);
    return true;
}

bool readGifPixels(ReaderContext& context, std::uint8_t* pixels, int pitch, unsigned flags) {
    GifState* state = stateOf(context);
    GifFileType* gif = state->gif;
    const GifImageDesc frame = gif->Image;
    const bool bottomUp = (flags & kBottomUp) != 0;
    const int bytesPerPixel = state->alpha ? 4 : 3;
    std::vector<GifPixelType> line;
    try {
        line.resize(std::size_t(frame.Width));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Interlaced frames deliver every eighth row from 0, every eighth from
    // 4, every fourth from 2, then every second from 1.
    static constexpr int kStarts[] = {0, 4, 2, 1};
    static constexpr int kSteps[] = {8, 8, 4, 2};
    // An interlaced frame of 10 rows delivers rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7
    // and 9.
    const int passes = frame.Interlace ? 4 : 1;
    const ColorMapObject& palette = *state->palette;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? kStarts[pass] : 0;
        const int step = frame.Interlace ? kSteps[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK) {
                noteFailure(context.refusal, FailureReason::Damaged);
                return false;
            }
            const int y = frame.Top + row;
            // Flipped within the canvas height, not the frame's, since y counts from the top of
            // the canvas.
            const int stored = bottomUp ? Image::storedRowOf(y, state->height) : y;
            std::uint8_t* out = pixels + std::ptrdiff_t(stored) * pitch +
                                std::ptrdiff_t(frame.Left) * bytesPerPixel;
            for (int x = 0; x < frame.Width; ++x, out += bytesPerPixel) {
                const int index = line[std::size_t(x)];
                // An index past the table is black, as viewers show it.
                if (index < palette.ColorCount) {
                    const GifColorType& colour = palette.Colors[index];
                    out[0] = colour.Blue;
                    out[1] = colour.Green;
                    out[2] = colour.Red;
                }
                if (bytesPerPixel == 4) out[3] = index == state->transparent ? 0 : 255;
            }
        }
    }
    return true;
}

void releaseGif(ReaderContext& context) {
    // Accepts a context with no state, and clearing the pointer makes a second release do nothing.
    if (GifState* state = stateOf(context)) destroy(state);
    context.state = nullptr;
}

const FormatReader kGifReader{probeGif, readGifPixels, releaseGif};

}  // namespace

const FormatReader& gifReader() { return kGifReader; }

}  // namespace tessary

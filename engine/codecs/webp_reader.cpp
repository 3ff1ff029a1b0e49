/*
 * Reads a WebP file held in memory through the three functions of the reader table. probeWebp
 * recognises the file, checks its first frame and fills in the context; readWebpPixels decodes
 * that frame into the caller's buffer; releaseWebp frees what the probe kept. They share a
 * WebpState through context.state, which is set only when the probe succeeds. The demuxer and the
 * frame point into context.bytes instead of copying them, so those bytes must outlive the state.
 */
#include "engine/codecs/webp_reader.h"

#include <cstring>
#include <new>

#include <webp/decode.h>
#include <webp/demux.h>

#include "engine/image.h"

namespace tessary {

namespace {

struct WebpState {
    WebPDemuxer* demuxer = nullptr;
    WebPIterator frame{};  // the first
    bool haveFrame = false;
    int canvasWidth = 0;
    int canvasHeight = 0;
    bool alpha = false;
};

WebpState* stateOf(ReaderContext& context) { return static_cast<WebpState*>(context.state); }

// Also serves a half-built state: haveFrame tells whether the iterator needs releasing, and
// WebPDemuxDelete accepts the null left by a failed demux. The iterator goes before the demuxer it
// came from.
void destroy(WebpState* state) {
    if (state->haveFrame) WebPDemuxReleaseIterator(&state->frame);
    WebPDemuxDelete(state->demuxer);
    delete state;
}

bool probeWebp(ReaderContext& context) {
    const std::uint8_t* b = context.bytes;
    if (context.size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WEBP", 4) != 0)
        return false;
    auto* state = new (std::nothrow) WebpState{};
    if (!state) return false;
    // The demuxer only indexes the chunks, every frame's included; nothing
    // is decoded but the first frame, however many follow.
    const WebPData data{context.bytes, context.size};
    state->demuxer = WebPDemux(&data);
    if (!state->demuxer) {
        noteFailure(context.refusal, FailureReason::Damaged);
        destroy(state);
        return false;
    }
    state->canvasWidth = int(WebPDemuxGetI(state->demuxer, WEBP_FF_CANVAS_WIDTH));
    state->canvasHeight = int(WebPDemuxGetI(state->demuxer, WEBP_FF_CANVAS_HEIGHT));
    if (!pictureSizeFits(state->canvasWidth, state->canvasHeight, context.refusal)) {
        destroy(state);
        return false;
    }
    // Frames count from 1; 0 would ask for the last one.
    state->haveFrame = WebPDemuxGetFrame(state->demuxer, 1, &state->frame) != 0;
    const WebPIterator& frame = state->frame;
    WebPBitstreamFeatures features;
    // The frame must lie within the canvas: on one 100 wide, offset 60 and width 50 reach 110 and
    // are refused. The bitstream's own size must match too, because the target rectangle is laid
    // out from the frame's numbers. haveFrame is tested first, as the other fields mean nothing
    // without a frame.
    if (!state->haveFrame || !frame.complete || frame.x_offset < 0 || frame.y_offset < 0 ||
        frame.width < 1 || frame.height < 1 ||
        frame.x_offset + frame.width > state->canvasWidth ||
        frame.y_offset + frame.height > state->canvasHeight ||
        WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) != VP8_STATUS_OK ||
        features.width != frame.width || features.height != frame.height) {
        noteFailure(context.refusal, FailureReason::Damaged);
        destroy(state);
        return false;
    }
    const bool coversCanvas =
        frame.width == state->canvasWidth && frame.height == state->canvasHeight;
    // An opaque frame of 80 x 80 on a 100 x 100 canvas still gives 32 bits, since the uncovered
    // part needs alpha.
    state->alpha = frame.has_alpha || features.has_alpha || !coversCanvas;
    // The context takes the state over here; the failing paths above destroy it themselves.
    context.state = state;
    context.width = state->canvasWidth;
    context.height = state->canvasHeight;
    context.depth = context.fileDepth = state->alpha ? 32 : 24;
    context.lossy = features.format != 2;  // 2: lossless
    return true;
}

// Writes only the frame's rectangle; pixels of the canvas outside it keep whatever the caller put
// in the buffer.
bool readWebpPixels(ReaderContext& context, std::uint8_t* pixels, int pitch, unsigned flags) {
    WebpState* state = stateOf(context);
    const WebPIterator& frame = state->frame;
    const bool bottomUp = (flags & kBottomUp) != 0;
    const int bytesPerPixel = state->alpha ? 4 : 3;
    // The frame's rectangle of the buffer, which libwebp fills straight; a
    // bottom-up buffer takes its top row last, so the decoder flips.
    const int firstRow = bottomUp ? Image::storedRowOf(frame.y_offset + frame.height - 1,
                                                       state->canvasHeight)
                                  : frame.y_offset;
    std::uint8_t* target = pixels + std::ptrdiff_t(firstRow) * pitch +
                           std::ptrdiff_t(frame.x_offset) * bytesPerPixel;
    const std::size_t end = std::size_t(pitch) * std::size_t(state->canvasHeight);

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    config.options.flip = bottomUp ? 1 : 0;
    config.output.colorspace = state->alpha ? MODE_BGRA : MODE_BGR;  // straight alpha
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = target;
    config.output.u.RGBA.stride = pitch;
    // What is left from target to the buffer's end. A top-down 100 x 100 canvas with pitch 400 and
    // a frame at (10, 20) starts at byte 8040 and leaves 31960.
    config.output.u.RGBA.size = end - std::size_t(target - pixels);
    const VP8StatusCode status =
        WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
    // The pixels are external memory, so this leaves them alone; it runs before the status check
    // to cover both outcomes.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        noteFailure(context.refusal, FailureReason::Damaged);
        return false;
    }
    return true;
}

void releaseWebp(ReaderContext& context) {
    // The state is null if no probe succeeded, and clearing it makes a second call harmless.
    if (WebpState* state = stateOf(context)) destroy(state);
    context.state = nullptr;
}

const FormatReader kWebpReader{probeWebp, readWebpPixels, releaseWebp};

}  // namespace

const FormatReader& webpReader() { return kWebpReader; }

}  // namespace tessary

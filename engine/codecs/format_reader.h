#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/codecs/file_failure.h"

namespace tessary {

struct FormatReader;

// What the engine and one plug-in reader share while a block of bytes is
// being recognised and decoded. Cleared before every recognition, and
// `state` again before each reader's probe.
struct ReaderContext {
    const FormatReader* reader = nullptr;  // the one that accepted the bytes
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    int depth = 0;      // of the buffer to create: 24 or 32
    int fileDepth = 0;  // what the writers save with by default
    bool lossy = false;  // the file's compression lost detail: JPEG, lossy WebP, HEIF
    void* state = nullptr;  // the reader's own, from probe until release
    FileFailure* refusal = nullptr;  // where a reader may say why it refused, if set
};

// Flag for readPixels: stored rows run bottom row first.
constexpr unsigned kBottomUp = 2;

// A format decoded by a library. probe accepts or refuses the bytes and, on
// accepting, fills width, height, depth and fileDepth and keeps its decoder
// in `state`; readPixels decodes into a zero-filled buffer of that size;
// release frees what probe kept and is called after every accepting probe.
struct FormatReader {
    bool (*probe)(ReaderContext& context);
    bool (*readPixels)(ReaderContext& context, std::uint8_t* pixels, int pitch, unsigned flags);
    void (*release)(ReaderContext& context);
};

// Whether a picture of this size may be decoded: each side from 1 to the
// largest the image record holds, and at most kMaxImagePixels pixels. A
// picture refused for its size is noted in `refusal`, when given, as
// TooLarge with that size. Fuzzing builds lower the budget: a picture at
// its top, read whole, may take 2.6 GB, beyond the fuzzer's memory limit.
bool pictureSizeFits(std::int64_t width, std::int64_t height, FileFailure* refusal = nullptr);

// The readers the engine decodes with, in the order they are consulted:
// JPEG, then PNG. The set is fixed, so nothing has to add them at start-up.
std::span<const FormatReader* const> readerRegistry();

// The readers consulted after those: TIFF, WebP, GIF and HEIF, in builds
// with their libraries; none in others.
std::span<const FormatReader* const> moreReaders();

}  // namespace tessary

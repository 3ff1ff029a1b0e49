#include "engine/codecs/image_writer.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <new>
#include <vector>

#include "engine/codecs/bmp_writer.h"
#include "engine/codecs/flatten.h"
#include "engine/codecs/format_writer.h"
#include "engine/codecs/jpeg_writer.h"
#include "engine/codecs/png_writer.h"
#ifdef TESSARY_MORE_FORMATS
#include "engine/codecs/heif_writer.h"
#include "engine/codecs/tiff_writer.h"
#include "engine/codecs/webp_writer.h"
#endif

namespace tessary {

std::span<const FormatWriter> writerRegistry() {
    static constexpr std::array<FormatWriter, 2> writers{{
        {formatCode(ImageFormat::Jpeg), writeJpeg, nullptr},
        {formatCode(ImageFormat::Png), writePng, writePng},
    }};
    return writers;
}

std::span<const FormatWriter> moreWriters() {
#ifdef TESSARY_MORE_FORMATS
    static constexpr std::array<FormatWriter, 4> writers{{
        {formatCode(ImageFormat::Webp), writeWebp, writeWebp},
        {formatCode(ImageFormat::Tiff), writeTiff, writeTiff},
        {formatCode(ImageFormat::Heic), writeHeic, writeHeic},
        {formatCode(ImageFormat::Avif), writeAvif, writeAvif},
    }};
    return writers;
#else
    return {};
#endif
}

bool encodeImage(const std::string& path, ImageFormat format, const StoredRows& rows,
                 int qualityLevel, int outputDepth) {
    if (format == ImageFormat::Bmp) return writeBmp(path, rows, qualityLevel, outputDepth);

    const FormatWriter* found = nullptr;
    for (const auto writers : {writerRegistry(), moreWriters()})
        for (const FormatWriter& writer : writers)
            if (!found && writer.code == formatCode(format)) found = &writer;
    if (!found) return false;
    if (rows.depth == 24) return found->write24(path, rows, qualityLevel, outputDepth);

    // Alpha goes to a writer that can keep it, also for palette output, whose
    // quantizer learns it; only a 24-bit output or a writer without alpha
    // gets the picture laid over white.
    if (found->write32 && outputDepth != 24)
        return found->write32(path, rows, qualityLevel, outputDepth);

    std::vector<std::uint8_t> flat;
    const int pitch = pitchFor(rows.width, 24);
    try {
        flat.resize(std::size_t(pitch) * std::size_t(rows.height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int r = 0; r < rows.height; ++r)
        flattenOnWhite(rows.stored(r), rows.width, flat.data() + std::size_t(r) * pitch);
    StoredRows flattened = rows;
    flattened.pixels = flat.data();
    flattened.pitch = pitch;
    flattened.depth = 24;
    return found->write24(path, flattened, qualityLevel, outputDepth);
}

bool saveImage(const ImageStore& store, int slot, const std::string& path, ImageFormat format,
               int outputDepth, FileFailure* failure) {
    if (path.empty()) return false;
    if (format == ImageFormat::Gif) {
        noteFailure(failure, FailureReason::ReadOnlyFormat);
        return false;
    }
    const Image* image = store.image(slot);
    if (image && image->drawOnly) noteFailure(failure, FailureReason::DrawOnly);
    if (!image || image->drawOnly || image->pixels.empty()) return false;
    StoredRows rows{image->pixels.data(), image->width, image->height, image->pitch(),
                    image->depth, kRowsBottomUp | (image->fromLossyFile ? kRowsFromLossyFile : 0)};
    // The writers and the file replacement stop at the first failed call and
    // undo only with calls that succeed, so errno then still holds its cause.
    errno = 0;
    if (encodeImage(path, format, rows, kQualityLevel,
                    outputDepth ? outputDepth : image->fileDepth))
        return true;
    noteSystemError(failure, errno);
    // What stands at the path may be refused before any call fails.
    struct stat target;
    if (stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        noteFailure(failure, S_ISDIR(target.st_mode) ? FailureReason::Folder
                                                     : FailureReason::NotRegularFile);
    return false;
}

}  // namespace tessary

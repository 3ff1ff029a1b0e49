/*
 * Encodes stored rows through libwebp straight into the stream of a file replacement, committed
 * only if encoding succeeds. writeWebp chooses lossless or lossy and scales the quality;
 * encodeWebp imports the rows and runs the encoder, which hands its output to writeToFile.
 */
#include "engine/codecs/webp_writer.h"

#include <algorithm>
#include <cstdio>

#include <webp/encode.h>

#include "engine/codecs/file_replacement.h"

namespace tessary {

namespace {

int writeToFile(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
    return std::fwrite(data, 1, size, static_cast<std::FILE*>(picture->custom_ptr)) == size;
}

struct PictureRelease {
    WebPPicture* picture;
    ~PictureRelease() { WebPPictureFree(picture); }
};

bool encodeWebp(std::FILE* out, const StoredRows& rows, bool lossless, int quality) {
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) return false;
    // Declared only after WebPPictureInit has succeeded, so each later return frees a valid
    // picture.
    const PictureRelease release{&picture};
    config.lossless = lossless ? 1 : 0;
    // Keeps the colours under fully transparent pixels, which the encoder may otherwise change.
    config.exact = 1;
    // In lossless mode this sets compression effort, not fidelity.
    config.quality = lossless ? 75.0f : float(quality);
    if (!WebPValidateConfig(&config)) return false;
    // Must precede the import, which converts to YUV when this is 0 and would lose colour.
    picture.use_argb = lossless ? 1 : 0;
    picture.width = rows.width;
    picture.height = rows.height;
    // The library walks rows from the top one by the stride: backwards
    // through bottom-up stored rows.
    const std::uint8_t* top = rows.topDown(0);
    const int stride = rows.flags & kRowsBottomUp ? -rows.pitch : rows.pitch;
    const int imported = rows.depth == 32 ? WebPPictureImportBGRA(&picture, top, stride)
                                          : WebPPictureImportBGR(&picture, top, stride);
    if (!imported) return false;
    picture.writer = writeToFile;
    picture.custom_ptr = out;
    return WebPEncode(&config, &picture) != 0;
}

}  // namespace

bool writeWebp(const std::string& path, const StoredRows& rows, int qualityLevel, int) {
    if (rows.width < 1 || rows.height < 1 || rows.width > WEBP_MAX_DIMENSION ||
        rows.height > WEBP_MAX_DIMENSION)
        return false;
    // Rows with alpha are always lossless; 24-bit rows go lossy only when they came from a lossy
    // file.
    const bool lossless = rows.depth == 32 || (rows.flags & kRowsFromLossyFile) == 0;
    auto file = FileReplacement::begin(path);
    if (!file) return false;
    // Level 7 gives quality 70; 12 is clamped to 10 and gives 100.
    return encodeWebp(file->stream(), rows, lossless, 10 * std::clamp(qualityLevel, 0, 10)) &&
           file->commit();
}

}  // namespace tessary

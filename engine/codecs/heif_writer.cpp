/*
 * Encodes one picture as HEIC or AVIF through libheif and puts it in place of the file at the
 * path. writeHeic and writeAvif differ only in the compression they pass to writeHeif, which opens
 * a replacement file, has encodeHeif fill it and commits it only if that succeeded. encodeHeif
 * copies the rows into a libheif image, encodes it into a context held in memory, and only then
 * streams the result out through writeToFile.
 */
#include "engine/codecs/heif_writer.h"

#include <algorithm>
#include <cstdio>

#include <libheif/heif.h>

#include "engine/codecs/file_replacement.h"

namespace tessary {

namespace {

// Called by heif_context_write, with the stream handed to it as the last argument. A short write
// becomes an error, which makes the whole encoding fail and so keeps the commit from happening.
heif_error writeToFile(heif_context*, const void* data, std::size_t size, void* file) {
    if (std::fwrite(data, 1, size, static_cast<std::FILE*>(file)) == size)
        return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
    return {heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, "write failed"};
}

// What libheif allocates, released however encoding ends.
struct HeifParts {
    heif_context* context = nullptr;
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    heif_encoding_options* options = nullptr;
    // Each member may be null, since encodeHeif can return after any step. The context is freed
    // last, after the objects used with it.
    ~HeifParts() {
        if (options) heif_encoding_options_free(options);
        if (image) heif_image_release(image);
        if (encoder) heif_encoder_release(encoder);
        if (context) heif_context_free(context);
    }
};

// The picture as top-down interleaved red, green, blue (, alpha).
bool fillImage(heif_image* image, const StoredRows& rows) {
    const bool alpha = rows.depth == 32;
    // 8 is the bits of one channel, not of a pixel.
    if (heif_image_add_plane(image, heif_channel_interleaved, rows.width, rows.height, 8).code !=
        heif_error_Ok)
        return false;
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    if (!plane) return false;
    const int bytes = alpha ? 4 : 3;
    for (int y = 0; y < rows.height; ++y) {
        const std::uint8_t* in = rows.topDown(y);
        // The plane's stride may be longer than the pixels of a row, so each row starts from it
        // afresh.
        std::uint8_t* out = plane + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < rows.width; ++x, in += bytes, out += bytes) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (alpha) out[3] = in[3];
        }
    }
    return true;
}

bool encodeHeif(std::FILE* out, const StoredRows& rows, heif_compression_format format,
                int quality) {
    static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
    if (!initialised) return false;
    HeifParts parts;
    parts.context = heif_context_alloc();
    // The order matters: the encoder comes from the context, and quality can be set only once the
    // encoder exists.
    if (!parts.context ||
        heif_context_get_encoder_for_format(parts.context, format, &parts.encoder).code !=
            heif_error_Ok ||
        heif_encoder_set_lossy_quality(parts.encoder, quality).code != heif_error_Ok)
        return false;
    if (format == heif_compression_AV1 &&
        heif_encoder_set_parameter(parts.encoder, "chroma", "422").code != heif_error_Ok)
        return false;
    // This describes the layout of the pixels handed over, not the colour subsampling in the file,
    // which is the encoder's setting.
    const heif_chroma chroma =
        rows.depth == 32 ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    if (heif_image_create(rows.width, rows.height, heif_colorspace_RGB, chroma, &parts.image)
                .code != heif_error_Ok ||
        !fillImage(parts.image, rows))
        return false;
    parts.options = heif_encoding_options_alloc();
    if (!parts.options) return false;
    parts.options->save_alpha_channel = rows.depth == 32;
    heif_image_handle* handle = nullptr;
    if (heif_context_encode_image(parts.context, parts.image, parts.encoder, parts.options,
                                  &handle)
            .code != heif_error_Ok)
        return false;
    // The encoded picture stays in the context, so the handle isn't needed for writing it out.
    heif_image_handle_release(handle);
    // 1 is the version of libheif's writer structure, the one that holds just the write callback.
    heif_writer writer{1, writeToFile};
    return heif_context_write(parts.context, &writer, out).code == heif_error_Ok;
}

bool writeHeif(const std::string& path, const StoredRows& rows, int qualityLevel,
               heif_compression_format format) {
    // Checked before the replacement begins, so an empty picture never touches the path.
    if (rows.width < 1 || rows.height < 1) return false;
    auto file = FileReplacement::begin(path);
    if (!file) return false;
    // Level 7 gives quality 70; levels below 0 count as 0 and those above 10 as 10, keeping within
    // libheif's range of 0 to 100.
    return encodeHeif(file->stream(), rows, format, 10 * std::clamp(qualityLevel, 0, 10)) &&
           file->commit();
}

}  // namespace

bool writeHeic(const std::string& path, const StoredRows& rows, int qualityLevel, int) {
    return writeHeif(path, rows, qualityLevel, heif_compression_HEVC);
}

bool writeAvif(const std::string& path, const StoredRows& rows, int qualityLevel, int) {
    return writeHeif(path, rows, qualityLevel, heif_compression_AV1);
}

}  // namespace tessary

#pragma once

// JPEG files built in memory by the tests, with libjpeg's encoder.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace tessary::testing {

// `samples` holds width * height * components values, top row first, in
// `space` (JCS_GRAYSCALE, JCS_RGB or JCS_CMYK); `stored` is the colour space
// written to the file. Quality 100, so flat areas come back exactly.
// `scans`, when given, is the progressive file's scan script.
inline std::vector<std::uint8_t> encodeJpeg(int width, int height, J_COLOR_SPACE space,
                                            const std::vector<std::uint8_t>& samples,
                                            J_COLOR_SPACE stored, bool progressive = false,
                                            const std::vector<jpeg_scan_info>* scans = nullptr) {
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = JDIMENSION(width);
    encoder.image_height = JDIMENSION(height);
    encoder.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
    encoder.in_color_space = space;
    jpeg_set_defaults(&encoder);
    jpeg_set_colorspace(&encoder, stored);
    jpeg_set_quality(&encoder, 100, TRUE);
    if (progressive) jpeg_simple_progression(&encoder);
    if (scans) {
        encoder.scan_info = scans->data();
        encoder.num_scans = int(scans->size());
    }
    jpeg_start_compress(&encoder, TRUE);
    const std::size_t stride = std::size_t(width) * encoder.input_components;
    while (encoder.next_scanline < encoder.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + encoder.next_scanline * stride);
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
    std::vector<std::uint8_t> file(buffer, buffer + size);
    jpeg_destroy_compress(&encoder);
    std::free(buffer);
    return file;
}

// A flat picture of one sample tuple.
inline std::vector<std::uint8_t> flatSamples(int width, int height,
                                             const std::vector<std::uint8_t>& tuple) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), tuple.begin(), tuple.end());
    return out;
}

}  // namespace tessary::testing

#include "engine/codecs/jpeg_writer.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "engine/codecs/file_replacement.h"
#include "engine/codecs/format_writer.h"

namespace tessary {

namespace {

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}
// Engine calls report failure by their result and print nothing.
void onMessage(j_common_ptr) {}

// Holds only library state and raw pointers, so the jump back from a fatal
// libjpeg error skips no destructor.
bool compressJpeg(std::FILE* out, const StoredRows& rows, int quality) {
    jpeg_compress_struct info;
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = onError;
    trap.manager.output_message = onMessage;
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(rows.width);
    info.image_height = JDIMENSION(rows.height);
    info.input_components = 3;
    // libjpeg-turbo reads the stored blue, green, red order itself, which
    // gives the same file as reordering each row to red, green, blue first.
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < rows.height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(rows.topDown(y));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool writeJpeg(const std::string& path, const StoredRows& rows, int qualityLevel, int) {
    if (rows.depth != 24 || rows.width < 1 || rows.height < 1) return false;
    auto file = FileReplacement::begin(path);
    if (!file) return false;
    int quality = 10 * std::clamp(qualityLevel, 0, 10);
    return compressJpeg(file->stream(), rows, quality) && file->commit();
}

}  // namespace tessary

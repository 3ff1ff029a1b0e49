/*
 * Writes rows to a path as a PNG, with a palette when outputDepth is 1 to 8 and in true colour
 * otherwise. The quantizer is built before the file is begun, so a failure there leaves the path
 * untouched.
 */
#include "engine/codecs/png_writer.h"

#include "engine/codecs/file_replacement.h"
#include "engine/codecs/format_writer.h"
#include "engine/codecs/png_encoder.h"
#include "engine/codecs/palette_quantizer.h"

namespace tessary {

namespace {

bool isPaletteDepth(int depth) { return depth == 1 || depth == 2 || depth == 4 || depth == 8; }

}  // namespace

bool writePng(const std::string& path, const StoredRows& rows, int qualityLevel,
              int outputDepth) {
    if (rows.width < 1 || rows.height < 1) return false;
    QuantizerHandle quantizer;
    if (outputDepth >= 1 && outputDepth <= 8) {
        // Depths 3, 5, 6 and 7 are refused rather than rounded to a neighbour.
        if (!isPaletteDepth(outputDepth)) return false;
        quantizer.reset(createQuantizer(rows.pixels, rows.width, rows.height, rows.depth,
                                        rows.pitch, outputDepth, qualityLevel));
        if (!quantizer) return false;
    }
    auto file = FileReplacement::begin(path);
    if (!file) return false;
    // The replacement is committed only after encodePng has succeeded.
    return encodePng(file->stream(), rows, quantizer.get(), PngPurpose::File) && file->commit();
}

}  // namespace tessary

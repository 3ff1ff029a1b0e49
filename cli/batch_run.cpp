#include "cli/batch_run.h"

#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/save_format.h"
#include "tools/area_brush.h"
#include "tools/gray.h"
#include "tools/whole_mosaic.h"

namespace tessary {

namespace {

// As a left-button press on the canvas would, with that area tool chosen.
void pressAt(ToolState& state, AreaTool tool, int x, int y) {
    state.areaTool = tool;
    moveBrush(state, x, y, true);
}

void run(ToolState& state, const BatchOperation& operation) {
    switch (operation.step) {
        case BatchStep::SetBlockSize:
            state.blockSize = operation.value;
            break;
        case BatchStep::MosaicAll:
            mosaicAll(state);
            break;
        case BatchStep::GrayAll:
            grayAll(state);
            break;
        case BatchStep::MosaicAt:
            pressAt(state, AreaTool::Mosaic, operation.x, operation.y);
            break;
        case BatchStep::GrayAt:
            pressAt(state, AreaTool::Gray, operation.x, operation.y);
            break;
    }
}

}  // namespace

int runBatch(const CliOptions& options, std::FILE* output, std::FILE* errors) {
    ToolState state;
    if (!loadImage(state.images, workImage, options.input)) {
        std::fprintf(errors, "can't read %s\n", options.input.c_str());
        return 1;
    }
    for (const BatchOperation& operation : options.operations) run(state, operation);

    if (!options.output.empty() &&
        !saveImage(state.images, workImage, options.output, saveFormatFor(options.output),
                   options.outputDepth)) {
        std::fprintf(errors, "can't write %s\n", options.output.c_str());
        return 1;
    }
    if (options.info) {
        // The tools never empty the slot; were it empty, it would read as 0 x 0.
        const Image* image = imageRef(state.images, workImage);
        std::fprintf(output, "%d %d %d %d\n", imageWidth(state.images, workImage),
                     imageHeight(state.images, workImage), image ? int(image->depth) : 0,
                     image ? int(image->fileDepth) : 0);
    }
    return 0;
}

}  // namespace tessary

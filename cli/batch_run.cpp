#include "cli/batch_run.h"

#include "app/app_state.h"
#include "app/canvas_event.h"
#include "app/command_ids.h"
#include "app/save_image.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "tools/area_brush.h"
#include "tools/gray.h"
#include "tools/whole_mosaic.h"

namespace tessary {

namespace {

void pressAt(AppState& state, ToolScreen& screen, int commandId, int x, int y) {
    selectAreaTool(state, screen, commandId);
    CanvasEvent press;
    press.kind = CanvasEventKind::LeftButtonDown;
    press.mouseX = x;
    press.mouseY = y;
    press.buttons = LeftButton;
    onCanvasEvent(state, screen, press);
}

void run(AppState& state, ToolScreen& screen, const BatchOperation& operation) {
    switch (operation.step) {
        case BatchStep::SetBlockSize:
            state.blockSize = operation.value;
            break;
        case BatchStep::MosaicAll:
            mosaicAll(state, screen);
            break;
        case BatchStep::GrayAll:
            grayAll(state, screen);
            break;
        case BatchStep::MosaicAt:
            pressAt(state, screen, CmdMosaicArea, operation.x, operation.y);
            break;
        case BatchStep::GrayAt:
            pressAt(state, screen, CmdGrayArea, operation.x, operation.y);
            break;
    }
}

}  // namespace

int runBatch(const CliOptions& options, std::FILE* output, std::FILE* errors) {
    AppState state;
    NoScreen screen;
    if (!loadImage(state.images, workImage, options.input)) {
        std::fprintf(errors, "can't read %s\n", options.input.c_str());
        return 1;
    }
    for (const BatchOperation& operation : options.operations) run(state, screen, operation);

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

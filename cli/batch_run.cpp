#include "cli/batch_run.h"

#include <optional>
#include <string>

#include "engine/codecs/file_lock.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/save_format.h"
#include "tools/area_brush.h"
#include "tools/gray.h"
#include "tools/rect_operations.h"
#include "tools/whole_mosaic.h"

namespace tessary {

namespace {

// As a left-button press on the canvas would, with that area tool chosen.
void pressAt(ToolState& state, AreaTool tool, int x, int y) {
    state.areaTool = tool;
    moveBrush(state, x, y, true);
}

// The part of the picture the operation works on: the brush square a press
// there would paint, or the rectangle; empty when it has none.
PixelRect placeOf(const ToolState& state, const BatchOperation& operation, const Image& picture) {
    if (operation.step == BatchStep::MosaicRect || operation.step == BatchStep::GrayRect ||
        operation.step == BatchStep::CoverRect)
        return clipToPicture(operation.x, operation.y, operation.width, operation.height,
                             picture.width, picture.height);
    return squareAt(state, operation.x, operation.y, picture);
}

// False when the operation could not be done; a message has then been given.
bool run(ToolState& state, const BatchOperation& operation, std::FILE* errors) {
    switch (operation.step) {
        case BatchStep::SetBlockSize:
            state.blockSize = operation.value;
            return true;
        case BatchStep::MosaicAll:
            mosaicAll(state);
            return true;
        case BatchStep::GrayAll:
            grayAll(state);
            return true;
        default:
            break;
    }
    // The rest work on a place of the picture, which must share a pixel with
    // it: a script with wrong coordinates must not report success for a
    // picture in which nothing was hidden.
    Image& picture = *state.images.image(workImage);
    const PixelRect place = placeOf(state, operation, picture);
    if (place.empty()) {
        std::fprintf(errors, "tessary-cli: %s is outside the %dx%d picture\n",
                     optionText(operation).c_str(), int(picture.width), int(picture.height));
        return false;
    }
    switch (operation.step) {
        case BatchStep::MosaicAt:
            pressAt(state, AreaTool::Mosaic, operation.x, operation.y);
            break;
        case BatchStep::GrayAt:
            pressAt(state, AreaTool::Gray, operation.x, operation.y);
            break;
        case BatchStep::CoverAt:
            pressAt(state, AreaTool::Cover, operation.x, operation.y);
            break;
        case BatchStep::MosaicRect: {
            const int blockSize = operation.value ? operation.value : strongBlockSize(place);
            if (!picture.drawOnly && !mosaicRect(picture, place, blockSize)) {
                std::fprintf(errors, "tessary-cli: not enough memory for %s\n",
                             optionText(operation).c_str());
                return false;
            }
            break;
        }
        case BatchStep::GrayRect:
            grayRect(picture, place);
            break;
        case BatchStep::CoverRect:
            coverRect(picture, place);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace

int runBatch(const CliOptions& options, std::FILE* output, std::FILE* errors) {
    ToolState state;
    // Another --in-place run on the same file waits here until this one has
    // saved, and then reads what it saved: both edits survive.
    std::optional<FileLock> lock;
    if (options.inPlace) lock.emplace(options.input);
    std::string refusal;
    if (!loadImage(state.images, workImage, options.input, &refusal)) {
        if (refusal.empty())
            std::fprintf(errors, "can't read %s\n", options.input.c_str());
        else
            std::fprintf(errors, "can't read %s: %s\n", options.input.c_str(), refusal.c_str());
        return 1;
    }
    for (const BatchOperation& operation : options.operations)
        if (!run(state, operation, errors)) return 1;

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

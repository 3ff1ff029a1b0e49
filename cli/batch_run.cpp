#include "cli/batch_run.h"

#include <optional>
#include <string>

#include "engine/codecs/file_lock.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/save_format.h"
#include "tools/area_brush.h"
#include "tools/detect/face_finder.h"
#include "tools/detect/text_finder.h"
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

bool findsText(BatchStep step) {
    return step == BatchStep::ListText || step == BatchStep::CoverText ||
           step == BatchStep::MosaicText;
}

// Finds text or faces and lists or hides what was found. Finding nothing is
// no failure; not being able to look is.
bool runFinding(Image& picture, const BatchOperation& operation, std::FILE* output,
                std::FILE* errors) {
    const bool text = findsText(operation.step);
    const Findings findings = text ? findText(picture, operation.pattern) : findFaces(picture);
    const std::string& error = findings.error;
    const std::vector<FoundBox>& found = findings.boxes;
    if (!error.empty()) {
        std::fprintf(errors, "tessary-cli: %s: %s\n", optionText(operation).c_str(), error.c_str());
        return false;
    }
    if (operation.step == BatchStep::ListText || operation.step == BatchStep::ListFaces) {
        for (const FoundBox& f : found) {
            std::fprintf(output, "%d,%d,%d,%d ", f.box.left, f.box.top, f.box.width(),
                         f.box.height());
            if (text)
                std::fprintf(output, "%s\n", f.text.c_str());
            else
                std::fprintf(output, "%.2f\n", f.score);
        }
        return true;
    }
    const bool mosaic =
        operation.step == BatchStep::MosaicText || operation.step == BatchStep::MosaicFaces;
    int hidden = 0;
    for (const FoundBox& f : found) {
        if (f.box.empty()) continue;
        // A draw-only picture (an icon) can't be changed, and can't be saved.
        const bool done = mosaic ? mosaicRect(picture, f.box, strongBlockSize(f.box)).has_value()
                                 : coverRect(picture, f.box).has_value();
        if (done)
            ++hidden;
        else if (mosaic && !picture.drawOnly) {
            std::fprintf(errors, "tessary-cli: not enough memory for %s\n",
                         optionText(operation).c_str());
            return false;
        }
    }
    std::fprintf(errors, "tessary-cli: %s: hid %d %s\n", optionText(operation).c_str(), hidden,
                 hidden == 1 ? "box" : "boxes");
    return true;
}

// False when the operation could not be done; a message has then been given.
bool run(ToolState& state, const BatchOperation& operation, std::FILE* output, std::FILE* errors) {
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
        case BatchStep::ListText:
        case BatchStep::ListFaces:
        case BatchStep::CoverText:
        case BatchStep::MosaicText:
        case BatchStep::CoverFaces:
        case BatchStep::MosaicFaces:
            return runFinding(*state.images.image(workImage), operation, output, errors);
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
        if (!run(state, operation, output, errors)) return 1;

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

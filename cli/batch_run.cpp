#include "cli/batch_run.h"

#include <algorithm>
#include <optional>
#include <string>

#include "cli/usable_cores.h"
#include "engine/codecs/failure_text.h"
#include "engine/codecs/file_lock.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/save_format.h"
#include "tools/area_brush.h"
#include "tools/area_rect.h"
#include "tools/gray.h"
#include "tools/hide_boxes.h"
#include "tools/rect_operations.h"
#include "tools/whole_mosaic.h"

namespace tessary {

namespace {

// "can't read PATH" or "can't write PATH", and the reason after it where one is known.
std::string failureLine(const char* what, const std::string& path, const FileFailure& failure) {
    const std::string reason = failureText(failure);
    return what + path + (reason.empty() ? "" : ": " + reason);
}

// As a left-button press on the canvas would, with that area tool chosen.
void pressAt(ToolState& state, AreaTool tool, int x, int y) {
    state.areaTool = tool;
    moveBrush(state, x, y, true);
}

// The part of the picture the operation works on: the brush square a press
// there would paint, or the rectangle; empty when it has none.
PixelRect placeOf(const ToolState& state, const BatchOperation& operation, const Image& picture) {
    if (operation.step == BatchStep::MosaicRect || operation.step == BatchStep::GrayRect ||
        operation.step == BatchStep::CoverRect || operation.step == BatchStep::EraseRect)
        return clipToPicture(operation.x, operation.y, operation.width, operation.height,
                             picture.width, picture.height);
    return squareAt(state, operation.x, operation.y, picture);
}

AreaTool rectTool(BatchStep step) {
    switch (step) {
        case BatchStep::GrayRect: return AreaTool::Gray;
        case BatchStep::CoverRect: return AreaTool::Cover;
        case BatchStep::EraseRect: return AreaTool::Erase;
        default: return AreaTool::Mosaic;
    }
}

BoxHiding hidingOf(BatchStep step) {
    switch (step) {
        case BatchStep::MosaicFaces: return BoxHiding::FaceMosaic;
        case BatchStep::MosaicText: return BoxHiding::TextMosaic;
        case BatchStep::EraseText: return BoxHiding::Erase;
        default: return BoxHiding::Cover;
    }
}

bool findsText(BatchStep step) {
    return step == BatchStep::ListText || step == BatchStep::CoverText ||
           step == BatchStep::MosaicText || step == BatchStep::EraseText;
}

// What the operations of one picture share: the tools' state, the finders,
// where to print, and the record of the run.
struct Context {
    ToolState state;
    LoadedFinders& finders;
    std::FILE* listings;
    std::FILE* notes;
    PictureRun& run;

    bool fail(std::string error) {
        run.error = std::move(error);
        return false;
    }
};

// Finds text or faces and lists or hides what was found. Finding nothing is
// no failure; not being able to look is.
bool runFinding(Context& context, Image& picture, const BatchOperation& operation) {
    const bool text = findsText(operation.step);
    const Findings findings = text ? findText(picture, operation.pattern, context.finders.text)
                                   : findFaces(picture, context.finders.faces);
    const std::string& error = findings.error;
    const std::vector<FoundBox>& found = findings.boxes;
    if (!error.empty()) return context.fail(optionText(operation) + ": " + error);
    if (operation.step == BatchStep::ListText || operation.step == BatchStep::ListFaces) {
        std::FILE* output = context.listings;
        if (!output) return true;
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
    std::vector<PixelRect> boxes;
    for (const FoundBox& f : found) boxes.push_back(f.box);
    HiddenBoxes done = hideBoxes(picture, boxes, hidingOf(operation.step));
    if (!done.unhidden.empty()) return context.fail("not enough memory for " + optionText(operation));
    HiddenPlaces hidden{optionText(operation), std::move(done.hidden)};
    const std::size_t count = hidden.boxes.size();
    if (context.notes)
        std::fprintf(context.notes, "tessary-cli: %s: hid %zu %s\n", hidden.operation.c_str(),
                     count, count == 1 ? "box" : "boxes");
    context.run.hidden.push_back(std::move(hidden));
    return true;
}

// False when the operation could not be done; the run's error then says why.
bool run(Context& context, const BatchOperation& operation) {
    ToolState& state = context.state;
    const PixelRect whole{0, 0, imageWidth(state.images, workImage),
                          imageHeight(state.images, workImage)};
    switch (operation.step) {
        case BatchStep::SetBlockSize:
            state.blockSize = operation.value;
            return true;
        case BatchStep::MosaicAll:
            mosaicAll(state);
            context.run.hidden.push_back({"--mosaic", {whole}});
            return true;
        case BatchStep::GrayAll:
            grayAll(state);
            context.run.hidden.push_back({"--gray", {whole}});
            return true;
        case BatchStep::ListText:
        case BatchStep::ListFaces:
        case BatchStep::CoverText:
        case BatchStep::MosaicText:
        case BatchStep::EraseText:
        case BatchStep::CoverFaces:
        case BatchStep::MosaicFaces:
            return runFinding(context, *state.images.image(workImage), operation);
        default:
            break;
    }
    // The rest work on a place of the picture, which must share a pixel with
    // it: a script with wrong coordinates must not report success for a
    // picture in which nothing was hidden.
    Image& picture = *state.images.image(workImage);
    const PixelRect place = placeOf(state, operation, picture);
    if (place.empty())
        return context.fail(optionText(operation) + " is outside the " +
                            std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                            " picture");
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
        case BatchStep::EraseAt:
            pressAt(state, AreaTool::Erase, operation.x, operation.y);
            break;
        case BatchStep::MosaicRect:
        case BatchStep::GrayRect:
        case BatchStep::CoverRect:
        case BatchStep::EraseRect:
            if (!picture.drawOnly &&
                !applyToRect(picture, place, rectTool(operation.step), operation.value))
                return context.fail("not enough memory for " + optionText(operation));
            break;
        default:
            break;
    }
    context.run.hidden.push_back({optionText(operation), {place}});
    return true;
}

}  // namespace

PictureRun runPicture(const CliOptions& options, const std::string& input,
                      const std::string& output, LoadedFinders& finders, std::FILE* listings,
                      std::FILE* notes) {
    PictureRun result;
    Context context{{}, finders, listings, notes, result};
    ToolState& state = context.state;
    // Another --in-place run on the same file waits here until this one has
    // saved, and then reads what it saved: both edits survive.
    std::optional<FileLock> lock;
    if (options.inPlace) lock.emplace(input);
    FileFailure failure;
    if (!loadImage(state.images, workImage, input, &failure)) {
        result.error = failureLine("can't read ", input, failure);
        return result;
    }
    result.width = imageWidth(state.images, workImage);
    result.height = imageHeight(state.images, workImage);
    result.stage = PictureStage::Operate;
    for (const BatchOperation& operation : options.operations)
        if (!run(context, operation)) return result;

    result.stage = PictureStage::Write;
    if (!output.empty() && !saveImage(state.images, workImage, output, saveFormatFor(output),
                                      options.outputDepth, &failure)) {
        result.error = failureLine("can't write ", output, failure);
        return result;
    }
    if (options.info && listings) {
        // The tools never empty the slot; were it empty, it would read as 0 x 0.
        const Image* image = imageRef(state.images, workImage);
        std::fprintf(listings, "%d %d %d %d\n", imageWidth(state.images, workImage),
                     imageHeight(state.images, workImage), image ? int(image->depth) : 0,
                     image ? int(image->fileDepth) : 0);
    }
    result.ok = true;
    return result;
}

int runBatch(const CliOptions& options, std::FILE* output, std::FILE* errors) {
    // One picture may use every core to read its text.
    LoadedFinders finders(usableCores());
    const PictureRun run = runPicture(options, options.input, options.output, finders, output,
                                      errors);
    if (run.ok) return 0;
    // Messages naming a file stand alone; those about an operation say whose.
    std::fprintf(errors, "%s%s\n", run.stage == PictureStage::Operate ? "tessary-cli: " : "",
                 run.error.c_str());
    return 1;
}

}  // namespace tessary

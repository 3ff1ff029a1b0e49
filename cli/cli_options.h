#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_settings.h"
#include "tools/detect/text_pattern.h"

namespace tessary {

// What the batch command does to its picture, in the order given.
enum class BatchStep {
    SetBlockSize,  // as the wheel would: value is the new block size
    MosaicAll,
    GrayAll,
    MosaicAt,  // a left-button press at (x, y) with the Mosaic area tool
    GrayAt,    // the same with the Gray area tool
    CoverAt,   // the same with the Cover area tool
    MosaicRect,  // the rectangle x, y, width, height in blocks of `value`
                 // pixels, or of the strong default when `value` is 0
    GrayRect,
    CoverRect,
    ListText,    // print the boxes of the text `pattern` matches; change nothing
    ListFaces,   // the same for faces
    CoverText,   // opaque black over every box of matching text
    MosaicText,  // strong mosaic over every box of matching text
    CoverFaces,
    MosaicFaces,
    EraseAt,    // a press with the Erase area tool
    EraseRect,  // the rectangle filled from the ring of pixels around it
    EraseText,  // every box of matching text filled likewise
};

struct BatchOperation {
    BatchStep step = BatchStep::MosaicAll;
    int value = 0;
    int x = 0;
    int y = 0;
    int width = 0;  // of a rectangle, 1 or more
    int height = 0;
    TextPattern pattern{};      // of the text steps; every word when none was given
    std::string patternWord{};  // the pattern as given, for messages
};

// The option as a user would have typed it, "--mosaic-at 5,7", for messages.
std::string optionText(const BatchOperation& operation);

struct CliOptions {
    std::string input;  // of a run on one picture; empty in a batch
    std::vector<BatchOperation> operations;
    std::string output;     // empty: nothing to save
    bool inPlace = false;   // output is input, and may be
    int outputDepth = 0;    // 0: the picture's file depth
    bool info = false;
    bool lists = false;     // a --list option prints boxes, which is output enough
    bool batch = false;     // several INPUTs, a list of them, or an option for those
    BatchSettings batchSettings;  // the INPUTs of a batch are there
};

enum class CliParseOutcome { Run, Help, UsageError };

struct CliParseResult {
    CliParseOutcome outcome = CliParseOutcome::UsageError;
    CliOptions options;
    std::string error;  // one line, for UsageError
};

extern const char kCliUsage[];

// The arguments after the program's name. Touches no file: whether -o
// names INPUT itself is for the caller to find out.
CliParseResult parseCliArguments(const std::vector<std::string_view>& arguments);

}  // namespace tessary

#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "engine/pixel_rect.h"
#include "tools/detect/face_finder.h"
#include "tools/detect/text_finder.h"

namespace tessary {

// The finders a thread keeps loaded from one picture to the next; each uses
// at most `threads` threads per picture.
struct LoadedFinders {
    explicit LoadedFinders(int threads) : text(threads), faces(threads) {}
    TextReaders text;
    FaceDetector faces;
};

// What an operation changed: the brush square, the rectangle, each box found.
struct HiddenPlaces {
    std::string operation;  // as optionText gives it
    std::vector<PixelRect> boxes;
};

enum class PictureStage { Read, Operate, Write };

// What running the operations on one picture came to.
struct PictureRun {
    bool ok = false;
    PictureStage stage = PictureStage::Read;  // where it failed
    std::string error;  // one line, when not ok: "can't read PATH[: why]", "can't
                        // write PATH", or about an operation ("--x is outside ...")
    int width = 0;
    int height = 0;
    std::vector<HiddenPlaces> hidden;
};

// Reads `input`, runs the operations through the window's own tools and
// saves to `output` (nothing when empty). With --in-place the file is locked
// for the whole run. Boxes --list-text and --list-faces find are printed on
// `listings`, how many boxes each finding operation hid on `notes`; either
// may be null.
PictureRun runPicture(const CliOptions& options, const std::string& input,
                      const std::string& output, LoadedFinders& finders, std::FILE* listings,
                      std::FILE* notes);

// Runs the one INPUT and prints what was asked. Returns the exit status: 0,
// or 1 after one line on `errors`: "can't read PATH", "can't write PATH", or
// an operation that lies wholly outside the picture, in which case nothing is
// written. Where the engine says why it can't read ("too large: WxH"), the
// reason follows on the same line after ": ".
int runBatch(const CliOptions& options, std::FILE* output, std::FILE* errors);

}  // namespace tessary

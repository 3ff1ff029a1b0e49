#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/pixel_rect.h"
#include "tools/detect/text_pattern.h"

namespace tessary {

// How the user asks found text to be hidden: opaque black, a mosaic
// coloured from around each box, which carries nothing of the text, or the
// background around each box carried over it.
enum class HideStyle : int { Cover = 0, Mosaic = 1, Erase = 2 };

// What the user asks the text search for: the preset patterns chosen, a
// regular expression of their own (none when empty), how to hide what is
// found, and the country whose national phone numbers are found ("DE";
// empty: the locale's).
struct TextRequest {
    std::vector<TextPreset> presets;
    std::string expression;
    HideStyle style = HideStyle::Cover;
    std::string region = {};
};

// What a search found: boxes in picture pixels, already grown by their
// margins and cut to the picture; or why it couldn't search at all.
struct FindOutcome {
    std::vector<PixelRect> boxes;
    std::string error;  // empty when the search ran
};

// Finds what the user may want hidden. Each search runs on a thread of its
// own while the window goes on, and reads only the picture it is given.
class Finder {
public:
    virtual ~Finder() = default;
    // A request on `stop` (a newer search, another picture, quitting) ends
    // the search early; what it then returns is never looked at.
    virtual FindOutcome findFaces(const Image& picture, std::stop_token stop) const = 0;
    virtual FindOutcome findText(const Image& picture, const TextPattern& pattern,
                                 std::stop_token stop) const = 0;
};

// The finder the window uses: faces and text as the batch program finds them.
std::shared_ptr<const Finder> makeFinder();

}  // namespace tessary
